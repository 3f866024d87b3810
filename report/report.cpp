/*
 * Lays out and paints the report on a paged device. TReportWriter first collects the content as a
 * list of TBlock, each with a height measured in advance and a closure that paints it. The Add
 * methods append blocks in this order: title, inputs, results, warnings, drawings, intermediate
 * values and, when there is a load case, the rating. Paint then makes two passes: one gives every
 * block a page by height, the other paints the blocks top down and ends each page with a footer.
 * Heights come from the device's own font metrics, so measuring and painting must use the same
 * fonts and widths.
 */
#include "report/report.h"

#include "gear/details.h"
#include "gear/iso6336.h"
#include "gear/warnings.h"
#include "report/numbertext.h"
#include "report/programstrings.h"
#include "report/toothpainter.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The tables below hold UTF-8 literals with Greek letters and superscripts; reading them as UTF-8
// keeps those characters.
QString Utf8(const char *text) { return QString::fromUtf8(text); }

// Ink is for text and rules, Grey for remarks, notes and the footer, Rule for the frames of the
// drawings, and Shade for every second table row.
const QColor Ink(0, 0, 0);
const QColor Grey(85, 85, 85);
const QColor Rule(160, 160, 160);
const QColor Shade(238, 238, 238);

// The table of the ISO 6336-3 comparison, rows by edition.
const char *const ComparisonEditions[] = {"ISO 6336-3:2006", "ISO 6336-3:2019", "This program"};
// Each row reads one value from a gear's comparison through a plain function pointer. Rows of one
// edition must stand together, because PaintComparison starts a new edition heading whenever
// Edition changes and ComparisonHeight counts one heading per edition.
struct TComparisonRow
{
    int Edition; // of ComparisonEditions
    const char *Symbol, *Name;
    // An empty optional means the value cannot be compared; it is painted as a dash.
    std::optional<double> (*Value)(const TIso6336Gear &);
};
// Lambdas for fields that are not optional wrap them in std::optional, so every row has the same
// signature. The rows are painted in this order.
const TComparisonRow ComparisonRows[] = {
    {0, "YF", "Tooth form factor", [](const TIso6336Gear &g) { return g.Iso2006.ToothFormFactor; }},
    {0, "YS", "Stress correction factor", [](const TIso6336Gear &g) { return g.Iso2006.StressCorrectionFactor; }},
    {0, "Y\u03B2", "Helix angle factor",
     [](const TIso6336Gear &g) { return std::optional<double>(g.Iso2006.HelixAngleFactor); }},
    {0, "YF\u00B7YS\u00B7Y\u03B2", "Product", [](const TIso6336Gear &g) { return g.Iso2006.Product; }},
    {1, "YF", "Tooth form factor with f\u03B5", [](const TIso6336Gear &g) { return g.Iso2019.ToothFormFactor; }},
    {1, "YS", "Stress correction factor", [](const TIso6336Gear &g) { return g.Iso2019.StressCorrectionFactor; }},
    {1, "Y\u03B2", "Helix angle factor",
     [](const TIso6336Gear &g) { return std::optional<double>(g.Iso2019.HelixAngleFactor); }},
    {1, "f\u03B5", "Contact ratio factor (in YF)",
     [](const TIso6336Gear &g) { return std::optional<double>(g.Iso2019.ContactRatioFactor); }},
    {1, "YF\u00B7YS\u00B7Y\u03B2", "Product", [](const TIso6336Gear &g) { return g.Iso2019.Product; }},
    {2, "YF\u00B7YS\u00B7Y\u03B2", "Product",
     [](const TIso6336Gear &g) { return std::optional<double>(g.RootFactorProduct); }},
};

// One piece of the report that is painted whole on one page, at the full
// width of the text area.
struct TBlock
{
    // In device units, fixed when the block is added. Pagination relies on it, so the block's
    // Paint must stay within it.
    double Height = 0;
    // A heading stays on the page of the block after it.
    bool KeepWithNext = false;
    // Gets a rectangle at the block's place on its page, Area.width() wide and Height tall. The
    // closures run after their Add method has returned, so they capture by value (plus this).
    std::function<void(QPainter &, const QRectF &)> Paint;
    // Starts a page of its own: a section read apart from the rest.
    bool NewPage = false;
};

// One cell of a table: a number or a text, with an optional remark beside it
// ("entered", "computed").
struct TCell
{
    TCell() = default;
    // With a non-empty Tag, AddTableRow puts the text right-aligned in the first 17 mm of the
    // column and the tag after 18 mm.
    TCell(QString text, QString tag = {}, bool italic = false)
        : Text(std::move(text)), Tag(std::move(tag)), Italic(italic)
    {
    }
    QString Text;
    QString Tag;
    bool Italic = false;
    // Header rows are bold whatever this says.
    bool Bold = false;
};

struct TColumn
{
    // Converted with Mm only when painting. The last column's Left + Width is the right edge of a
    // row's shading and of a header's rule.
    double Left, Width; // mm from the left of the text area
    Qt::Alignment Align;
};

class TReportWriter
{
public:
    // Device, report and locale are held by reference, so the writer must not outlive them.
    TReportWriter(QPagedPaintDevice &device, const TReportData &report)
        : Device(device), Report(report), Locale(report.Locale)
    {
        // Dots per millimetre. At the 1200 dpi that ReportPdf sets, Dpm ≈ 47.24, so Mm(18) ≈ 850
        // device units.
        Dpm = device.logicalDpiY() / 25.4;
        Body = Font(8.5);
        Small = Font(7);
        Heading = Font(11, true);
    }

    int Paint();

private:
    double Mm(double mm) const { return mm * Dpm; }
    QFont Font(double points, bool bold = false, bool italic = false) const
    {
        // The style hint lets Qt fall back to some sans-serif font when Liberation Sans is not
        // installed.
        QFont font(QStringLiteral("Liberation Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(points);
        font.setBold(bold);
        font.setItalic(italic);
        return font;
    }
    // Measured against the device, not the screen, so the heights match what a painter on this
    // device draws.
    double LineHeight(const QFont &font) const { return QFontMetricsF(font, &Device).height(); }
    // The 1e9 height leaves the box effectively unbounded. TextWrapAnywhere also breaks text that
    // has no spaces, such as a long path, inside a word.
    double TextHeight(const QFont &font, double width, const QString &text) const
    {
        return QFontMetricsF(font, &Device)
            .boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap | Qt::TextWrapAnywhere, text)
            .height();
    }

    QString Number(double value) const
    {
        // UnsetValue marks a value that was not given; it is shown as words, not as a number.
        return value == UnsetValue ? QStringLiteral("not given") : ShownNumber(value, Locale);
    }
    // An unset angle is not converted and goes through Number, so it also reads "not given".
    QString Angle(double radians) const { return radians == UnsetValue ? Number(radians) : Number(RadiansToDegrees(radians)); }

    void AddTitle();
    void AddHeading(const QString &text);
    void AddParagraph(const QString &text, const QFont &font, bool bullet);
    void AddTableRow(const std::vector<TColumn> &columns, const std::vector<TCell> &cells, bool header, bool shaded,
                     const QFont &font);
    void AddInputs();
    void AddResults();
    void AddWarnings();
    void AddDrawings();
    void AddDetails();
    void AddRating(const TLoadCase &load);
    QString ComparisonNotes(const TIso6336Comparison &iso) const;
    double ComparisonHeight(const TIso6336Comparison &iso, double width) const;
    void PaintComparison(QPainter &painter, const QRectF &box, const TIso6336Comparison &iso) const;
    void PaintFooter(QPainter &painter, int page, int pages) const;

    QPagedPaintDevice &Device;
    const TReportData &Report;
    const QLocale &Locale;
    double Dpm = 1;
    // Set at the start of Paint, before any Add method, because those measure wrapped text against
    // Area.width().
    QRectF Area; // the text area of a page, device units
    QFont Body, Small, Heading;
    // In painting order; Paint assigns them to pages in this order.
    std::vector<TBlock> Blocks;
};

void TReportWriter::AddTitle()
{
    // Title, subtitle, then three label/value rows. Values wrap beside a 24 mm label column, so a
    // long file name takes several lines.
    const QFont title = Font(16, true);
    const QFont subtitle = Font(10);
    const double labelWidth = Mm(24);
    const struct
    {
        QString Label, Value;
    } facts[] = {
        {QStringLiteral("Data file"), Report.FileName},
        {QStringLiteral("Date"), Report.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
        {QStringLiteral("Program"), QStringLiteral("%1 %2").arg(Utf8(ApplicationTitle), Utf8(ProgramVersion))},
    };
    // Total height: title line, subtitle line, 3 mm gap, the fact rows, and 3 mm at the foot,
    // where the rule is drawn.
    double height = LineHeight(title) + LineHeight(subtitle) + Mm(3);
    std::vector<double> factHeights;
    for (const auto &fact : facts) {
        // Every fact row is at least one Body line high, even when its value is empty.
        factHeights.push_back(std::max(LineHeight(Body), TextHeight(Body, Area.width() - labelWidth, fact.Value)));
        height += factHeights.back();
    }
    height += Mm(3);
    // [=] copies facts, factHeights and both fonts into the closure; those locals are gone by the
    // time the block is painted.
    Blocks.push_back({height, false, [=, this](QPainter &painter, const QRectF &r) {
                          double y = r.top();
                          painter.setPen(Ink);
                          painter.setFont(title);
                          painter.drawText(QRectF(r.left(), y, r.width(), LineHeight(title)), Qt::AlignLeft,
                                           QStringLiteral("%1 \u2013 Report").arg(Utf8(ApplicationTitle)));
                          y += LineHeight(title);
                          painter.setFont(subtitle);
                          painter.drawText(QRectF(r.left(), y, r.width(), LineHeight(subtitle)), Qt::AlignLeft,
                                           QStringLiteral("Tooth-root factors of a cylindrical involute gear pair"));
                          y += LineHeight(subtitle) + Mm(3);
                          for (std::size_t i = 0; i < std::size(facts); ++i) {
                              // The labels use Body's size in bold.
                              painter.setFont(Font(8.5, true));
                              painter.drawText(QRectF(r.left(), y, labelWidth, LineHeight(Body)), Qt::AlignLeft,
                                               facts[i].Label);
                              painter.setFont(Body);
                              painter.drawText(QRectF(r.left() + labelWidth, y, r.width() - labelWidth, factHeights[i]),
                                               Qt::AlignLeft | Qt::TextWordWrap | Qt::TextWrapAnywhere,
                                               facts[i].Value);
                              y += factHeights[i];
                          }
                          painter.setPen(QPen(Ink, Mm(0.3)));
                          // The rule sits 1 mm above the block's bottom, inside the 3 mm reserved
                          // for it.
                          painter.drawLine(QPointF(r.left(), r.bottom() - Mm(1)), QPointF(r.right(), r.bottom() - Mm(1)));
                      }});
}

void TReportWriter::AddHeading(const QString &text)
{
    // 4 mm of space above the text and 1 mm below. KeepWithNext is true, so pagination never
    // leaves a heading alone at the foot of a page.
    const double height = Mm(4) + LineHeight(Heading) + Mm(1);
    Blocks.push_back({height, true, [=, this](QPainter &painter, const QRectF &r) {
                          painter.setPen(Ink);
                          painter.setFont(Heading);
                          painter.drawText(QRectF(r.left(), r.top() + Mm(4), r.width(), LineHeight(Heading)),
                                           Qt::AlignLeft, text);
                      }});
}

void TReportWriter::AddParagraph(const QString &text, const QFont &font, bool bullet)
{
    // A bullet paragraph puts the bullet in a 4 mm indent. The text is measured at the reduced
    // width, so the height matches the painted wrap.
    const double indent = bullet ? Mm(4) : 0;
    // The extra 1 mm separates consecutive paragraphs, such as the warning bullets.
    const double height = TextHeight(font, Area.width() - indent, text) + Mm(1);
    Blocks.push_back({height, false, [=, this](QPainter &painter, const QRectF &r) {
                          painter.setPen(Ink);
                          painter.setFont(font);
                          if (bullet)
                              painter.drawText(QRectF(r.left(), r.top(), indent, LineHeight(font)), Qt::AlignLeft,
                                               QStringLiteral("\u2022"));
                          painter.drawText(r.adjusted(indent, 0, 0, 0), Qt::AlignLeft | Qt::TextWordWrap, text);
                      }});
}

void TReportWriter::AddTableRow(const std::vector<TColumn> &columns, const std::vector<TCell> &cells, bool header,
                                bool shaded, const QFont &font)
{
    // Every row has one line's height plus 28 %; cells do not wrap. A header row is
    // keep-with-next, so a table's column titles stay on the page of its first row.
    const double height = LineHeight(font) * 1.28;
    // columns and cells are copied into the closure, because callers pass temporary vectors.
    Blocks.push_back({height, header, [=, this](QPainter &painter, const QRectF &r) {
                          // The shading and the rule end at the table's last column, not at the
                          // edge of the text area.
                          const double right = r.left() + Mm(columns.back().Left + columns.back().Width);
                          if (shaded)
                              painter.fillRect(QRectF(r.left(), r.top(), right - r.left(), r.height()), Shade);
                          if (header) {
                              painter.setPen(QPen(Ink, Mm(0.2)));
                              painter.drawLine(QPointF(r.left(), r.bottom()), QPointF(right, r.bottom()));
                          }
                          // Extra cells or columns are ignored; a row with fewer cells leaves the
                          // remaining columns blank.
                          for (std::size_t i = 0; i < cells.size() && i < columns.size(); ++i) {
                              const TCell &cell = cells[i];
                              const TColumn &column = columns[i];
                              QFont face = font;
                              face.setBold(header || cell.Bold);
                              face.setItalic(cell.Italic);
                              painter.setFont(face);
                              painter.setPen(Ink);
                              QRectF box(r.left() + Mm(column.Left), r.top(), Mm(column.Width), r.height());
                              if (!cell.Tag.isEmpty()) {
                                  // The number right-aligned in the left part, its remark after it.
                                  const QRectF number(box.left(), box.top(), Mm(17), box.height());
                                  // 17 mm is the same number box as the plain right-aligned case
                                  // below, so tagged and untagged numbers line up on their right
                                  // edge.
                                  painter.drawText(number, Qt::AlignRight | Qt::AlignVCenter, cell.Text);
                                  QFont tag = Small;
                                  tag.setItalic(cell.Italic);
                                  painter.setFont(tag);
                                  painter.setPen(Grey);
                                  painter.drawText(box.adjusted(Mm(18), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                                   cell.Tag);
                              } else if (column.Align & Qt::AlignRight && !header) {
                                  painter.drawText(QRectF(box.left(), box.top(), Mm(17), box.height()),
                                                   Qt::AlignRight | Qt::AlignVCenter, cell.Text);
                              } else {
                                  // Clears the right-alignment bit before adding AlignLeft, so the
                                  // flags never ask for both.
                                  painter.drawText(box, (column.Align & ~Qt::AlignRight) | Qt::AlignLeft |
                                                            Qt::AlignVCenter,
                                                   cell.Text);
                              }
                          }
                      }});
}

void TReportWriter::AddInputs()
{
    const TInputSet &in = Report.Input;
    const TResultSet &res = Report.Result;
    const TGearResult &p = res.Pinion;
    const TGearResult &w = res.Wheel;
    // Columns in mm: quantity, symbol, pinion, wheel, unit. The rating tables use the same layout,
    // so they line up.
    const std::vector<TColumn> columns = {{0, 62, Qt::AlignLeft},
                                          {62, 16, Qt::AlignLeft},
                                          {78, 36, Qt::AlignRight},
                                          {114, 36, Qt::AlignRight},
                                          {152, 14, Qt::AlignLeft}};
    bool shaded = false;
    // shaded is captured by reference; each row flips it, and it is reset after each header row.
    const auto row = [&](const char *quantity, const char *symbol, TCell pinion, TCell wheel, const char *unit) {
        AddTableRow(columns, {{Utf8(quantity)}, {Utf8(symbol)}, pinion, wheel, {Utf8(unit)}}, false, shaded, Body);
        shaded = !shaded;
    };
    const auto plain = [](const QString &text) { return TCell{text}; };
    // Of two alternatives one was entered, the other computed from it.
    const auto alternative = [](const QString &text, bool entered) {
        // A computed value is also italic, so the difference shows without the grey remark.
        return TCell{text, entered ? QStringLiteral("entered") : QStringLiteral("computed"), !entered};
    };
    // The results mark an internal wheel with a negative number of teeth.
    const bool internal = w.NumberOfTeeth < 0;

    AddHeading(QStringLiteral("Input data"));
    AddTableRow(columns, {{QStringLiteral("Basic rack and arrangement")}, {QStringLiteral("Symbol")},
                          {QStringLiteral("Value")}, {}, {QStringLiteral("Unit")}},
                true, false, Body);
    row("Normal module", "mn", plain(Number(res.BasicRack.NormalModule)), {}, "mm");
    row("Normal pressure angle", "\u03B1n", plain(Angle(res.BasicRack.NormalPressureAngle)), {}, "\u00B0");
    row("Helix angle", "\u03B2", plain(Angle(res.BasicRack.HelixAngle)), {}, "\u00B0");
    // With the centre distance entered (First), the backlash is computed. Otherwise the normal
    // backlash was entered, or, when it is unset, the transverse one.
    const bool centre = in.Arrangement == TEntered::First;
    // Example: the centre distance is not entered and the normal backlash is unset, so transverse
    // is true. The normal backlash then shows as computed, and an extra transverse row shows as
    // entered.
    const bool transverse = !centre && in.NormalBaseBacklash == UnsetValue;
    row("Center distance", "a", alternative(Number(res.GearPair.CenterDistance), centre), {}, "mm");
    row("Normal base backlash", "jbn", alternative(Number(res.GearPair.NormalBaseBacklash), !centre && !transverse), {},
        "mm");
    if (transverse)
        row("Transverse base backlash", "jbt", alternative(Number(res.GearPair.TransverseBaseBacklash), true), {},
            "mm");

    shaded = false;
    AddTableRow(columns, {{QStringLiteral("Gears")}, {QStringLiteral("Symbol")}, {QStringLiteral("Pinion")},
                          {QStringLiteral("Wheel")}, {QStringLiteral("Unit")}},
                true, false, Body);
    row("Root fillet radius of the basic rack", "\u03C1fP", plain(Number(p.RootFilletRadius)),
        plain(Number(w.RootFilletRadius)), "mm");
    row("Residual fillet undercut of the basic rack", "spr", plain(Number(p.ResidualFilletUndercut)),
        plain(Number(w.ResidualFilletUndercut)), "mm");
    row("Number of teeth", "z", plain(Number(p.NumberOfTeeth)), plain(Number(w.NumberOfTeeth)), "");
    // Only the wheel can be internal, so the pinion cell stays empty.
    row("Internal wheel", "", {}, plain(internal ? QStringLiteral("yes") : QStringLiteral("no")), "");
    if (internal) {
        row("Number of teeth of the cutter", "z0", {}, plain(Number(w.NumberOfTeethCutter)), "");
        row("Rack shift coefficient of the cutter", "x0", {}, plain(Number(w.RackShiftCoefficientCutter)), "");
    }
    row("Rack shift coefficient", "x", plain(Number(p.RackShiftCoefficient)), plain(Number(w.RackShiftCoefficient)),
        "");
    row("Facewidth", "b", plain(Number(p.Facewidth)), plain(Number(w.Facewidth)), "mm");
    // First means the diameter was entered: the tip diameter is then "entered" and the addendum
    // "computed", and the same holds for the root diameter and the dedendum.
    const bool tipP = in.Pinion.Tip == TEntered::First, tipW = in.Wheel.Tip == TEntered::First;
    const bool rootP = in.Pinion.Root == TEntered::First, rootW = in.Wheel.Root == TEntered::First;
    row("Tip diameter", "da", alternative(Number(p.TipDiameter), tipP), alternative(Number(w.TipDiameter), tipW), "mm");
    row("Addendum", "ha", alternative(Number(p.Addendum), !tipP), alternative(Number(w.Addendum), !tipW), "mm");
    row("Root diameter", "df", alternative(Number(p.RootDiameter), rootP), alternative(Number(w.RootDiameter), rootW),
        "mm");
    row("Deddendum", "hf", alternative(Number(p.Deddendum), !rootP), alternative(Number(w.Deddendum), !rootW), "mm");
}

void TReportWriter::AddResults()
{
    // Same columns as the inputs, without a unit column, because the factors have no unit.
    const std::vector<TColumn> columns = {
        {0, 62, Qt::AlignLeft}, {62, 16, Qt::AlignLeft}, {78, 36, Qt::AlignRight}, {114, 36, Qt::AlignRight}};
    AddHeading(QStringLiteral("Results"));
    AddTableRow(columns, {{QStringLiteral("Factor")}, {QStringLiteral("Symbol")}, {QStringLiteral("Pinion")},
                          {QStringLiteral("Wheel")}},
                true, false, Body);
    const struct
    {
        const char *Caption, *Symbol;
        // A member pointer picks the same factor from both gear results, so one loop fills every
        // row.
        double TGearResult::*Member;
    } factors[] = {{"Tooth Form Factor (ISO 6336-3)", "YF", &TGearResult::ToothFormFactorISO},
                   {"Tooth Form Factor (JIS B 1759)", "YF", &TGearResult::ToothFormFactorJIS},
                   {"Stress Correction Factor", "YS", &TGearResult::StressCorrectionFactor},
                   {"Helix Angle Factor", "Y\u03B2", &TGearResult::HelixAngleFactor}};
    bool shaded = false;
    for (const auto &factor : factors) {
        TCell pinion{Number(Report.Result.Pinion.*factor.Member)};
        TCell wheel{Number(Report.Result.Wheel.*factor.Member)};
        // The results are the point of the report, so their numbers are bold.
        pinion.Bold = wheel.Bold = true;
        AddTableRow(columns, {{Utf8(factor.Caption)}, {Utf8(factor.Symbol)}, pinion, wheel}, false, shaded, Body);
        shaded = !shaded;
    }
}

void TReportWriter::AddWarnings()
{
    // The count in the heading is formatted in the report's locale.
    const std::vector<TWarning> warnings = CheckValidity(Report.Result);
    AddHeading(warnings.empty() ? QStringLiteral("Warnings: none")
                                : QStringLiteral("Warnings: %1").arg(Locale.toString(int(warnings.size()))));
    if (warnings.empty())
        AddParagraph(QStringLiteral("The data lie within the range of the method."), Body, false);
    // A pair that cannot be made or meshed says so in words before its
    // message; the range of the method is the rest. Kept short: the first
    // page still holds the drawings.
    const QFont text = Font(7.5);
    // Each warning becomes one small bulleted paragraph, so a long list runs on over pages instead
    // of forming one block.
    for (const TWarning &warning : warnings) {
        const TWarningKind kind = WarningKind(warning.Code);
        // Only the CannotBeMadeOrMeshed kind gets its title in front of its message.
        if (kind == TWarningKind::CannotBeMadeOrMeshed)
            AddParagraph(QString::fromUtf8(WarningKindTitle(kind)) + QStringLiteral(": ") +
                             QString::fromStdString(warning.Message),
                         text, true);
        else
            AddParagraph(QString::fromStdString(warning.Message), text, true);
    }
}

void TReportWriter::AddDrawings()
{
    AddHeading(QStringLiteral("Tooth root: critical section and load"));
    // A fixed 68 mm block holding two boxes side by side, 6 mm apart: the pinion on the left, the
    // wheel on the right.
    const double height = Mm(68);
    Blocks.push_back({height, false, [this](QPainter &painter, const QRectF &r) {
                          const double gap = Mm(6);
                          const double width = (r.width() - gap) / 2;
                          TToothStyle style;
                          style.Locale = Locale;
                          // Lines a little finer than on the screen: 1 pixel becomes 0.2 mm.
                          style.Unit = Mm(0.2);
                          for (const bool wheel : {false, true}) {
                              // Each box loses 1 mm at the top and at the bottom inside the block.
                              const QRectF box(r.left() + (wheel ? width + gap : 0), r.top() + Mm(1), width,
                                               r.height() - Mm(2));
                              // save and restore keep PaintTooth's pens, brushes and font from
                              // leaking into the frame drawn after it.
                              painter.save();
                              painter.setFont(Font(7.5));
                              PaintTooth(painter, box, ToothPictureOf(Report.Result, wheel), style);
                              painter.restore();
                              painter.setPen(QPen(Rule, Mm(0.2)));
                              // Without NoBrush, a brush left by earlier painting could fill the
                              // rectangle over the picture.
                              painter.setBrush(Qt::NoBrush);
                              painter.drawRect(box);
                          }
                      }});
}

// The comparison with ISO 6336-3 is not the Details window's two groups but
// one table of pinion and wheel, in half their rows, where a column has room.
void TReportWriter::AddDetails()
{
    AddHeading(QStringLiteral("Intermediate values"));
    // The ISO 6336-3 groups are left out here; the same values appear in the comparison table
    // painted below one column.
    const std::vector<TDetailGroup> groups = DetailsOf(Report.Result, TIso6336Groups::Omitted);
    const TIso6336Comparison iso = Iso6336ComparisonOf(Report.Result);
    const QFont font = Font(7);
    const QFont bold = Font(7, true);
    const double rowHeight = LineHeight(font) * 1.2;
    const double titleHeight = LineHeight(bold) * 1.5;
    // A name with a long note (dNf's distance past T) wraps onto more lines.
    const double nameWidth = Mm(48);
    std::vector<std::vector<double>> rowHeights;
    // Two columns, split between groups where the two are most even.
    std::vector<double> heights;
    double total = 0;
    for (const TDetailGroup &group : groups) {
        heights.push_back(titleHeight);
        rowHeights.emplace_back();
        for (const TDetailRow &row : group.Rows) {
            // A row is rowHeight tall, plus the extra height of a name that wraps. A name on two
            // lines adds one more line.
            const double name = TextHeight(font, nameWidth, QString::fromStdString(DetailName(row)));
            rowHeights.back().push_back(rowHeight + std::max(0.0, name - LineHeight(font)));
            heights.back() += rowHeights.back().back();
        }
        total += heights.back();
    }
    // Searches the split index i from 0 to groups.size(), with groups before i on the left.
    // Heights 30, 50, 40 (total 120) give 120, 90, 80 and 120, so split = 2. The strict < keeps
    // the first of two equal splits.
    std::size_t split = 0;
    double left = 0, best = total;
    for (std::size_t i = 0; i <= groups.size(); ++i) {
        const double taller = std::max(left, total - left);
        if (taller < best) {
            best = taller;
            split = i;
        }
        if (i < groups.size())
            left += heights[i];
    }
    // The comparison with ISO 6336-3 goes below the shorter column, so that
    // the groups stand where they would stand without it.
    const double comparison = ComparisonHeight(iso, (Area.width() - Mm(6)) / 2);
    double leftHeight = 0;
    for (std::size_t i = 0; i < split; ++i)
        leftHeight += heights[i];
    // The comparison goes to the left column when that column is not the taller one. In the
    // example the left column is 80 and the right 40, so it goes right.
    const int comparisonSide = leftHeight <= total - leftHeight ? 0 : 1;
    const double shorter = std::min(leftHeight, total - leftHeight);
    // The block is as tall as the taller column, or as the shorter column plus the comparison,
    // whichever is more.
    Blocks.push_back({std::max(best, shorter + comparison), false, [=, this](QPainter &painter, const QRectF &r) {
                          const double gap = Mm(6);
                          const double width = (r.width() - gap) / 2;
                          for (int side = 0; side < 2; ++side) {
                              const double x = r.left() + side * (width + gap);
                              double y = r.top();
                              const std::size_t from = side == 0 ? 0 : split;
                              const std::size_t to = side == 0 ? split : groups.size();
                              for (std::size_t g = from; g < to; ++g) {
                                  painter.setPen(Ink);
                                  painter.setFont(bold);
                                  // The title sits in the last rowHeight of its titleHeight, which
                                  // leaves space above it.
                                  painter.drawText(QRectF(x, y + titleHeight - rowHeight, width, rowHeight),
                                                   Qt::AlignLeft | Qt::AlignVCenter,
                                                   QString::fromStdString(groups[g].Title));
                                  y += titleHeight;
                                  painter.setFont(font);
                                  // Shading starts unshaded again in each group.
                                  bool shaded = false;
                                  for (std::size_t i = 0; i < groups[g].Rows.size(); ++i) {
                                      const TDetailRow &row = groups[g].Rows[i];
                                      const double height = rowHeights[g][i];
                                      if (shaded)
                                          painter.fillRect(QRectF(x, y, width, height), Shade);
                                      shaded = !shaded;
                                      const auto cell = [&](double from, double w, Qt::Alignment align,
                                                            const QString &text) {
                                          painter.drawText(QRectF(x + Mm(from), y, Mm(w), height),
                                                           align | Qt::AlignVCenter | Qt::TextWordWrap, text);
                                      };
                                      // Offsets in mm: symbol, name (48 mm, the width used for
                                      // measuring), value right-aligned in 17 mm, unit.
                                      cell(0.5, 10, Qt::AlignLeft, Utf8(row.Symbol));
                                      cell(10.5, 48, Qt::AlignLeft, QString::fromStdString(DetailName(row)));
                                      // NaN and infinite values are shown as an en dash.
                                      cell(58, 17, Qt::AlignRight,
                                           std::isfinite(row.Value) ? DetailNumber(row.Value, Locale)
                                                                    : QStringLiteral("\u2013"));
                                      cell(76.5, 7, Qt::AlignLeft, Utf8(row.Unit));
                                      y += height;
                                  }
                              }
                              // Drawn right after the last group of its side, at the y those
                              // groups reached.
                              if (side == comparisonSide)
                                  PaintComparison(painter, QRectF(x, y, width, comparison), iso);
                          }
                      }});
}

// What was entered, each alternative marked as in the inputs, then the rating
// as a table of pinion and wheel with the verdict in words: on paper in black
// and white the word is the only sign.
void TReportWriter::AddRating(const TLoadCase &load)
{
    // Rate computes everything shown here. The load case itself is shown as entered.
    const TRating rating = Rate(Report.Result, load);
    const std::vector<TColumn> columns = {{0, 62, Qt::AlignLeft},
                                          {62, 16, Qt::AlignLeft},
                                          {78, 36, Qt::AlignRight},
                                          {114, 36, Qt::AlignRight},
                                          {152, 14, Qt::AlignLeft}};
    // Words, and the verdict, start at the left of their column.
    const std::vector<TColumn> words = {{0, 62, Qt::AlignLeft},
                                        {62, 16, Qt::AlignLeft},
                                        {78, 36, Qt::AlignLeft},
                                        {114, 36, Qt::AlignLeft},
                                        {152, 14, Qt::AlignLeft}};
    bool shaded = false;
    const auto header = [&](const QString &title, const QString &pinion, const QString &wheel) {
        // Adds a 3 mm spacer before a table unless the last block is a heading. The spacer is
        // keep-with-next too, so it moves to a new page with the header row.
        if (!Blocks.empty() && !Blocks.back().KeepWithNext)
            Blocks.push_back({Mm(3), true, [](QPainter &, const QRectF &) {}});
        AddTableRow(columns, {{title}, {QStringLiteral("Symbol")}, {pinion}, {wheel}, {QStringLiteral("Unit")}}, true,
                    false, Body);
        shaded = false;
    };
    const auto row = [&](const char *quantity, const char *symbol, TCell pinion, TCell wheel, const char *unit,
                         bool text = false) {
        AddTableRow(text ? words : columns, {{Utf8(quantity)}, {Utf8(symbol)}, pinion, wheel, {Utf8(unit)}}, false,
                    shaded, Body);
        shaded = !shaded;
    };
    // A value counts as given only if it is not UnsetValue and is finite.
    const auto set = [](double value) { return value != UnsetValue && std::isfinite(value); };
    const auto detail = [&](double value) {
        return TCell{set(value) ? DetailNumber(value, Locale) : QStringLiteral("\u2013")};
    };
    const auto entered = [&](double value) {
        // An entered value goes through Number, so an unset one reads "not given", not a dash.
        return TCell{Number(value), QStringLiteral("entered")};
    };
    const auto computed = [&](double value) {
        return TCell{set(value) ? Number(value) : QStringLiteral("\u2013"), QStringLiteral("computed"), true};
    };
    // A non-empty Failure means the pair as a whole could not be rated.
    const bool rated = rating.Failure.empty();

    AddHeading(QStringLiteral("Tooth-root strength (ISO 6336-3)"));
    // The rating section starts a page of its own. Paint skips this when the page is still empty.
    Blocks.back().NewPage = true;
    AddParagraph(QStringLiteral("Method B for each gear: \u03C3F = \u03C3F0\u00B7KA\u00B7K\u03B3\u00B7Kv\u00B7KF\u03B2"
                                "\u00B7KF\u03B1 against \u03C3FP = \u03C3FG / SFmin, SF = \u03C3FG / \u03C3F. "
                                "T1 = P\u00B730000 / (\u03C0\u00B7n1). The permissible torque, power and life are "
                                "those at which the weaker gear reaches SFmin."),
                 Body, false);

    header(QStringLiteral("Load case"), QStringLiteral("Value"), {});
    // With the power given, the torque is computed from it; otherwise the torque was entered and
    // the power is computed.
    const bool power = set(load.Power);
    row("Power", "P", power ? entered(load.Power) : computed(rating.Power), {}, "kW");
    row("Pinion torque", "T1", power ? computed(rating.Torque) : entered(load.Torque), {}, "N\u00B7m");
    row("Pinion speed", "n1", {Number(load.Speed)}, {}, "1/min");
    row("Required life", "Lh", {Number(load.Life)}, {}, "h");
    row("Application factor", "KA", {Number(load.ApplicationFactor)}, {}, "");
    row("Mesh load factor", "K\u03B3", {Number(load.MeshLoadFactor)}, {}, "");
    const bool dynamic = set(load.DynamicFactor);
    // The accuracy grade row appears only when Kv was not entered.
    if (!dynamic)
        row("Accuracy grade (ISO 1328-1)", "Q", {Number(load.AccuracyGrade)}, {}, "");
    row("Dynamic factor", "Kv", dynamic ? entered(load.DynamicFactor) : computed(rating.DynamicFactor), {}, "");
    const bool face = set(load.FaceLoadFactor);
    // Likewise, KHβ is listed only when KFβ was not entered.
    if (!face)
        row("Face load factor for contact stress", "KH\u03B2", {Number(load.FaceLoadFactorContact)}, {}, "");
    row("Face load factor", "KF\u03B2", face ? entered(load.FaceLoadFactor) : computed(rating.FaceLoadFactor), {},
        "");
    row("Transverse load factor", "KF\u03B1", {Number(load.TransverseLoadFactor)}, {}, "");
    row("Minimum safety factor", "SFmin", {Number(load.MinimumSafetyFactor)}, {}, "");
    row("Edition of YF, YS and Y\u03B2", "",
        {load.Edition == TRatingEdition::Iso2006 ? QStringLiteral("ISO 6336-3:2006") : QStringLiteral("ISO 6336-3:2019")},
        {}, "", true);
    row("Life factor at 10\u00B9\u2070 load cycles", "YNT", {Number(load.LifeFactorAt1e10)}, {}, "");
    row("Nominal tangential force", "Ft", computed(rating.TangentialForce), {}, "N");
    row("Pitch line velocity", "v", computed(rating.PitchLineVelocity), {}, "m/s");
    row("Gear ratio", "u", computed(rating.GearRatio), {}, "");

    header(QStringLiteral("Materials"), QStringLiteral("Pinion"), QStringLiteral("Wheel"));
    // Indexed by the numeric value of the material, so this order must follow the enumeration's.
    static const char *const materials[] = {"St",
                                            "V",
                                            "GGG",
                                            "GTS",
                                            "Eh",
                                            "IF",
                                            "NT",
                                            "NV (nitrided)",
                                            "NV (nitrocarburised)",
                                            "GG"};
    const auto material = [](const TRatingGearInput &gear) {
        return TCell{gear.Material ? Utf8(materials[static_cast<int>(*gear.Material)]) : QStringLiteral("not given")};
    };
    const auto rim = [&](const TRatingGearInput &gear) {
        // An unset rim thickness is shown as "solid".
        return TCell{gear.RimThickness == UnsetValue ? QStringLiteral("solid") : Number(gear.RimThickness)};
    };
    row("Material class", "", material(load.Pinion), material(load.Wheel), "", true);
    row("Nominal stress number (bending)", "\u03C3Flim", {Number(load.Pinion.BendingStrength)},
        {Number(load.Wheel.BendingStrength)}, "N/mm\u00B2");
    row("Mean roughness of the root fillet", "Rz", {Number(load.Pinion.RootRoughness)},
        {Number(load.Wheel.RootRoughness)}, "\u00B5m");
    row("Rim thickness", "sR", rim(load.Pinion), rim(load.Wheel), "mm", true);

    // When the pair is not rated, the reason ends the section: no rating table and no permissible
    // load follow.
    if (!rated) {
        AddParagraph(QStringLiteral("Not rated: %1.").arg(QString::fromStdString(rating.Failure)), Body, false);
        return;
    }
    header(QStringLiteral("Rating"), QStringLiteral("Pinion"), QStringLiteral("Wheel"));
    const TGearRating &p = rating.Pinion;
    const TGearRating &w = rating.Wheel;
    const auto both = [&](const char *quantity, const char *symbol, double TGearRating::*member, const char *unit) {
        // A gear with a failure of its own shows a dash in every row of its column.
        const auto cell = [&](const TGearRating &g) { return g.Failure.empty() ? detail(g.*member) : detail(UnsetValue); };
        row(quantity, symbol, cell(p), cell(w), unit);
    };
    both("Facewidth", "b", &TGearRating::Facewidth, "mm");
    both("Tooth form factor", "YF", &TGearRating::ToothFormFactor, "");
    both("Stress correction factor", "YS", &TGearRating::StressCorrectionFactor, "");
    both("Helix angle factor", "Y\u03B2", &TGearRating::HelixAngleFactor, "");
    both("Rim thickness factor", "YB", &TGearRating::RimThicknessFactor, "");
    both("Deep tooth factor", "YDT", &TGearRating::DeepToothFactor, "");
    both("Nominal tooth-root stress", "\u03C3F0", &TGearRating::NominalStress, "N/mm\u00B2");
    both("Tooth-root stress", "\u03C3F", &TGearRating::Stress, "N/mm\u00B2");
    // Ten digits do not fit the column: a power of ten, as engineers write NL.
    const auto cycles = [&](const TGearRating &g) {
        if (!g.Failure.empty() || !set(g.LoadCycles) || !(g.LoadCycles > 0))
            return TCell{QStringLiteral("\u2013")};
        // Example: 3.2e7 cycles has log10 ≈ 7.5, so exponent 7, and shows as "3.2·10⁷". Counts
        // below 10⁶ are shown in full.
        const int exponent = int(std::floor(std::log10(g.LoadCycles)));
        if (exponent < 6)
            return TCell{Number(g.LoadCycles)};
        static const char16_t superscripts[] = u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079";
        QString power;
        // Each decimal digit of the exponent is mapped through the table by its digit value.
        for (const QChar digit : QString::number(exponent))
            power += QChar(superscripts[digit.digitValue()]);
        return TCell{Number(g.LoadCycles / std::pow(10.0, exponent)) + QStringLiteral("\u00B710") + power};
    };
    row("Number of load cycles", "NL", cycles(p), cycles(w), "");
    both("Life factor", "YNT", &TGearRating::LifeFactor, "");
    both("Relative notch sensitivity factor", "Y\u03B4relT", &TGearRating::NotchSensitivityFactor, "");
    both("Relative surface factor", "YRrelT", &TGearRating::SurfaceFactor, "");
    both("Size factor", "YX", &TGearRating::SizeFactor, "");
    both("Tooth-root stress limit", "\u03C3FG", &TGearRating::LimitStress, "N/mm\u00B2");
    both("Permissible tooth-root stress", "\u03C3FP", &TGearRating::PermissibleStress, "N/mm\u00B2");
    both("Safety factor", "SF", &TGearRating::SafetyFactor, "");
    const auto verdict = [](const TGearRating &g) {
        TCell cell{!g.Failure.empty() ? QStringLiteral("not rated")
                   : g.Holds          ? QStringLiteral("holds")
                                      : QStringLiteral("does not hold")};
        cell.Bold = true;
        return cell;
    };
    // The criterion, with SFmin's value, stands in the quantity column. row takes a char pointer,
    // so it is converted to UTF-8 bytes that stay alive until row returns.
    const QString against = QStringLiteral("SF \u2265 SFmin = %1").arg(Number(rating.MinimumSafetyFactor));
    const QByteArray againstText = against.toUtf8();
    row(againstText.constData(), "", verdict(p), verdict(w), "", true);
    // Each reason names its gear.
    for (const TGearRating *gear : {&p, &w})
        if (!gear->Failure.empty()) {
            QString reason = QString::fromStdString(gear->Failure);
            // The reason is stored as a sentence fragment, so its first letter is capitalised
            // here. It is never empty at this point.
            reason[0] = reason[0].toUpper();
            AddParagraph(reason + QLatin1Char('.'), Body, true);
        }

    header(QStringLiteral("Permissible load of the weaker gear"), QStringLiteral("Value"), {});
    row("Permissible pinion torque", "T1,perm", detail(rating.PermissibleTorque), {}, "N\u00B7m");
    row("Permissible power", "Pperm", detail(rating.PermissiblePower), {}, "kW");
    const TRatingLife &life = rating.PermissibleLife;
    // Only a finite life has a number and the unit h. "unlimited" and "not even statically" use
    // the text columns and no unit.
    row("Permissible life", "Lh,perm",
        {life.Kind == TRatingLife::Finite   ? Number(life.Hours)
         : life.Kind == TRatingLife::Unlimited ? QStringLiteral("unlimited")
                                               : QStringLiteral("not even statically")},
        {}, life.Kind == TRatingLife::Finite ? "h" : "", life.Kind != TRatingLife::Finite);
}

QString TReportWriter::ComparisonNotes(const TIso6336Comparison &iso) const
{
    // The same text is used for measuring in ComparisonHeight and for painting, so both wrap it
    // alike.
    QString notes = QStringLiteral("Each product YF\u00B7YS\u00B7Y\u03B2 enters the nominal root stress "
                                   "\u03C3F0 = Ft / (b\u00B7mn) \u00B7 YF\u00B7YS\u00B7Y\u03B2. This program's YS "
                                   "keeps 1.33 where both editions take 1.2 + 0.13\u00B7L, and its Y\u03B2 does not "
                                   "limit \u03B2 to 30\u00B0.");
    for (const auto &[name, gear] : {std::pair{"Pinion", &iso.Pinion}, std::pair{"Wheel", &iso.Wheel}})
        if (gear->NotComparableReason != nullptr)
            notes += QStringLiteral("\n\u2013 %1: %2.").arg(Utf8(name), Utf8(gear->NotComparableReason));
    return notes;
}

double TReportWriter::ComparisonHeight(const TIso6336Comparison &iso, double width) const
{
    const QFont font = Font(7);
    const double rowHeight = LineHeight(font) * 1.2;
    const double titleHeight = LineHeight(Font(7, true)) * 1.5;
    // The heading of each edition, its rows, then the notes.
    const double rows = double(std::size(ComparisonEditions) + std::size(ComparisonRows));
    // Wrapped between words only, as painted.
    const double notes = QFontMetricsF(font, &Device)
                             .boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, ComparisonNotes(iso))
                             .height();
    // The 1 mm matches the gap PaintComparison leaves above the notes.
    return titleHeight + rows * rowHeight + Mm(1) + notes;
}

void TReportWriter::PaintComparison(QPainter &painter, const QRectF &box, const TIso6336Comparison &iso) const
{
    const QFont font = Font(7);
    const QFont bold = Font(7, true);
    const double rowHeight = LineHeight(font) * 1.2;
    const double titleHeight = LineHeight(bold) * 1.5;
    const double x = box.left();
    double y = box.top();
    const auto cell = [&](double from, double w, Qt::Alignment align, const QString &text) {
        painter.drawText(QRectF(x + Mm(from), y, Mm(w), rowHeight), align | Qt::AlignVCenter, text);
    };
    // Values as the intermediate values show them; an empty one is not comparable.
    const auto number = [this](const std::optional<double> &value) {
        return value ? DetailNumber(*value, Locale) : QStringLiteral("\u2013");
    };
    painter.setPen(Ink);
    painter.setFont(bold);
    painter.drawText(QRectF(x, y + titleHeight - rowHeight, box.width(), rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("ISO 6336-3 comparison"));
    // The column labels share the title's last row: y moves by titleHeight - rowHeight, not
    // titleHeight.
    y += titleHeight - rowHeight;
    cell(50, 16, Qt::AlignRight, QStringLiteral("Pinion"));
    cell(67, 16, Qt::AlignRight, QStringLiteral("Wheel"));
    y += rowHeight;

    int edition = -1;
    bool shaded = false;
    for (const TComparisonRow &row : ComparisonRows) {
        // A new edition adds an italic bold heading row and restarts the shading.
        if (row.Edition != edition) {
            edition = row.Edition;
            QFont heading = bold;
            heading.setItalic(true);
            painter.setFont(heading);
            cell(0.5, 49, Qt::AlignLeft, Utf8(ComparisonEditions[edition]));
            y += rowHeight;
            shaded = false;
        }
        if (shaded)
            painter.fillRect(QRectF(x, y, box.width(), rowHeight), Shade);
        shaded = !shaded;
        painter.setFont(font);
        cell(0.5, 13, Qt::AlignLeft, Utf8(row.Symbol));
        cell(13.5, 36, Qt::AlignLeft, Utf8(row.Name));
        cell(50, 16, Qt::AlignRight, number(row.Value(iso.Pinion)));
        cell(67, 16, Qt::AlignRight, number(row.Value(iso.Wheel)));
        y += rowHeight;
    }

    painter.setFont(font);
    painter.setPen(Grey);
    // The notes take the rest of the box below the rows, after a 1 mm gap, in grey.
    painter.drawText(QRectF(x, y + Mm(1), box.width(), box.bottom() - y - Mm(1)),
                     Qt::AlignLeft | Qt::TextWordWrap, ComparisonNotes(iso));
}

void TReportWriter::PaintFooter(QPainter &painter, int page, int pages) const
{
    // The footer line sits 4 mm below the text area, inside the 20 mm foot margin that Paint
    // keeps.
    const QRectF line(Area.left(), Area.bottom() + Mm(4), Area.width(), LineHeight(Small));
    painter.setFont(Small);
    painter.setPen(Grey);
    const QString left = QStringLiteral("%1 %2 \u2013 %3")
                             .arg(Utf8(ApplicationTitle), Utf8(ProgramVersion),
                                  QFontMetricsF(Small, &Device)
                                      .elidedText(Report.FileName, Qt::ElideMiddle, Area.width() - Mm(40)));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, left);
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Page %1 of %2").arg(Locale.toString(page), Locale.toString(pages)));
}

int TReportWriter::Paint()
{
    // The whole page in device units; the margins are taken off below.
    const QRectF page(QPointF(0, 0), QSizeF(Device.width(), Device.height()));
    // The device's own margins are part of its page already (printers); the
    // report keeps 18 mm at the sides, 15 mm at the top and 20 mm at the foot.
    const QMarginsF printable = Device.pageLayout().marginsPixels(int(Device.logicalDpiY()));
    // The printer margin already counts toward each wanted margin, and the result is never
    // negative. ReportPdf sets zero margins, so a PDF gets the full 18, 15 and 20 mm.
    const auto room = [&](double wanted, double taken) { return std::max(0.0, Mm(wanted) - taken); };
    Area = page.adjusted(room(18, printable.left()), room(15, printable.top()), -room(18, printable.right()),
                         -room(20, printable.bottom()));

    // Area is set above, before any block is added, because these calls measure wrapped text
    // against its width.
    AddTitle();
    AddInputs();
    AddResults();
    AddWarnings();
    AddDrawings();
    AddDetails();
    if (Report.LoadCase)
        AddRating(*Report.LoadCase);

    // Pages: a block that does not fit starts the next one, and a heading
    // goes with the block after it.
    std::vector<int> pageOf(Blocks.size());
    int pages = 1;
    double y = 0;
    for (std::size_t i = 0; i < Blocks.size(); ++i) {
        // A keep-with-next block asks for room for itself and the block after it. With 10 units
        // left on the page, a 10-unit heading followed by a 5-unit row moves to the next page. It
        // looks only one block ahead.
        double needed = Blocks[i].Height;
        if (Blocks[i].KeepWithNext && i + 1 < Blocks.size())
            needed += Blocks[i + 1].Height;
        // y > 0 keeps from opening an empty page: a block that is first on its page stays there,
        // even when it is taller than the page or asks for NewPage.
        if (y > 0 && (y + needed > Area.height() || Blocks[i].NewPage)) {
            ++pages;
            y = 0;
        }
        pageOf[i] = pages;
        y += Blocks[i].Height;
    }

    QPainter painter(&Device);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    int current = 1;
    y = Area.top();
    for (std::size_t i = 0; i < Blocks.size(); ++i) {
        if (pageOf[i] != current) {
            // The footer of the finished page needs the total page count, which is why pages are
            // counted before anything is painted.
            PaintFooter(painter, current, pages);
            Device.newPage();
            current = pageOf[i];
            y = Area.top();
        }
        const QRectF box(Area.left(), y, Area.width(), Blocks[i].Height);
        // Keeps each block's pen, font and brush from carrying over into the next block.
        painter.save();
        Blocks[i].Paint(painter, box);
        painter.restore();
        y += Blocks[i].Height;
    }
    PaintFooter(painter, current, pages);
    // Ends painting before the page count is returned to the caller.
    painter.end();
    return pages;
}

} // namespace

int PaintReport(QPagedPaintDevice &device, const TReportData &report)
{
    TReportWriter writer(device, report);
    // Returns the number of pages painted.
    return writer.Paint();
}

QByteArray ReportPdf(const TReportData &report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // Zero margins: the report's margins come only from Paint's own millimetre values.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        // At 1200 dpi, Dpm is about 47.24 device units per millimetre.
        writer.setResolution(1200);
        writer.setTitle(QStringLiteral("%1 report: %2").arg(Utf8(ApplicationTitle), report.FileName));
        writer.setCreator(QStringLiteral("%1 %2").arg(Utf8(ApplicationTitle), Utf8(ProgramVersion)));
        PaintReport(writer, report);
    }
    buffer.close();
    return bytes;
}

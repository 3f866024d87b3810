// The Tooth Root window driven as a user drives it: shortcut and button, runs
// and Re-Edit, and the exports through the real file dialog.

#include "gear/limits.h"
#include "formats/datafile.h"
#include "formats/datafileinput.h"
#include "main/fieldstates.h"
#include "main/formtoothroot.h"
#include "tests/exampledatafile.h"
#include "tests/formtester.h"
#include "tests/workedexamples.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>

namespace {

struct TPair
{
    const char *Name;
    TInputSet Input;
};

// Pairs whose drawings crowd their marks in different ways: interference
// (dNf below dFf), an undercut pinion, an internal wheel with and without
// its cutter, a helical pair whose virtual gear differs from the real one.
std::vector<TPair> Pairs()
{
    using namespace WorkedExamples;
    TInputSet undercut = Rack(0);
    undercut.Pinion = Gear(9, 0, 20);
    undercut.Wheel = Gear(30, 0, 20);
    undercut.Arrangement = TEntered::Second;
    undercut.NormalBaseBacklash = 0;
    TInputSet noCutter = InternalWheel();
    noCutter.Wheel.NumberOfTeethCutter = UnsetValue;
    noCutter.Wheel.RackShiftCoefficientCutter = UnsetValue;
    return {{"example file", InputSetOf(ParseDataFile(ExampleDataFile).Items)},
            {"spur", SpurCentreDistance()},
            {"helical", HelicalBacklash()},
            {"internal with cutter", InternalWheel()},
            {"internal without cutter", noCutter},
            {"undercut z = 9", undercut}};
}

} // namespace

class TFormToothRootTest : public TFormTester
{
    Q_OBJECT

    QTemporaryDir Directory;

    TFormToothRoot *ToothRoot() { return Form->findChild<TFormToothRoot *>(QStringLiteral("FormToothRoot")); }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale::c());
        TMessageBox::ClearHistory();
        ShowNewForm();
    }
    void cleanup() { Form.reset(); }

    void FollowsTheRuns()
    {
        QVERIFY(!Action("ToothRootMain")->isEnabled());
        TypeSpurExample();
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QVERIFY(Action("ToothRootMain")->isEnabled());
        QTest::keyClick(Form.get(), Qt::Key_T, Qt::ControlModifier);
        QVERIFY(ToothRoot() != nullptr);
        QTRY_VERIFY(ToothRoot()->isVisible());
        QVERIFY(ToothRoot()->ViewPinion->HasDrawing() && ToothRoot()->ViewWheel->HasDrawing());
        // What the drawing shows is the run's section, and a screen reader hears it.
        const TResultSet result = *Form->GetLastResult();
        const TToothDrawing &pinion = ToothRoot()->ViewPinion->GetDrawing();
        QVERIFY(std::abs(std::hypot(pinion.CriticalRight.X - pinion.CriticalLeft.X,
                                    pinion.CriticalRight.Y - pinion.CriticalLeft.Y) -
                         result.Pinion.ToothRootChord) < 1e-9 * 2);
        QVERIFY(ToothRoot()->ViewWheel->accessibleDescription().startsWith(QStringLiteral("sFn 4.260 mm")));
        QVERIFY(ToothRoot()->ButtonSvgWheel->isEnabled());

        // In the window's own font and size, every circle and mark is named
        // and no text covers another.
        {
            TToothView &view = *ToothRoot()->ViewWheel;
            QImage image(view.size(), QImage::Format_ARGB32);
            QPainter painter(&image);
            const TToothLayout layout = view.Paint(painter, QRectF(view.rect()));
            QStringList texts;
            for (std::size_t i = 0; i < layout.Texts.size(); ++i) {
                texts << layout.Texts[i].Text;
                for (std::size_t j = 0; j < i; ++j)
                    QVERIFY2(!layout.Texts[i].Box.intersects(layout.Texts[j].Box),
                             qPrintable(layout.Texts[i].Text + QStringLiteral(" over ") + layout.Texts[j].Text));
            }
            for (const char *name : {"dan", "den", "dn", "dbn", "dfn", "dNf", "dFf"})
                QVERIFY2(texts.count(QString::fromLatin1(name)) >= 1, name);
            QVERIFY(texts.contains(QStringLiteral("sFn = 4.260 mm")));
        }

        // It scales with its window.
        const double before = ToothRoot()->ViewPinion->Scale(ToothRoot()->ViewPinion->rect());
        ToothRoot()->resize(ToothRoot()->width() * 2, ToothRoot()->height() * 2);
        QTRY_VERIFY(ToothRoot()->ViewPinion->Scale(ToothRoot()->ViewPinion->rect()) > 1.5 * before);

        // Re-Edit empties it.
        ToothRoot()->close();
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QVERIFY(!ToothRoot()->ViewPinion->HasDrawing());
        QVERIFY(!ToothRoot()->ButtonPngPinion->isEnabled());
        // A new run, and the button of results mode.
        Type("EditRackShiftCoefficientPinion", QStringLiteral("0.5"));
        TypeDiameters("Pinion", "46", "37");
        Type("EditCenterDistance", QStringLiteral("61"));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QVERIFY(Button("ButtonToothRoot")->isVisible());
        QTest::mouseClick(Button("ButtonToothRoot"), Qt::LeftButton);
        QTRY_VERIFY(ToothRoot()->isVisible());
        QVERIFY2(ToothRoot()->ViewPinion->HasDrawing(), qPrintable(ToothRoot()->ViewPinion->GetReason()));
        QVERIFY(std::abs(ToothRoot()->ViewPinion->GetDrawing().RootRadius -
                         Form->GetLastResult()->Pinion.VirtualReferenceDiameter / 2 - (0.5 * 2 - 2.5)) < 1e-9);
    }

    // Every text of a drawing, in the window at its usual, its smallest and
    // a wide size and on the report's paper: inside its panel, none over
    // another or over a point the drawing marks, each joined to what it
    // names; the tooth as large as the panel allows.
    void LabelsStayApartAndClearOfTheMarks_data()
    {
        QTest::addColumn<int>("pair");
        QTest::addColumn<bool>("wheel");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("paper");
        const std::vector<TPair> pairs = Pairs();
        for (int i = 0; i < int(pairs.size()); ++i)
            for (const bool wheel : {false, true}) {
                const QString name = QString::fromLatin1(pairs[std::size_t(i)].Name) +
                                     (wheel ? QStringLiteral(", wheel") : QStringLiteral(", pinion"));
                QTest::newRow(qPrintable(name + QStringLiteral(", window"))) << i << wheel << QSizeF(375, 480) << false;
                QTest::newRow(qPrintable(name + QStringLiteral(", smallest")))
                    << i << wheel << QSizeF(240, 280) << false;
                QTest::newRow(qPrintable(name + QStringLiteral(", wide"))) << i << wheel << QSizeF(900, 500) << false;
                // The report's panel: 82 x 66 mm at 1200 dpi.
                QTest::newRow(qPrintable(name + QStringLiteral(", paper"))) << i << wheel << QSizeF(3874, 3118) << true;
            }
    }
    void LabelsStayApartAndClearOfTheMarks()
    {
        QFETCH(int, pair);
        QFETCH(bool, wheel);
        QFETCH(QSizeF, size);
        QFETCH(bool, paper);
        const TResultSet result = Calculate(Pairs()[std::size_t(pair)].Input);
        const TToothPicture picture = ToothPictureOf(result, wheel);
        QVERIFY2(picture.Drawing, qPrintable(picture.Reason));
        const TToothDrawing &d = *picture.Drawing;
        const QRectF area(QPointF(0, 0), size);
        TToothStyle style;
        TToothLayout layout;
        QBuffer pdf;
        QImage image(size.toSize(), QImage::Format_ARGB32);
        if (paper) {
            pdf.open(QIODevice::WriteOnly);
            QPdfWriter writer(&pdf);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            writer.setResolution(1200);
            style.Unit = 0.2 * 1200 / 25.4;
            QPainter painter(&writer);
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPointSizeF(7.5);
            painter.setFont(font);
            layout = PaintTooth(painter, area, picture, style);
        } else {
            QPainter painter(&image);
            painter.setFont(QApplication::font());
            layout = PaintTooth(painter, area, picture, style);
        }
        const double u = style.Unit;
        const QRectF &view = layout.Drawing;

        // The texts: each symbol of a circle once in the column, dNf and dFf
        // once more beside the flank (dFf not at all where it is unknown, dNf
        // not where the mate's tip passes T, as on the internal pair's pinion).
        const bool formKnown = std::isfinite(LimitsOf(result).Wheel.RootFormDiameter) || !wheel;
        const TGearLimits limits = wheel ? LimitsOf(result).Wheel : LimitsOf(result).Pinion;
        const bool activeKnown = !(limits.MateTipPastTangentPoint > 0);
        QCOMPARE(std::isfinite(limits.StartOfActiveProfileDiameter), activeKnown);
        QMap<QString, int> count;
        for (const TToothText &t : layout.Texts)
            ++count[t.Text];
        // Circles whose top lies in view are named; those below it not.
        const auto top = [&](double radius) { return layout.Map({d.Centre.X, d.Centre.Y + radius}).y(); };
        for (const auto &[symbol, radius] : {std::pair{"dan", d.TipRadius}, std::pair{"den", d.LoadRadius},
                                             std::pair{"dn", d.ReferenceRadius}, std::pair{"dbn", d.BaseRadius},
                                             std::pair{"dfn", d.RootRadius}}) {
            if (top(radius) >= view.top() && top(radius) <= view.bottom())
                QVERIFY2(count.value(QString::fromLatin1(symbol)) == 1, symbol);
            else if (top(radius) > view.bottom())
                QVERIFY2(count.value(QString::fromLatin1(symbol)) == 0, symbol);
        }
        // The legend names each kind of line once, the tangents by their
        // angle, each name whole in its box.
        const QFontMetricsF legendMetrics(paper ? QFont(QStringLiteral("Liberation Sans"), 7) : QApplication::font());
        for (const QString &name : {QStringLiteral("critical chord"),
                                    d.Internal ? QStringLiteral("60\u00B0 tangents") : QStringLiteral("30\u00B0 tangents"),
                                    QStringLiteral("load line"), QStringLiteral("\u03C1F"), QStringLiteral("circles")}) {
            QVERIFY2(count.value(name) == 1, qPrintable(name));
            const auto legend = std::find_if(layout.Texts.begin(), layout.Texts.end(),
                                             [&](const TToothText &t) { return t.Text == name; });
            if (!paper)
                QVERIFY2(legend->Box.width() >= legendMetrics.horizontalAdvance(name) - 1e-9, qPrintable(name));
        }
        QCOMPARE(count.value(d.Internal ? QStringLiteral("30\u00B0 tangents") : QStringLiteral("60\u00B0 tangents")), 0);
        QCOMPARE(count.value(QStringLiteral("dNf")), activeKnown ? 2 : 0);
        QCOMPARE(count.value(QStringLiteral("dFf")), formKnown ? 2 : 0);
        for (const char *mark : {"sFn = ", "hFe = ", "\u03B1Fen = ", "\u03C1F = "})
            QVERIFY2(std::count_if(layout.Texts.begin(), layout.Texts.end(), [&](const TToothText &t) {
                         return t.Text.startsWith(QString::fromUtf8(mark));
                     }) == 1,
                     mark);

        const std::vector<TPoint> marked{d.LoadPoint, d.CriticalLeft, d.CriticalRight, d.StartOfActiveProfile,
                                         d.RootFormPoint};
        const auto radiusOf = [&](const QString &symbol) {
            const std::map<QString, double> radii{{QStringLiteral("dan"), d.TipRadius},
                                                  {QStringLiteral("den"), d.LoadRadius},
                                                  {QStringLiteral("dn"), d.ReferenceRadius},
                                                  {QStringLiteral("dbn"), d.BaseRadius},
                                                  {QStringLiteral("dfn"), d.RootRadius},
                                                  {QStringLiteral("dNf"), d.StartOfActiveProfileRadius},
                                                  {QStringLiteral("dFf"), d.RootFormRadius}};
            return radii.at(symbol);
        };
        for (std::size_t i = 0; i < layout.Texts.size(); ++i) {
            const TToothText &t = layout.Texts[i];
            QVERIFY2(area.contains(t.Box), qPrintable(t.Text));
            for (std::size_t j = 0; j < i; ++j) {
                const QRectF both = t.Box.intersected(layout.Texts[j].Box);
                QVERIFY2(both.width() * both.height() < 0.01 * u * u,
                         qPrintable(t.Text + QStringLiteral(" over ") + layout.Texts[j].Text));
            }
            for (const TPoint &p : marked)
                if (std::isfinite(p.X))
                    QVERIFY2(!t.Box.contains(layout.Map(p)), qPrintable(t.Text));
            if (!std::isfinite(t.Names.x()))
                continue;
            // What a label names: a circle's end at the edge of the view for
            // a label in the column, else a point next to it.
            const bool inColumn = t.Box.right() <= view.left();
            if (inColumn) {
                const QPointF centre = layout.Map(d.Centre);
                QVERIFY2(std::abs(std::hypot(t.Names.x() - centre.x(), t.Names.y() - centre.y()) -
                                  radiusOf(t.Text) * layout.Scale) < 2 * u,
                         qPrintable(t.Text));
            } else {
                QVERIFY2(view.contains(t.Box), qPrintable(t.Text));
                const double nearest = std::hypot(t.Names.x() - std::clamp(t.Names.x(), t.Box.left(), t.Box.right()),
                                                  t.Names.y() - std::clamp(t.Names.y(), t.Box.top(), t.Box.bottom()));
                // rho F names the fillet circle by its centre.
                const double reach = t.Text.startsWith(QStringLiteral("\u03C1F")) ? d.FilletRadius * layout.Scale : 0;
                QVERIFY2(nearest < 6 * t.Box.height() + reach, qPrintable(t.Text));
                if (t.Text == QStringLiteral("dNf") || t.Text == QStringLiteral("dFf")) {
                    const QPointF at =
                        layout.Map(t.Text == QStringLiteral("dNf") ? d.StartOfActiveProfile : d.RootFormPoint);
                    QVERIFY(QLineF(at, t.Names).length() < 1e-9 * u);
                }
            }
        }

        // The drawn tooth, from the middle of one space to the middle of the
        // other, wholly in view, and as wide or as high as the view.
        QRectF tooth;
        // The outline runs over three pitches.
        const double spaceAngle =
            std::abs(std::atan2(d.Outline.front().X - d.Centre.X, d.Outline.front().Y - d.Centre.Y)) / 3;
        for (const TPoint &p : d.Outline)
            if (std::abs(std::atan2(p.X - d.Centre.X, p.Y - d.Centre.Y)) <= spaceAngle * (1 + 1e-9))
                tooth |= QRectF(layout.Map(p), QSizeF(1e-9, 1e-9));
        QVERIFY(view.adjusted(-u, -u, u, u).contains(tooth));
        QVERIFY2(tooth.width() >= 0.6 * view.width() || tooth.height() >= 0.6 * view.height(),
                 qPrintable(QStringLiteral("tooth %1 x %2 in %3 x %4")
                                .arg(tooth.width())
                                .arg(tooth.height())
                                .arg(view.width())
                                .arg(view.height())));
        QVERIFY(view.width() >= 0.6 * area.width());
        QVERIFY(view.height() >= 0.45 * area.height());
    }

    // Each panel's Save as SVG... writes that panel's gear: the saved
    // drawing's reference circle is the virtual gear of that gear's number
    // of teeth, dn = z mn / (cos² βb cos β), and its values are that gear's.
    void EachPanelSavesItsOwnGear()
    {
        TypeHelicalExample();
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QVERIFY(Form->GetLastResult());
        const TResultSet result = *Form->GetLastResult();
        Action("ToothRootMain")->trigger();
        QTRY_VERIFY(ToothRoot()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(ToothRoot()));
        const double mn = 2, beta = Rad(15), alphaT = std::atan(std::tan(Rad(20)) / std::cos(beta));
        const double betaB = std::atan(std::tan(beta) * std::cos(alphaT));
        const struct
        {
            const char *Gear;
            QPushButton *Button;
            double Z;
            const TGearResult &Result;
        } panels[] = {{"pinion", ToothRoot()->ButtonSvgPinion, 20, result.Pinion},
                      {"wheel", ToothRoot()->ButtonSvgWheel, 40, result.Wheel}};
        for (const auto &panel : panels) {
            ToothRoot()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(ToothRoot()));
            const QString path = Directory.filePath(QStringLiteral("saved-%1.svg").arg(QLatin1String(panel.Gear)));
            auto seen = AnswerFileDialog(path);
            QTest::mouseClick(panel.Button, Qt::LeftButton);
            QVERIFY2(seen->Opened, panel.Gear);
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), panel.Gear);
            const QString svg = QString::fromUtf8(file.readAll());
            const QRegularExpressionMatch reference =
                QRegularExpression(QStringLiteral("<circle id=\"reference-circle\" cx=\"\\S+\" cy=\"\\S+\" r=\"([^\"]+)\""))
                    .match(svg);
            QVERIFY2(reference.hasMatch(), panel.Gear);
            const double dn = panel.Z * mn / (std::cos(betaB) * std::cos(betaB) * std::cos(beta));
            QVERIFY2(std::fabs(reference.captured(1).toDouble() - dn / 2) < 1e-9,
                     qPrintable(QStringLiteral("%1: r = %2, dn / 2 = %3")
                                    .arg(QLatin1String(panel.Gear), reference.captured(1))
                                    .arg(dn / 2, 0, 'g', 17)));
            const QRegularExpressionMatch values =
                QRegularExpression(QStringLiteral("<text id=\"values\"[^>]*>sFn (\\S+) mm, hFe (\\S+) mm")).match(svg);
            QVERIFY2(values.hasMatch(), panel.Gear);
            QVERIFY(std::fabs(values.captured(1).toDouble() - panel.Result.ToothRootChord) <= 0.0005 + 1e-12);
            QVERIFY(std::fabs(values.captured(2).toDouble() - panel.Result.BendingMomentArm) <= 0.0005 + 1e-12);
            QVERIFY2(svg.contains(QStringLiteral("<title>")) &&
                         svg.section(QStringLiteral("<title>"), 1).section(QStringLiteral("</title>"), 0, 0)
                             .contains(QLatin1String(panel.Gear), Qt::CaseInsensitive),
                     qPrintable(svg.left(400)));
        }
        QCOMPARE(TMessageBox::ShownCount(), 0);
    }

    // Same scale for both: the two panels draw at one scale, the larger of
    // the two teeth filling its panel, on the screen and in a saved PNG, as
    // the window's size changes; unticked, each fills its own panel.
    void SameScaleForBoth()
    {
        TypeSpurExample();
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Action("ToothRootMain")->trigger();
        QTRY_VERIFY(ToothRoot()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(ToothRoot()));
        TToothView &pinion = *ToothRoot()->ViewPinion;
        TToothView &wheel = *ToothRoot()->ViewWheel;
        const auto painted = [](TToothView &view) {
            QImage image(view.size(), QImage::Format_ARGB32);
            QPainter painter(&image);
            return view.Paint(painter, QRectF(view.rect())).Scale;
        };
        QVERIFY(ToothRoot()->CheckSameScale->isChecked());
        for (const QSize size : {QSize(), QSize(1100, 700), QSize(600, 420)}) {
            if (size.isValid())
                ToothRoot()->resize(size);
            QTRY_COMPARE(ToothRoot()->size(), size.isValid() ? size : ToothRoot()->size());
            const double fillPinion = pinion.FillScale(pinion.rect()), fillWheel = wheel.FillScale(wheel.rect());
            // z 20 and 40: apart, each tooth would be drawn at a scale of its own.
            QVERIFY2(std::abs(fillWheel - fillPinion) > 0.01 * fillPinion,
                     qPrintable(QStringLiteral("%1 %2").arg(fillPinion).arg(fillWheel)));
            QCOMPARE(painted(pinion), std::min(fillPinion, fillWheel));
            QCOMPARE(painted(wheel), std::min(fillPinion, fillWheel));
        }
        ToothRoot()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ToothRoot()));
        QTest::mouseClick(ToothRoot()->CheckSameScale, Qt::LeftButton, {}, QPoint(6, ToothRoot()->CheckSameScale->height() / 2));
        QVERIFY(!ToothRoot()->CheckSameScale->isChecked());
        QCOMPARE(painted(pinion), pinion.FillScale(pinion.rect()));
        QCOMPARE(painted(wheel), wheel.FillScale(wheel.rect()));
        ToothRoot()->CheckSameScale->setChecked(true);
        QCOMPARE(painted(pinion), std::min(pinion.FillScale(pinion.rect()), wheel.FillScale(wheel.rect())));
        // Re-Edit leaves nothing to compare; the next run is drawn at one scale again.
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QVERIFY(!pinion.HasDrawing());
        QCOMPARE(pinion.Scale(pinion.rect()), 0.0);
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QCOMPARE(painted(pinion), painted(wheel));
    }

    // The dotted tangents are red where red reads on the panel, and lighter
    // on a dark palette, with a contrast against the panel of at least
    // 4.5 : 1 (the red alone has 3.07 there); the painter draws them in that
    // colour.
    void TangentsReadOnLightAndDark()
    {
        TypeSpurExample();
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Action("ToothRootMain")->trigger();
        QTRY_VERIFY(ToothRoot()->isVisible());
        TToothView &view = *ToothRoot()->ViewPinion;
        QCOMPARE(view.Style().Tangent, QColor(214, 39, 40));
        QVERIFY(ContrastRatio(view.Style().Tangent, view.palette().color(QPalette::Base)) >= 4.5);
        ToothRoot()->setPalette(DarkPalette());
        const QColor base = view.palette().color(QPalette::Base);
        QCOMPARE(base, DarkPalette().color(QPalette::Base));
        const QColor tangent = view.Style().Tangent;
        QVERIFY2(ContrastRatio(tangent, base) >= 4.5, qPrintable(tangent.name()));
        // Still a red.
        QVERIFY(tangent.red() > tangent.green() + 40 && tangent.red() > tangent.blue() + 40);

        TToothStyle style = view.Style();
        style.Tangent = QColor(0, 255, 0);
        QImage image(view.size(), QImage::Format_ARGB32);
        {
            QPainter painter(&image);
            PaintTooth(painter, QRectF(view.rect()), ToothPictureOf(*Form->GetLastResult(), false), style);
        }
        int green = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                green += c.green() > 200 && c.red() < 90 && c.blue() < 90;
            }
        QVERIFY2(green > 20, qPrintable(QString::number(green)));
    }

    void ExportsSvgAndPng()
    {
        TypeSpurExample();
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Action("ToothRootMain")->trigger();
        QTRY_VERIFY(ToothRoot()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(ToothRoot()));

        const QString svg = Directory.filePath(QStringLiteral("pinion.svg"));
        AnswerFileDialog(svg);
        QTest::mouseClick(ToothRoot()->ButtonSvgPinion, Qt::LeftButton);
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        for (const char *id : {"outline", "critical-chord", "load-line", "fillet-circle", "tip-circle", "root-circle"})
            QVERIFY2(text.contains(QByteArray("id=\"") + id + '"'), id);

        ToothRoot()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ToothRoot()));
        const QString png = Directory.filePath(QStringLiteral("wheel"));
        AnswerFileDialog(png);
        QTest::mouseClick(ToothRoot()->ButtonPngWheel, Qt::LeftButton);
        const QImage image(png + QStringLiteral(".png"));
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), ToothRoot()->ViewWheel->size() * 2);
        QCOMPARE(TMessageBox::ShownCount(), 0);

        // A file that cannot be written is reported.
        ToothRoot()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ToothRoot()));
        QString error;
        QVERIFY(!TFormToothRoot::SaveSvg(*ToothRoot()->ViewPinion, Directory.filePath(QStringLiteral("no/such.svg")),
                                         error));
        QVERIFY(!error.isEmpty());
    }
};

int main(int argc, char *argv[]) { return RunFormTest<TFormToothRootTest>(argc, argv); }

#include "formmain_toothroot_tests.moc"

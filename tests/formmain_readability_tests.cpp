// The main window read by every engineer: under a light and a dark desktop
// palette, by eyes that do not tell red from teal, and through a screen
// reader. Contrast is measured on the pixels as drawn.

#include "main/fieldstates.h"
#include "tests/formtester.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>

#include <map>

namespace {

// The colour most pixels of the image have: the background.
QColor Background(const QImage &image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb most = 0;
    int count = -1;
    for (const auto &[rgb, n] : counts)
        if (n > count) {
            most = rgb;
            count = n;
        }
    return QColor::fromRgb(most);
}

// The contrast of the text in the rectangle of the widget as drawn: its
// background against the pixel that stands out most from it (the core of a
// stroke).
double DrawnContrast(QWidget *widget, const QRect &area)
{
    const QImage image = widget->grab(area).toImage();
    const QColor background = Background(image);
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, ContrastRatio(background, image.pixelColor(x, y)));
    return best;
}

// Where a control draws its text, without frame or indicator.
QRect TextArea(QWidget *widget)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).adjusted(1, 1, -1, -1);
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.rect = button->rect();
        const auto element = qobject_cast<QCheckBox *>(button) ? QStyle::SE_CheckBoxContents
                                                               : QStyle::SE_RadioButtonContents;
        return button->style()->subElementRect(element, &option, button);
    }
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->contentsRect();
    return widget->rect();
}

// Every caption with a state.
const char *const Captions[] = {
    "LabelNormalModule",          "LabelNormalPressureAngle",        "LabelHelixAngle",
    "LabelRootFilletRadius",      "LabelResidualFilletUndercut",     "LabelNumberOfTeethPinion",
    "LabelRackShiftCoefficientPinion", "LabelFacewidthPinion",       "RadioButtonTipDiameterPinion",
    "RadioButtonAddendumPinion",  "RadioButtonRootDiameterPinion",   "RadioButtonDeddendumPinion",
    "LabelNumberOfTeethWheel",    "CheckBoxInternalWheel",           "LabelRackShiftCoefficientWheel",
    "LabelFacewidthWheel",        "RadioButtonTipDiameterWheel",     "RadioButtonAddendumWheel",
    "RadioButtonRootDiameterWheel", "RadioButtonDeddendumWheel",     "RadioButtonCenterDistance",
    "RadioButtonNormalBaseBacklash"};

const char *const Panels[] = {"PanelToothFormFactorISOPinion", "PanelToothFormFactorJISPinion",
                              "PanelStressCorrectionFactorPinion", "PanelHelixAngleFactorPinion",
                              "PanelToothFormFactorISOWheel",  "PanelToothFormFactorJISWheel",
                              "PanelStressCorrectionFactorWheel", "PanelHelixAngleFactorWheel"};

} // namespace

class TFormReadabilityTest : public TFormTester
{
    Q_OBJECT

    void UsePalette(const QString &name)
    {
        Form.reset();
        QApplication::setPalette(name == QStringLiteral("dark") ? DarkPalette()
                                                                : QApplication::style()->standardPalette());
        ShowNewForm();
    }

    // Every visible caption at least 3 : 1, every shown value at least 4.5 : 1.
    void VerifyContrast(const QString &mode)
    {
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        for (const char *name : Captions) {
            QWidget *caption = Find(name);
            const double contrast = DrawnContrast(caption, TextArea(caption));
            QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("%1 %2 (%3): %4 : 1")
                                                     .arg(mode, QString::fromLatin1(name))
                                                     .arg(TFormMain::StateOf(caption).name())
                                                     .arg(contrast)));
        }
        for (QLineEdit *edit : Form->findChildren<QLineEdit *>()) {
            if (edit->text().isEmpty() || !edit->isVisible())
                continue;
            const double contrast = DrawnContrast(edit, TextArea(edit));
            QVERIFY2(contrast >= 4.5,
                     qPrintable(QStringLiteral("%1 %2: %3 : 1").arg(mode, edit->objectName()).arg(contrast)));
        }
        for (const char *name : Panels) {
            auto *panel = Find<QLabel>(name);
            if (panel->text().isEmpty())
                continue;
            const double contrast = DrawnContrast(panel, TextArea(panel));
            QVERIFY2(contrast >= 4.5,
                     qPrintable(QStringLiteral("%1 %2: %3 : 1").arg(mode, QString::fromLatin1(name)).arg(contrast)));
        }
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale::c());
        TMessageBox::ClearHistory();
    }
    void cleanup()
    {
        Form.reset();
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    void ReadableUnderEveryPalette_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void ReadableUnderEveryPalette()
    {
        QFETCH(QString, palette);
        UsePalette(palette);
        // Editing mode: to be entered (red), not required (teal), entered (black).
        VerifyContrast(QStringLiteral("start"));
        TypeSpurExample();
        Click("CheckBoxInternalWheel");
        VerifyContrast(QStringLiteral("editing"));
        Click("CheckBoxInternalWheel");
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QCOMPARE(Panel("PanelToothFormFactorISOPinion"), QStringLiteral("1.593"));
        VerifyContrast(QStringLiteral("results"));
    }

    // On a light palette the captions are drawn in the colours of their
    // states; on a dark one in lighter colours of the same hues.
    void StateColoursFollowThePalette()
    {
        UsePalette(QStringLiteral("light"));
        const auto drawn = [this](const char *name) {
            return Find(name)->palette().color(QPalette::Active, QPalette::WindowText);
        };
        QCOMPARE(drawn("LabelNormalModule"), TFormMain::Red);
        QCOMPARE(drawn("RadioButtonAddendumPinion"), TFormMain::Teal);
        Type("EditNormalModule", QStringLiteral("2"));
        QCOMPARE(drawn("LabelNormalModule"), TFormMain::Black);

        UsePalette(QStringLiteral("dark"));
        QCOMPARE(TFormMain::StateOf(Find("LabelNormalModule")), TFormMain::Red);
        const QColor red = drawn("LabelNormalModule");
        const QColor teal = drawn("RadioButtonAddendumPinion");
        QVERIFY(red.lightness() > TFormMain::Red.lightness());
        QVERIFY(std::abs(red.hslHue() - TFormMain::Red.hslHue()) <= 5 || red.hslHue() >= 355);
        QVERIFY(std::abs(teal.hslHue() - TFormMain::Teal.hslHue()) <= 5);
        Type("EditNormalModule", QStringLiteral("2"));
        QCOMPARE(drawn("LabelNormalModule"), DarkPalette().color(QPalette::WindowText));
        // The states still decide the button.
        QVERIFY(!Button("ButtonStartCalculations")->isEnabled());
        TypeSpurExample();
        QVERIFY(Button("ButtonStartCalculations")->isEnabled());

        // A palette change while the window is open recolours it.
        QApplication::setPalette(QApplication::style()->standardPalette());
        QCOMPARE(drawn("LabelNormalModule"), TFormMain::Black);
        QCOMPARE(drawn("RadioButtonAddendumPinion"), TFormMain::Teal);
    }

    // Without colour the states still differ: the captions' glyphs differ in
    // shape (bold, regular, italic), which a greyscale picture keeps.
    void StatesDifferWithoutColour()
    {
        UsePalette(QStringLiteral("light"));
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        QLabel *label = Find<QLabel>("LabelNormalModule");
        // The caption's glyphs alone: dark pixels of the greyscale picture.
        const auto shape = [label] {
            QImage image = label->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
            const int background = qGray(Background(image).rgb());
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, std::abs(qGray(image.pixel(x, y)) - background) > 60 ? 0 : 255);
            return image;
        };
        QCOMPARE(TFormMain::StateOf(label), TFormMain::Red);
        QVERIFY(label->font().bold() && !label->font().italic());
        const QImage toBeEntered = shape();
        Type("EditNormalModule", QStringLiteral("2"));
        QVERIFY(!label->font().bold() && !label->font().italic());
        const QImage entered = shape();
        QVERIFY(toBeEntered != entered);

        auto *radio = Find<QRadioButton>("RadioButtonAddendumPinion");
        QCOMPARE(TFormMain::StateOf(radio), TFormMain::Teal);
        QVERIFY(radio->font().italic() && !radio->font().bold());
        QVERIFY(Find<QRadioButton>("RadioButtonTipDiameterPinion")->font().bold());
        Type("EditTipDiameterPinion", QStringLiteral("44"));
        QVERIFY(!Find<QRadioButton>("RadioButtonTipDiameterPinion")->font().bold());

        // The same caption in the third state, by a label that can be teal.
        QLabel *cutter = Find<QLabel>("LabelNumberOfTeethCutter");
        QVERIFY(cutter->font().italic());
        Click("CheckBoxInternalWheel");
        QVERIFY(cutter->font().bold() && !cutter->font().italic());

        // Every caption is wide enough for its text in every state's font.
        for (QLabel *caption : Form->findChildren<QLabel *>()) {
            if (caption->text().isEmpty())
                continue;
            for (const TFieldState state : {TFieldState::ToBeEntered, TFieldState::Entered, TFieldState::NotRequired})
                QVERIFY2(QFontMetrics(StateFont(state, caption->font())).horizontalAdvance(caption->text()) <=
                             caption->width(),
                         qPrintable(caption->objectName()));
        }
    }

    // A screen reader hears each edit's caption and its state.
    void ScreenReadersHearCaptionAndState()
    {
        UsePalette(QStringLiteral("light"));
        const auto spoken = [](QWidget *widget, QAccessible::Text what) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            return accessible != nullptr ? accessible->text(what) : QStringLiteral("(none)");
        };
        const QList<QLineEdit *> edits = Form->findChildren<QLineEdit *>();
        QVERIFY(edits.size() >= 25);
        for (QLineEdit *edit : edits)
            QVERIFY2(!spoken(edit, QAccessible::Name).isEmpty(), qPrintable(edit->objectName()));

        QCOMPARE(spoken(Edit("EditNormalModule"), QAccessible::Name), QStringLiteral("Normal Module (mm)"));
        QCOMPARE(spoken(Edit("EditNormalModule"), QAccessible::Description), QStringLiteral("to be entered"));
        QCOMPARE(spoken(Edit("EditRootFilletRadiusWheel"), QAccessible::Name),
                 QStringLiteral("Root Fillet Radius (mm), wheel"));
        QCOMPARE(spoken(Edit("EditAddendumPinion"), QAccessible::Name), QStringLiteral("Addendum (mm)"));
        QCOMPARE(spoken(Edit("EditAddendumPinion"), QAccessible::Description), QStringLiteral("computed"));
        QCOMPARE(spoken(Find<QRadioButton>("RadioButtonAddendumPinion"), QAccessible::Description), QStringLiteral("computed"));
        QCOMPARE(spoken(Find<QCheckBox>("CheckBoxInternalWheel"), QAccessible::Description), QStringLiteral("not ticked"));

        Type("EditNormalModule", QStringLiteral("2"));
        QCOMPARE(spoken(Edit("EditNormalModule"), QAccessible::Description), QStringLiteral("entered"));
        Type("EditRootFilletRadiusPinion", QStringLiteral("0.38"));
        QCOMPARE(spoken(Edit("EditRootFilletRadiusWheel"), QAccessible::Description), QStringLiteral("entered"));
        Click("RadioButtonAddendumPinion");
        QCOMPARE(spoken(Edit("EditAddendumPinion"), QAccessible::Description), QStringLiteral("to be entered"));
        QCOMPARE(spoken(Edit("EditTipDiameterPinion"), QAccessible::Description), QStringLiteral("computed"));
        Click("CheckBoxInternalWheel");
        QCOMPARE(spoken(Edit("EditNumberOfTeethCutter"), QAccessible::Description), QStringLiteral("to be entered"));
        QVERIFY(spoken(Find<QCheckBox>("CheckBoxInternalWheel"), QAccessible::Description).startsWith(QStringLiteral("ticked")));
    }

    // Each caption names its quantity with symbol and unit, and its state.
    void CaptionsExplainThemselves()
    {
        UsePalette(QStringLiteral("light"));
        for (const char *name : Captions)
            QVERIFY2(!Find(name)->toolTip().isEmpty(), name);
        QVERIFY(Find<QLabel>("LabelNormalModule")->toolTip().startsWith(QStringLiteral("Normal module mn in mm: to be entered.")));
        QVERIFY(Find<QLabel>("LabelNormalModule")->toolTip().contains(QStringLiteral("bold red")));
        QVERIFY(Find<QRadioButton>("RadioButtonAddendumWheel")->toolTip().startsWith(QStringLiteral("Addendum ha2 of the wheel in mm: computed.")));
        QCOMPARE(Edit("EditNormalModule")->toolTip(), QStringLiteral("Normal module mn in mm"));
    }
};

int main(int argc, char *argv[]) { return RunFormTest<TFormReadabilityTest>(argc, argv); }

#include "formmain_readability_tests.moc"

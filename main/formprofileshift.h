#pragma once

#include "gear/calculation.h"
#include "gear/profileshift.h"

#include <QPointF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QChart;
class QCheckBox;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QAreaSeries;
class QGraphicsRectItem;
class QLineSeries;
class QPainter;
class QScatterSeries;
class QValueAxis;

// The Profile Shift window: the tooth-root figure of pinion and wheel over
// the pinion's rack shift coefficient with x1 + x2 held, the current design,
// the balance point and the ranges in which a warning fires. Follows every
// run of the main window; the balance point's shifts can be taken over.
// Part of the on-demand plugin; the main window and the tests reach it only
// through the plugin's interface (main/ondemand.h) and its object names.
class TFormProfileShift : public QWidget
{
    Q_OBJECT
public:
    // useShifts puts the design at the balance point's shifts (x1, x2 and the
    // entered alternatives, DesignAtShifts) into the main window as if typed.
    TFormProfileShift(QWidget *owner, std::function<void(const TInputSet &)> useShifts);

    // The curve of the input set of a successful run, empty without one; with
    // a load case also the safety factors, and the figure SF to choose.
    void ShowResult(const std::optional<TResultSet> &result, const TInputSet &input,
                    const std::optional<TLoadCase> &load = std::nullopt);

    const TShiftCurve &GetCurve() const { return Curve; }
    const std::optional<TShiftBalance> &GetBalance() const { return Balance; }
    TShiftFigure GetFigure() const;
    // What the curve holds besides the tool's dedendum: the addendum, or the
    // tip diameters when the check box says so.
    TShiftHold GetHold() const;

    // The curve as CSV: x1, x2, every figure of both gears (SF with a load
    // case), the warning codes.
    std::string CurveCsv() const;
    // The chart as SVG or as PNG at twice its size on the screen; false with
    // error when the file could not be written.
    bool SaveSvg(const QString &path, QString &error) const;
    bool SavePng(const QString &path, QString &error) const;
    // What the read-out line says about the point of the curve nearest x1.
    QString HoverText(double x1) const;

    QChartView *ChartProfileShift;
    QComboBox *ComboBoxProfileShiftFigure;
    QCheckBox *CheckBoxProfileShiftHoldTips;
    QLabel *LabelProfileShiftBalance;
    QLabel *LabelProfileShiftHover;
    QPushButton *ButtonUseProfileShift;
    QPushButton *ButtonSvgProfileShift;
    QPushButton *ButtonPngProfileShift;
    QPushButton *ButtonCsvProfileShift;
    QPushButton *ButtonResetZoomProfileShift;
    // The chart's own legend under it: one child named LegendEntry for each
    // mark, its properties "mark" (line, dashed, dot, band), "caption" and
    // "textLeft" (where its text starts).
    QWidget *LegendProfileShift;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Redraw();
    void ApplyPalette();
    void Export(const QString &dialogName, const QString &suffix, const QString &filter,
                bool (TFormProfileShift::*save)(const QString &, QString &) const);
    bool SaveCsv(const QString &path, QString &error) const;

    void Recompute();
    void PlaceEndLabels();
    void PlaceBands();
    void PlaceBalanceLabel();
    void ZoomAt(QPointF value, double factor);
    void ResetZoom();
    // The read-out at that point of the curve (an index into its points),
    // none without.
    void MoveReadOut(std::optional<std::size_t> index);
    void StepReadOut(int key);
    // The chart with its legend under it, as the exports draw it.
    QSize ExportSize() const;
    void PaintExport(QPainter &painter) const;

    std::function<void(const TInputSet &)> UseShifts;
    TInputSet Input;
    std::optional<TLoadCase> Load;
    // Why a gear has no SF at the design, for the balance line; empty when both are rated.
    QString NotRated;
    TShiftCurve Curve;
    std::optional<TShiftBalance> Balance;
    bool HasResult = false;
    QChart *Chart;
    // The reasons at the ends of the curve that are limits, drawn in the plot
    // beside their lines (the legend has no room for them).
    struct TEndLabel
    {
        QGraphicsRectItem *Box;
        QLineSeries *Line;
        double X;
        bool Low;
    };
    std::vector<TEndLabel> EndLabels;
    QValueAxis *AxisX;
    QValueAxis *AxisY;
    // The ranges a reset of the zoom returns to: x low, x high, y low, y high.
    std::array<double, 4> Home{0, 1, 0, 1};
    // One thin band per warning range along the bottom of the plot, a row per
    // kind, kept at the same height in pixels whatever the zoom.
    struct TBand
    {
        QAreaSeries *Area;
        int Row;
    };
    std::vector<TBand> Bands;
    QScatterSeries *BalanceMark = nullptr;
    // Beside the balance point when it lies in a warned range.
    QGraphicsRectItem *BalanceBox = nullptr;
    // The warnings that fire at the balance point (bits of ShiftWarningCodes).
    unsigned BalanceWarnings = 0;
    QScatterSeries *ReadOutMarks = nullptr;
    std::optional<std::size_t> ReadOut;
};

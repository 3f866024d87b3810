#pragma once

#include "gear/calculation.h"
#include "gear/toothform.h"
#include "report/toothpainter.h"

#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QPainter;
class QPushButton;

// One gear's tooth as the tooth-root calculation sees it, scaled to the
// widget and drawn in its palette.
class TToothView : public QWidget
{
    Q_OBJECT
public:
    explicit TToothView(QWidget *parent = nullptr);

    // The drawing of the gear (wheel or pinion) of the result set; none, with
    // the reason, when there is no result or it gives no drawing.
    void ShowResult(const std::optional<TResultSet> &result, bool wheel);
    bool HasDrawing() const { return Picture.Drawing.has_value(); }
    const TToothDrawing &GetDrawing() const { return *Picture.Drawing; }
    const QString &GetTitle() const { return Picture.Title; }
    const QString &GetReason() const { return Picture.Reason; }

    // Paints into any rectangle: the screen, or a picture to save; says what went where.
    TToothLayout Paint(QPainter &painter, const QRectF &area) const;
    // Pixels per millimetre when drawn into area: the common scale where one
    // is set and the area holds the tooth at it, else what fills the area.
    double Scale(const QRectF &area) const;
    // Pixels per millimetre that fill area with the tooth.
    double FillScale(const QRectF &area) const;
    // 0 scales the tooth to fill the view.
    void SetCommonScale(double pixelsPerMillimetre);

    QSize sizeHint() const override { return {360, 420}; }

    // The colours of the widget's palette and the common scale.
    TToothStyle Style() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:

    TToothPicture Picture;
    double CommonScale = 0;
};

// The Tooth Root window: pinion and wheel side by side, following every run
// of the main window, each exportable as SVG and PNG.
class TFormToothRoot : public QWidget
{
    Q_OBJECT
public:
    explicit TFormToothRoot(QWidget *owner);

    void ShowResult(const std::optional<TResultSet> &result);
    // Saves a view: SVG by the drawing contract, or PNG as shown; false with
    // error when the file could not be written.
    static bool SaveSvg(const TToothView &view, const QString &path, QString &error);
    static bool SavePng(const TToothView &view, const QString &path, QString &error);

    TToothView *ViewPinion;
    TToothView *ViewWheel;
    QPushButton *ButtonSvgPinion;
    QPushButton *ButtonPngPinion;
    QPushButton *ButtonSvgWheel;
    QPushButton *ButtonPngWheel;
    // Both teeth at one scale, the smaller of the two that fill their panels.
    QCheckBox *CheckSameScale;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Export(const TToothView &view, bool svg);
    void UpdateScale();
};

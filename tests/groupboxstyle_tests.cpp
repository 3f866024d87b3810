// The main window's group boxes: a frame one pixel thick in the application
// palette's mid colour, 6 pixels below the top, with rounded corners; the
// caption on the frame line 8 pixels in from the left, the line broken behind it.

#include "main/groupboxstyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPalette>
#include <QTest>

namespace {
constexpr int Width = 200;
constexpr int Height = 80;

// Opaque, so that grab() shows the window colour where nothing is drawn.
struct TBox
{
    TBox()
    {
        Box.setStyle(&Style);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(11);
        Box.setFont(font);
        Box.setAutoFillBackground(true);
        Box.resize(Width, Height);
    }
    QImage Picture() { return Box.grab().toImage(); }

    TGroupBoxStyle Style;
    QGroupBox Box{QStringLiteral(" Basic Rack ")};
};

QRgb Mid() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Mid).rgba(); }
}

class TGroupBoxStyleTests : public QObject
{
    Q_OBJECT

private slots:
    void frameLines()
    {
        TBox box;
        const QImage picture = box.Picture();
        const QRgb window = box.Box.palette().color(QPalette::Window).rgba();
        QVERIFY(window != Mid());
        const struct
        {
            QPoint Line;
            QPoint Inside;
            QPoint Outside;
        } edges[] = {
            {{150, 6}, {150, 7}, {150, 5}},                                             // top, right of the caption
            {{100, Height - 1}, {100, Height - 2}, {100, Height - 3}},                 // bottom
            {{0, 40}, {1, 40}, {2, 40}},                                                // left
            {{Width - 1, 40}, {Width - 2, 40}, {Width - 3, 40}},                        // right
        };
        for (const auto &edge : edges) {
            QCOMPARE(picture.pixel(edge.Line), Mid());
            QCOMPARE(picture.pixel(edge.Inside), window);
            QCOMPARE(picture.pixel(edge.Outside), window);
        }
        // Rounded: the corner pixels are only partly covered.
        for (const QPoint corner : {QPoint(0, 6), QPoint(Width - 1, 6), QPoint(0, Height - 1), QPoint(Width - 1, Height - 1)}) {
            QVERIFY2(picture.pixel(corner) != Mid(), qPrintable(QStringLiteral("square corner at %1, %2")
                                                                         .arg(corner.x())
                                                                         .arg(corner.y())));
            QVERIFY(picture.pixel(corner) != window);
        }
    }

    // The caption sits on the line 8 pixels in, and the line stops at it.
    void caption()
    {
        TBox box;
        const QImage picture = box.Picture();
        const QRgb window = box.Box.palette().color(QPalette::Window).rgba();
        // The caption's room: its text and at most a space more.
        const QFontMetrics metrics = box.Box.fontMetrics();
        const QRect caption(8, 0, metrics.horizontalAdvance(box.Box.title() + u' ') + 1, metrics.height());
        QCOMPARE(picture.pixel(caption.left() - 1, 6), Mid());
        QCOMPARE(picture.pixel(caption.right() + 1, 6), Mid());
        // Its leading space: neither line nor text.
        QCOMPARE(picture.pixel(caption.left() + 1, 6), window);
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb colour = picture.pixel(x, y);
                if (colour != window && colour != Mid() && y != 6 && x > 2 && x < Width - 3 && y < Height - 3) {
                    QVERIFY2(caption.contains(x, y), qPrintable(QStringLiteral("ink at %1, %2 outside the caption")
                                                                    .arg(x)
                                                                    .arg(y)));
                    ++inked;
                }
            }
        QVERIFY2(inked > 20, "no caption drawn");
    }

    // The children's area begins inside the frame, below its top line.
    void contents()
    {
        TBox box;
        QCOMPARE(box.Box.contentsRect(), QRect(1, 7, Width - 2, Height - 8));
    }

    // Locked in results mode, the box keeps its frame; a new desktop palette
    // is followed at once.
    void paletteFollowed()
    {
        TBox box;
        box.Box.setEnabled(false);
        QCOMPARE(box.Picture().pixel(150, 6), Mid());
        const QPalette before = QGuiApplication::palette();
        QPalette changed = before;
        changed.setColor(QPalette::Mid, QColor(10, 200, 30));
        QApplication::setPalette(changed);
        QCOMPARE(box.Picture().pixel(150, 6), qRgb(10, 200, 30));
        QApplication::setPalette(before);
    }
};

QTEST_MAIN(TGroupBoxStyleTests)

#include "groupboxstyle_tests.moc"

#include "main/toolwindows.h"

#include "main/settingsfile.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>

namespace {

const char NameProperty[] = "kelvoToolWindow";
// Placed by its first showing; the frame's real size is known only once shown.
const char FramePendingProperty[] = "kelvoToolWindowFramePending";
// Placed by the rule rather than at a kept place: what it was placed with.
const char KeepClearProperty[] = "kelvoToolWindowKeepClear";
const char WantedSizeProperty[] = "kelvoToolWindowWantedSize";
const char GuessedFrameProperty[] = "kelvoToolWindowGuessedFrame";

// Far beyond any desktop; keeps rectangles built from a hand-edited file from
// overflowing.
constexpr int CoordinateLimit = 1 << 20;

std::int64_t Overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : std::int64_t(common.width()) * common.height();
}

QString GeometryKey(const QString &name) { return QStringLiteral("Windows/%1/Geometry").arg(name); }

// Place (the frame's top left) and size (without the frame) as kept; none
// when the settings file must not be touched or holds nothing usable.
std::optional<QRect> KeptGeometry(const QString &name)
{
    const QString path = SettingsPath();
    if (path.isEmpty())
        return std::nullopt;
    const QSettings settings(path, QSettings::IniFormat);
    const QVariant value = settings.value(GeometryKey(name));
    if (value.typeId() != QMetaType::QRect)
        return std::nullopt;
    const QRect kept = value.toRect();
    const auto near = [](int v) { return v >= -CoordinateLimit && v <= CoordinateLimit; };
    if (!near(kept.x()) || !near(kept.y()) || kept.width() <= 0 || kept.height() <= 0 ||
        kept.width() > CoordinateLimit || kept.height() > CoordinateLimit)
        return std::nullopt;
    return kept;
}

void KeepGeometry(const QWidget *window)
{
    const QString name = window->property(NameProperty).toString();
    if (name.isEmpty())
        return;
    // A place that cannot be kept is not worth a message.
    const QString path = SettingsPath();
    if (path.isEmpty())
        return;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(GeometryKey(name), QRect(window->pos(), window->size()));
}

QMargins FrameMargins(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

bool OnAScreen(const QRect &frame)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen *screen) { return screen->availableGeometry().contains(frame); });
}

QRect OnScreen(const QList<const QWidget *> &widgets)
{
    QRect united;
    for (const QWidget *widget : widgets)
        united |= QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return united;
}

// Beside the main window, among the other tool windows open, at the size it
// was to open with, with the frame given.
void PlaceByRule(QWidget *window, const QMargins &margins)
{
    const QWidget *owner = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
    if (owner == nullptr || owner->screen() == nullptr)
        return;
    TToolWindowScene scene;
    scene.Area = owner->screen()->availableGeometry();
    scene.Owner = owner->frameGeometry();
    scene.KeepClear = window->property(KeepClearProperty).toRect();
    for (const QWidget *other : owner->findChildren<QWidget *>()) {
        if (other != window && other->isWindow() && other->isVisible() &&
            !other->property(NameProperty).toString().isEmpty())
            scene.Others << other->frameGeometry();
    }
    const QSize wanted = window->property(WantedSizeProperty).toSize();
    // Shrunk to make room, still of use: two thirds of its size at least,
    // unless the screen is smaller.
    const QSize floor = (wanted * 2 / 3).boundedTo(scene.Area.size().shrunkBy(margins));
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize()).expandedTo(floor);
    const QRect frame = PlaceToolWindow(scene, wanted.grownBy(margins), minimum.grownBy(margins));
    window->resize(frame.size().shrunkBy(margins));
    window->move(frame.topLeft());
}

// Once the frame is known: a window placed with a wrong guess of it is
// placed again, one at a kept place whose frame turned out larger is
// brought inside its screen.
void PlaceWithTheFrame(QWidget *window)
{
    if (!window->property(FramePendingProperty).toBool() || !window->isVisible())
        return;
    const QMargins margins = FrameMargins(window);
    if (margins.isNull())
        return;
    window->setProperty(FramePendingProperty, false);
    if (window->property(WantedSizeProperty).isValid()) {
        if (margins != window->property(GuessedFrameProperty).value<QMargins>())
            PlaceByRule(window, margins);
        return;
    }
    const QScreen *screen = window->screen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame(window->pos(), window->size().grownBy(margins));
    if (area.contains(frame))
        return;
    const QSize client = window->size().boundedTo(area.size().shrunkBy(margins)).expandedTo(window->minimumSize());
    const QSize outer = client.grownBy(margins);
    window->resize(client);
    window->move(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
                 std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
}

// Esc that no control of the window took closes it; its own dialogs are
// windows of their own and keep their Esc. Hidden, its place is kept.
class TToolWindowFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWidget *>(watched);
        if (window == nullptr)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto *key = static_cast<const QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                window->close();
                return true;
            }
            break;
        }
        case QEvent::Hide:
            if (!event->spontaneous())
                KeepGeometry(window);
            break;
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            PlaceWithTheFrame(window);
            break;
        default:
            break;
        }
        return false;
    }
};

void MakeToolWindow(QWidget *window, const QString &name)
{
    window->setProperty(NameProperty, name);
    window->installEventFilter(new TToolWindowFilter(window));
    auto *close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), window);
    close->setObjectName(QStringLiteral("ShortcutClose"));
    QObject::connect(close, &QShortcut::activated, window, &QWidget::close);
}

// The first showing: at the kept place, or beside the main window.
void PlaceFirstTime(QWidget *window, const QList<const QWidget *> &keepClear)
{
    // Before the window is shown its frame is not known: the main window's is
    // a fair guess, corrected once it is shown.
    QMargins margins = FrameMargins(window);
    const QWidget *owner = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
    if (margins.isNull() && owner != nullptr)
        margins = FrameMargins(owner);
    window->setProperty(FramePendingProperty, true);

    if (const std::optional<QRect> kept = KeptGeometry(window->property(NameProperty).toString())) {
        const QSize size = kept->size().expandedTo(window->minimumSize());
        if (OnAScreen(QRect(kept->topLeft(), size.grownBy(margins)))) {
            window->resize(size);
            window->move(kept->topLeft());
            return;
        }
    }
    window->setProperty(KeepClearProperty, OnScreen(keepClear));
    window->setProperty(WantedSizeProperty, window->size());
    window->setProperty(GuessedFrameProperty, QVariant::fromValue(margins));
    PlaceByRule(window, margins);
}

} // namespace

QRect PlaceToolWindow(const TToolWindowScene &scene, QSize outer, QSize minimum)
{
    const QRect &area = scene.Area;
    const QSize size = outer.boundedTo(area.size()).expandedTo(minimum);
    // The sizes tried: whole (as far as the area allows), and narrowed or
    // lowered so that it fits beside, above or below what is to stay clear
    // and the other tool windows.
    QList<int> widths = {size.width()}, heights = {size.height()};
    QList<QRect> obstacles = scene.Others;
    if (!scene.KeepClear.isEmpty())
        obstacles << scene.KeepClear;
    for (const QRect &obstacle : obstacles) {
        for (const int width : {obstacle.left() - area.left(), area.right() - obstacle.right()})
            if (width >= minimum.width() && width < size.width() && !widths.contains(width))
                widths << width;
        for (const int height : {obstacle.top() - area.top(), area.bottom() - obstacle.bottom()})
            if (height >= minimum.height() && height < size.height() && !heights.contains(height))
                heights << height;
    }
    QList<QSize> sizes;
    for (const int width : widths)
        for (const int height : heights)
            sizes << QSize(width, height);
    const QRect &owner = scene.Owner;
    using TScore = std::tuple<std::int64_t, std::int64_t, std::int64_t, int, std::int64_t>;
    std::optional<TScore> best;
    QRect chosen(area.topLeft(), size);
    for (const QSize &tried : sizes) {
        const int w = tried.width(), h = tried.height();
        QList<int> xs = {owner.right() + 1, owner.left() - w, area.left(), area.right() + 1 - w, owner.left(),
                         owner.right() + 1 - w, scene.KeepClear.left() - w, scene.KeepClear.right() + 1};
        QList<int> ys = {owner.top(), owner.bottom() + 1, owner.top() - h, area.top(), area.bottom() + 1 - h,
                         scene.KeepClear.top() - h, scene.KeepClear.bottom() + 1};
        for (const QRect &other : scene.Others) {
            xs << other.right() + 1 << other.left() - w << other.left();
            ys << other.bottom() + 1 << other.top() - h << other.top();
        }
        for (int &x : xs)
            x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - w));
        for (int &y : ys)
            y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - h));
        for (const int x : xs) {
            for (const int y : ys) {
                const QRect frame(x, y, w, h);
                std::int64_t others = 0;
                for (const QRect &other : scene.Others)
                    others += Overlap(frame, other);
                // Covering another tool window weighs twice what is lost to shrinking.
                const std::int64_t lost = std::int64_t(size.width()) * size.height() - std::int64_t(w) * h;
                int side = 3;
                int anchorX = owner.left();
                if (frame.left() > owner.right()) {
                    side = 0;
                    anchorX = owner.right() + 1;
                } else if (frame.right() < owner.left()) {
                    side = 1;
                    anchorX = owner.left() - w;
                } else if (frame.top() > owner.bottom() || frame.bottom() < owner.top()) {
                    side = 2;
                }
                const std::int64_t distance = std::abs(std::int64_t(x) - anchorX) + std::abs(std::int64_t(y) - owner.top());
                const TScore score{Overlap(frame, scene.KeepClear), lost + 2 * others, Overlap(frame, owner), side,
                                   distance};
                if (!best || score < *best) {
                    best = score;
                    chosen = frame;
                }
            }
        }
    }
    return chosen;
}

void ShowToolWindow(QWidget *window, const QString &name, const QList<const QWidget *> &keepClear)
{
    if (window->property(NameProperty).toString().isEmpty()) {
        MakeToolWindow(window, name);
        PlaceFirstTime(window, keepClear);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

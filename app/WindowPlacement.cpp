#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace WindowPlacement {

namespace {
QMargins frameMargins(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    if (handle && handle->isVisible() && !handle->frameMargins().isNull())
        return handle->frameMargins();
    const QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (parent && parent->windowHandle() && parent->windowHandle()->isVisible())
        return parent->windowHandle()->frameMargins();
    return {};
}

// The frame to leave room for when fitting: before the first show no one knows it, and
// room for a usual title bar and border is better than a window reaching off the screen.
QMargins roomForFrame(const QWidget *window)
{
    const QMargins known = frameMargins(window);
    return known.isNull() ? QMargins(4, 30, 4, 4) : known;
}
}

QScreen *screenOf(const QWidget *window)
{
    if (QScreen *s = window->screen())
        return s;
    if (window->parentWidget())
        if (QScreen *s = window->parentWidget()->window()->screen())
            return s;
    return QGuiApplication::primaryScreen();
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins m = frameMargins(window);
    const QSize outer = window->size().grownBy(m);
    // The client area is placed, not the frame: its place does not depend on whether
    // the frame's size is known yet.
    const QPoint frameTopLeft(area.left() + (area.width() - outer.width()) / 2,
        area.top() + (area.height() - outer.height()) / 2);
    window->setGeometry(QRect(frameTopLeft + QPoint(m.left(), m.top()), window->size()));
}

void fitToScreen(QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins m = roomForFrame(window);
    const QSize room = area.size().shrunkBy(m);
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    QRect client(window->geometry().topLeft(), size);
    // Inside the area, frame included.
    const QRect frame = client.marginsAdded(m);
    QPoint shift;
    if (frame.right() > area.right())
        shift.rx() = area.right() - frame.right();
    if (frame.bottom() > area.bottom())
        shift.ry() = area.bottom() - frame.bottom();
    if (frame.left() + shift.x() < area.left())
        shift.rx() = area.left() - frame.left();
    if (frame.top() + shift.y() < area.top())
        shift.ry() = area.top() - frame.top();
    client.translate(shift);
    window->setGeometry(client);
}

} // namespace WindowPlacement

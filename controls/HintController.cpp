/*
 * Runs the program's single hint window through three states: Idle, Waiting and Shown. BeginWait
 * marks a box and starts the timer. The first TimerTick only counts, and the second calls
 * TryShowHint, which asks that box's registered callback. The callback's true result means the
 * hint is Shown, and anything else cancels. CancelHint is the one reset path: it stops the timer,
 * hides the window and clears the current box. Boxes and callbacks are kept in two parallel lists
 * matched by index.
 */
#include "controls/HintController.h"

#include "controls/EditN.h"
#include "platform/SysColor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {
THintController *g_instance = nullptr;
}

THintController::THintController()
    : QWidget(nullptr,
        Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
            | Qt::WindowTransparentForInput | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // Only the first controller becomes the instance, and the destructor clears it only if this
    // one still holds it.
    if (!g_instance)
        g_instance = this;
    connect(&m_hintTimer, &QTimer::timeout, this, &THintController::TimerTick);
    // Starts in Idle with the timer stopped and its interval set.
    CancelHint();
}

THintController::~THintController()
{
    if (g_instance == this)
        g_instance = nullptr;
}

THintController *THintController::instance()
{
    return g_instance;
}

void THintController::RegisterEdit(TEditN *edit, THintProc callback)
{
    m_edits.append(edit);
    m_callbacks.append(std::move(callback));
}

void THintController::UnregisterEdit(TEditN *edit)
{
    // Cancelling before removal keeps a later tick from asking a box that is gone.
    if (edit == m_currentEdit)
        CancelHint();
    const qsizetype i = m_edits.indexOf(edit);
    if (i < 0)
        return;
    m_edits.removeAt(i);
    m_callbacks.removeAt(i);
}

void THintController::BeginWait(TEditN *edit)
{
    // A different box cancels the current wait. The same box already waiting falls through both
    // tests, so its tick count is kept.
    if (edit != m_currentEdit)
        CancelHint();
    if (!m_currentEdit) {
        m_currentEdit = edit;
        m_hintState = Waiting;
        switchTimer(true);
    }
}

void THintController::CancelHint()
{
    switchTimer(false);
    m_hintTimer.setInterval(TimerInterval);
    m_ticks = 0;
    if (m_hintState == Shown)
        hide();
    m_currentEdit = nullptr;
    m_hintState = Idle;
}

void THintController::TimerTick()
{
    if (m_hintState != Waiting)
        return;
    // With the 300 ms interval, the box is asked about 600 ms after the wait begins.
    if (m_ticks > 0)
        TryShowHint(m_currentEdit);
    else
        ++m_ticks;
}

void THintController::TryShowHint(TEditN *edit)
{
    m_ticks = 0;
    const qsizetype i = m_edits.indexOf(edit);
    // An unknown box or an empty callback counts as not shown.
    const bool shown = i >= 0 && m_callbacks.at(i) && m_callbacks.at(i)(QCursor::pos());
    if (shown)
        m_hintState = Shown;
    else
        CancelHint();
}

void THintController::ActivateHint(const QRect &rect, const QString &caption)
{
    m_caption = caption;
    QRect r = rect.adjusted(0, 0, 0, 4);
    QScreen *screen = QGuiApplication::screenAt(r.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        r = KeepOnDesktop(r, screen->availableGeometry());
    setGeometry(r);
    show();
    raise();
    update();
}

QRect THintController::KeepOnDesktop(QRect rect, const QRect &desktop)
{
    // The left edge is checked last, so it wins for a rect wider than the desktop. For example,
    // left 1900 and width 100 on a desktop whose right is 1919 moves to left 1820.
    if (rect.right() > desktop.right())
        rect.moveRight(desktop.right());
    if (rect.bottom() > desktop.bottom())
        rect.moveBottom(desktop.bottom());
    if (rect.left() < desktop.left())
        rect.moveLeft(desktop.left());
    return rect;
}

void THintController::setManualTicks(bool manual)
{
    m_manualTicks = manual;
    if (manual)
        m_hintTimer.stop();
    else if (m_timerOn)
        m_hintTimer.start();
}

void THintController::switchTimer(bool on)
{
    m_timerOn = on;
    if (on && !m_manualTicks)
        m_hintTimer.start(TimerInterval);
    else
        m_hintTimer.stop();
}

void THintController::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect frame = rect();
    p.fillRect(frame, SysColor::toQColor(SysColor::clAqua));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    // The client area lies inside the one-pixel frame; the text keeps one more
    // pixel off it. Plain drawText shows '&' as itself.
    p.setFont(font());
    p.drawText(
        frame.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_caption);
}

void THintController::mouseMoveEvent(QMouseEvent *event)
{
    CancelHint();
    QWidget::mouseMoveEvent(event);
}

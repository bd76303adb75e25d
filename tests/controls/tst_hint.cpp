// The hint controller: its delay, the boxes that ask it to show their text, the
// events that take the hint away, and where and how the hint window appears.
#include "controls/EditN.h"
#include "controls/HintController.h"
#include "platform/Clock.h"
#include "support/EditForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QTest>
#include <memory>

// The controller's test hook: its tick count, its timer, and ticks given by hand.
struct THintControllerTest
{
    // Reads the controller's private tick count, so THintController must name this struct a friend
    // for the hook to compile.
    static int ticks(const THintController &h) { return h.m_ticks; }
    static bool timerActive(const THintController &h) { return h.m_timerOn; }
    static qsizetype callbackCount(const THintController &h) { return h.m_callbacks.size(); }
    // With manual ticks on, the tests call TimerTick themselves and no real timer fires.
    // realTimerShowsAfterTwoTicks turns this off, and init turns it back on before every test.
    static void setManualTicks(THintController &h, bool manual) { h.setManualTicks(manual); }
};

namespace {

// Far wider than the 40-pixel boxes, so a hint is needed. The '&' must reach the caption
// unchanged, as delayAndStates checks.
const QString kLong = "a text far too long for a narrow box & more";

// Two narrow boxes holding a long text, a wide box holding a short one and the
// plain edit that has the focus. The boxes have the program's look: a flat single
// border.
struct Form : EditForm
{
    // Default member initializers run after the EditForm base is built, so boxes already holds the
    // three boxes made by EditForm(3).
    TEditN *narrow = boxes[0];
    TEditN *other = boxes[1];
    TEditN *wide = boxes[2];
    Form()
        : EditForm(3)
    {
        for (TEditN *e : boxes)
            e->setFrame(true);
        narrow->setFixedWidth(40);
        other->setFixedWidth(40);
        wide->setFixedWidth(300);
        narrow->setText(kLong);
        other->setText(kLong);
        wide->setText("ab");
        // Keeps the form clear of the desktop's top-left corner, so a hint laid over a box can
        // start exactly at the box's corner.
        window.move(50, 50);
    }
};

// Sends one synthetic move at (3, 3) inside the widget. The buttons and modifiers are those held
// during the move; the event's own button stays NoButton because a move has no triggering button.
void moveOver(QWidget *w, Qt::MouseButtons buttons = Qt::NoButton,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF local(3, 3);
    QMouseEvent event(
        QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, buttons, modifiers);
    // sendEvent delivers synchronously, so the controller's state can be checked right after this
    // returns.
    QApplication::sendEvent(w, &event);
}

} // namespace

class TestHint : public QObject
{
    Q_OBJECT
private slots:
    // Runs once for the whole run: the clock is set before any box is made, and the single
    // controller must register itself as the instance that boxes find.
    void initTestCase()
    {
        // A box reads the clock when it is made (its ValueDate and ValueTime).
        Clock::setInstance(&m_clock);
        m_hints = std::make_unique<THintController>();
        QCOMPARE(THintController::instance(), m_hints.get());
    }
    void cleanupTestCase() { Clock::setInstance(nullptr); }
    // Manual ticks make every test's timing exact, whatever the previous test left.
    void init() { THintControllerTest::setManualTicks(*m_hints, true); }
    // Drops any wait or hint so the next test starts idle.
    void cleanup() { m_hints->CancelHint(); }

    void delayAndStates();
    void realTimerShowsAfterTwoTicks();
    void cancels_data();
    void cancels();
    void movesThatStartNothing_data();
    void movesThatStartNothing();
    void textHintOffStillHides();
    void fitTest_data();
    void fitTest();
    void fitMargins_data();
    void fitMargins();
    void hintGeometryAndLook();
    void ampersandShownAsItself();
    void keepOnDesktop_data();
    void keepOnDesktop();

private:
    // A move starts the wait, and the second tick decides. A box whose text does not fit ends
    // Shown; one whose text fits goes back to Idle.
    void showFor(TEditN *box)
    {
        moveOver(box);
        m_hints->TimerTick();
        m_hints->TimerTick();
    }
    // Gives every box the same fixed date and time.
    FixedClock m_clock { QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)) };
    std::unique_ptr<THintController> m_hints;
};

// Traces the states Idle, Waiting and Shown one tick at a time, then the path back to Idle for a
// text that fits.
void TestHint::delayAndStates()
{
    Form f;
    QVERIFY(f.ready());
    moveOver(f.narrow);
    QCOMPARE(m_hints->HintState(), int(THintController::Waiting));
    QCOMPARE(m_hints->CurrentEdit(), f.narrow);
    QVERIFY(THintControllerTest::timerActive(*m_hints));
    m_hints->TimerTick();
    QCOMPARE(THintControllerTest::ticks(*m_hints), 1);
    moveOver(f.narrow); // moving on over the same box does not restart the wait
    QCOMPARE(THintControllerTest::ticks(*m_hints), 1);
    QVERIFY(!m_hints->isVisible());
    m_hints->TimerTick();
    QCOMPARE(m_hints->HintState(), int(THintController::Shown));
    QVERIFY(m_hints->isVisible());
    QCOMPARE(m_hints->Caption(), kLong);
    // The timer stays on while the hint is shown, as the check after this confirms.
    m_hints->TimerTick(); // ticks while shown do nothing
    QCOMPARE(m_hints->HintState(), int(THintController::Shown));
    QVERIFY(THintControllerTest::timerActive(*m_hints));

    // A text that fits: back to idle at the second tick.
    showFor(f.wide);
    QCOMPARE(m_hints->HintState(), int(THintController::Idle));
    QCOMPARE(m_hints->CurrentEdit(), nullptr);
    QVERIFY(!THintControllerTest::timerActive(*m_hints));
    QVERIFY(!m_hints->isVisible());
}

void TestHint::realTimerShowsAfterTwoTicks()
{
    Form f;
    QVERIFY(f.ready());
    THintControllerTest::setManualTicks(*m_hints, false);
    moveOver(f.narrow);
    QCOMPARE(m_hints->HintState(), int(THintController::Waiting));
    // Polls under the real timer, processing events, until the state turns Shown or the default
    // timeout ends the test.
    QTRY_COMPARE(m_hints->HintState(), int(THintController::Shown));
}

void TestHint::cancels_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("shown");
    // Each event is tried both while waiting and while shown.
    for (bool shown : { false, true }) {
        for (const char *event : { "mouse press", "key press", "mouse leave", "focus exit",
                 "other box", "box destroyed", "mouse over hint", "box hidden", "box disabled",
                 "window hidden", "window closed", "window deactivated" }) {
            // The hint window is only visible once a hint is shown, so there is nothing to move
            // over while waiting.
            if (!shown && QByteArray(event) == "mouse over hint")
                continue;
            QTest::addRow("%s while %s", event, shown ? "shown" : "waiting")
                << QString(event) << shown;
        }
    }
}

void TestHint::cancels()
{
    QFETCH(QString, event);
    QFETCH(bool, shown);
    Form f;
    QVERIFY(f.ready());
    // A move over a focused box starts nothing (see the "focused box" row), so the waiting case
    // calls BeginWait directly. The shown case gives focus only after the hint is up.
    if (event == "focus exit") {
        // The hint of a box that takes the focus stays until the box loses it.
        if (shown) {
            showFor(f.narrow);
            f.narrow->setFocus();
        } else {
            f.narrow->setFocus();
            m_hints->BeginWait(f.narrow);
        }
    } else if (shown) {
        showFor(f.narrow);
    } else {
        moveOver(f.narrow);
    }
    // Checks that the setup reached the expected state before the event is sent.
    QCOMPARE(m_hints->HintState(), shown ? 2 : 1);
    QCOMPARE(m_hints->isVisible(), shown);
    // Recorded so that deleting a box can be shown to remove exactly one box and one callback.
    const qsizetype registered = m_hints->Edits().size();

    if (event == "mouse press") {
        QTest::mousePress(f.narrow, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    } else if (event == "key press") {
        QTest::keyClick(f.narrow, Qt::Key_Right);
    } else if (event == "mouse leave") {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(f.narrow, &leave);
    } else if (event == "focus exit") {
        f.plain->setFocus();
    } else if (event == "other box") {
        moveOver(f.other);
    } else if (event == "box destroyed") {
        // Destroying the box must remove it from the controller's box list and its callback list.
        delete f.narrow;
    } else if (event == "mouse over hint") {
        moveOver(m_hints.get());
    } else if (event == "box hidden") {
        f.narrow->hide();
    } else if (event == "box disabled") {
        f.narrow->setEnabled(false);
    } else if (event == "window hidden") {
        f.window.hide();
    } else if (event == "window closed") {
        f.window.close();
    } else if (event == "window deactivated") {
        // Activating a second window takes activation away from the form's window.
        QWidget another;
        another.move(400, 400);
        another.show();
        another.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&another));
        QVERIFY(!f.window.isActiveWindow());
    }

    QVERIFY(!m_hints->isVisible());
    // Moving onto another narrow box hands the wait to that box with the tick count back at 0,
    // rather than going to Idle.
    if (event == "other box") {
        QCOMPARE(m_hints->HintState(), int(THintController::Waiting));
        QCOMPARE(m_hints->CurrentEdit(), f.other);
        QCOMPARE(THintControllerTest::ticks(*m_hints), 0);
        return;
    }
    QCOMPARE(m_hints->HintState(), int(THintController::Idle));
    QCOMPARE(m_hints->CurrentEdit(), nullptr);
    QVERIFY(!THintControllerTest::timerActive(*m_hints));
    if (event == "box destroyed") {
        QCOMPARE(m_hints->Edits().size(), registered - 1);
        QCOMPARE(THintControllerTest::callbackCount(*m_hints), registered - 1);
    }
}

// Each row is one reason a move must not start a wait: the box has the focus, its text hint is
// off, a button is held, or Shift, Ctrl or Alt is held.
void TestHint::movesThatStartNothing_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("textHint");
    QTest::newRow("focused box") << 0 << 0 << true << true;
    QTest::newRow("TextHint off") << 0 << 0 << false << false;
    QTest::newRow("left button") << int(Qt::LeftButton) << 0 << false << true;
    QTest::newRow("Shift") << 0 << int(Qt::ShiftModifier) << false << true;
    QTest::newRow("Ctrl") << 0 << int(Qt::ControlModifier) << false << true;
    QTest::newRow("Alt") << 0 << int(Qt::AltModifier) << false << true;
}

void TestHint::movesThatStartNothing()
{
    QFETCH(int, buttons);
    QFETCH(int, modifiers);
    QFETCH(bool, focused);
    QFETCH(bool, textHint);
    Form f;
    QVERIFY(f.ready());
    f.narrow->setTextHint(textHint);
    if (focused)
        f.narrow->setFocus();
    moveOver(f.narrow, Qt::MouseButtons(buttons), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_hints->HintState(), int(THintController::Idle));
    QVERIFY(!THintControllerTest::timerActive(*m_hints));

    // Nor does such a move disturb a hint that another box shows.
    showFor(f.other);
    QCOMPARE(m_hints->HintState(), int(THintController::Shown));
    moveOver(f.narrow, Qt::MouseButtons(buttons), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_hints->HintState(), int(THintController::Shown));
    QCOMPARE(m_hints->CurrentEdit(), f.other);
}

// Turning a box's text hint off after its hint is up must not stop a press from cancelling that
// hint.
void TestHint::textHintOffStillHides()
{
    Form f;
    QVERIFY(f.ready());
    showFor(f.narrow);
    QCOMPARE(m_hints->HintState(), int(THintController::Shown));
    f.narrow->setTextHint(false);
    QTest::mousePress(f.narrow, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QCOMPARE(m_hints->HintState(), int(THintController::Idle));
    QVERIFY(!m_hints->isVisible());
}

void TestHint::fitTest_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shows");
    QTest::newRow("short text, wide box") << 300 << "ab" << false;
    // An empty text fits any width, so no hint shows even in the narrow box.
    QTest::newRow("empty text") << 40 << "" << false;
    QTest::newRow("long text, narrow box") << 40 << kLong << true;
    // Wide CJK glyphs must be measured by their real advance, so they overflow 40 pixels.
    QTest::newRow("CJK text, narrow box") << 40 << "中华人民共和国邮政报刊" << true;
}

void TestHint::fitTest()
{
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(bool, shows);
    Form f;
    QVERIFY(f.ready());
    f.wide->setFixedWidth(width);
    f.wide->setText(text);
    // ShowTextHint reports whether it showed a hint, and that must match the window's visibility.
    QCOMPARE(f.wide->ShowTextHint(QPoint()), shows);
    QCOMPARE(m_hints->isVisible(), shows);
}

void TestHint::fitMargins_data()
{
    QTest::addColumn<bool>("frame");
    QTest::addColumn<bool>("ctl3D");
    QTest::addColumn<int>("margin");
    // The margin is the width the border takes from the room for text. For example, if "Room"
    // measures 30 pixels, a flat border needs 34: at 34 the text fits, at 33 it does not.
    QTest::newRow("flat single border") << true << false << 4;
    QTest::newRow("3-D border") << true << true << 6;
    QTest::newRow("no border") << false << false << 0;
}

// A text exactly as wide as the room inside the border fits; one pixel less does not.
void TestHint::fitMargins()
{
    QFETCH(bool, frame);
    QFETCH(bool, ctl3D);
    QFETCH(int, margin);
    TEditN box;
    box.setFrame(frame);
    box.setCtl3D(ctl3D);
    const QString text = "Room";
    // Measured with the box's own font, the same font the fit test uses.
    const int room = QFontMetrics(box.font()).horizontalAdvance(text) + margin;
    box.setFixedWidth(room);
    QVERIFY(box.TextFits(text));
    box.setFixedWidth(room - 1);
    QVERIFY(!box.TextFits(text));
}

void TestHint::hintGeometryAndLook()
{
    Form f;
    QVERIFY(f.ready());
    showFor(f.narrow);
    QCOMPARE(m_hints->HintState(), int(THintController::Shown));
    const QRect g = m_hints->geometry();
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // The hint is the text width plus 5, capped at the desktop width. A 250-pixel text gives a
    // 255-pixel hint.
    const int textWidth = QFontMetrics(f.narrow->font()).horizontalAdvance(kLong);
    // The hint lies exactly over the box: same height and same top.
    QCOMPARE(g.height(), f.narrow->height());
    QCOMPARE(g.width(), qMin(textWidth + 5, desktop.width()));
    QCOMPARE(g.top(), f.narrow->mapToGlobal(QPoint(0, 0)).y());
    // The left edge is checked only when the hint is well narrower than the desktop, since
    // KeepOnDesktop may shift a wide hint left.
    if (g.width() < desktop.width() - 100)
        QCOMPARE(g.left(), f.narrow->mapToGlobal(QPoint(0, 0)).x());
    QVERIFY(desktop.contains(g));
    // Input passes through the hint window and it never takes focus, so showing it cannot steal
    // the box's focus or events.
    QVERIFY(m_hints->windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(m_hints->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));

    // The hint is a one-pixel black frame around a cyan (0, 255, 255) fill.
    const QImage img = m_hints->grab().toImage();
    QCOMPARE(img.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(img.pixelColor(img.width() - 1, img.height() - 1), QColor(Qt::black));
    QCOMPARE(img.pixelColor(1, 1), QColor(0, 255, 255));
}

void TestHint::ampersandShownAsItself()
{
    // A lone '&' would vanish if it were read as an accelerator prefix.
    m_hints->ActivateHint(QRect(10, 10, 40, 16), "&");
    const QImage img = m_hints->grab().toImage();
    int inked = 0;
    // Skips two pixels on each side to leave out the black frame, so only ink from the glyph
    // counts.
    for (int y = 2; y < img.height() - 2; ++y)
        for (int x = 2; x < img.width() - 2; ++x)
            inked += img.pixelColor(x, y) != QColor(0, 255, 255);
    QVERIFY(inked > 0);
    // Hides the window shown by the direct call.
    m_hints->hide();
}

void TestHint::keepOnDesktop_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("expected");
    const QRect inside(100, 100, 50, 20);
    QTest::newRow("inside stays") << inside << inside;
    // 700 + 200 = 900 runs 100 past the 800-wide desktop, so the left edge moves to 600 and the
    // size is kept.
    QTest::newRow("past the right edge") << QRect(700, 100, 200, 20) << QRect(600, 100, 200, 20);
    // 590 + 20 = 610 is 10 past 600, so the top moves up to 580.
    QTest::newRow("past the bottom") << QRect(100, 590, 50, 20) << QRect(100, 580, 50, 20);
    QTest::newRow("left of the desktop") << QRect(-30, 100, 50, 20) << QRect(0, 100, 50, 20);
    // A hint wider than the desktop keeps its width and is pinned to the left edge at 0.
    QTest::newRow("wider than the desktop") << QRect(100, 100, 900, 20) << QRect(0, 100, 900, 20);
}

void TestHint::keepOnDesktop()
{
    QFETCH(QRect, rect);
    QFETCH(QRect, expected);
    // The desktop is given as a fixed 800x600 rectangle, so the results do not depend on the real
    // screen.
    QCOMPARE(THintController::KeepOnDesktop(rect, QRect(0, 0, 800, 600)), expected);
}

// QTEST_MAIN builds the QApplication that the widgets and events here need.
QTEST_MAIN(TestHint)
#include "tst_hint.moc"

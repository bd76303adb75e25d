// Keyboard and focus behaviour of the typed edit box: filters, Esc, overwrite
// mode, Enter as Tab, focus colours and the read-only box.
#include "controls/EditN.h"
#include "platform/Clock.h"
#include "platform/KeyboardState.h"
#include "platform/ScopedService.h"
#include "support/EditForm.h"
#include "support/FakeDialogService.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// Three boxes in tab order, then the plain edit.
struct Form : EditForm
{
    // The base is built before these member initialisers run, so boxes already holds the three
    // boxes when a, b and c copy their pointers out of it.
    Form()
        : EditForm(3)
    {
    }
    TEditN *a = boxes[0];
    TEditN *b = boxes[1];
    TEditN *c = boxes[2];
};

} // namespace

// Each test builds its own Form. The clock is installed once for the whole run, but the keyboard
// state is installed before every test, so Insert settings that one test sets, as overwriteMode
// does, cannot reach the next.
class TestEditN : public QObject
{
    Q_OBJECT
private slots:
    // A box reads the clock when it is made (its ValueDate and ValueTime).
    void initTestCase() { Clock::setInstance(&m_clock); }
    // m_clock lives inside this object, so the global clock points at it only between initTestCase
    // and this call.
    void cleanupTestCase() { Clock::setInstance(nullptr); }
    // Assigning a fresh FixedKeyboardState in place keeps the installed pointer valid and drops
    // whatever held or toggled flags the previous test left behind.
    void init()
    {
        KeyboardState::setInstance(&m_keys);
        m_keys = FixedKeyboardState();
    }
    void cleanup() { KeyboardState::setInstance(nullptr); }

    // Each xxx_data slot adds the rows that QtTest runs its partner slot with, once per row;
    // QFETCH in the partner reads the columns by name and type.
    void filters_data();
    void filters();
    void firstCharUpper_data();
    void firstCharUpper();
    void controlKeysInNumberBoxes_data();
    void controlKeysInNumberBoxes();
    void lengthLimits();
    void escRestoresEntryText();
    void overwriteMode();
    void insertKeyTogglesApplicationWide();
    void enterMovesFocus();
    void focusColoursAndWidth();
    void readOnlyRefusesEveryKey_data();
    void readOnlyRefusesEveryKey();
    void readOnlyRefusesContextMenu();
    void lengthLimitCountsBytes_data();
    void lengthLimitCountsBytes();
    void inputMethodTextIsFiltered_data();
    void inputMethodTextIsFiltered();
    void assignedTextShowsItsBeginning();
    void propertiesByName();

private:
    // A fixed instant, so the ValueDate and ValueTime a box takes when it is made are the same in
    // every run.
    FixedClock m_clock { QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)) };
    // The Insert-key state that init installs; tests flip its held and toggled flags to drive
    // overwrite mode without pressing Insert.
    FixedKeyboardState m_keys;
    FakeDialogService m_dialogs;
};

void TestEditN::filters_data()
{
    // start is assigned before focus, caret places the cursor, typed is sent one key per
    // character, and expected is the whole text afterwards.
    QTest::addColumn<TEditTypes>("type");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("caret"); // -1: the whole text selected
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // Letters, blanks and separators never reach a number, date or time box;
    // '#', '$', '%' and the apostrophe pass the key filter of every type.
    QTest::newRow("date keeps digits and #$%'") << etDate << "en_GB"
                                                << "" << 0 << "1 /-.:#$%'&a2"
                                                << "1#$%'2";
    // The colon, the space and the x are dropped; 1, 2 and # reach the box.
    QTest::newRow("time the same") << etTime << "en_GB"
                                   << "" << 0 << "1:2 #x"
                                   << "12#";
    // The blank, the letter, both separators and & are refused; only the three digits remain.
    QTest::newRow("integer") << etInteger << "en_GB"
                             << "" << 0 << "1 a2.,&3"
                             << "123";
    // The first minus goes in at position 1, between the digits; the second is refused because the
    // text already holds one.
    QTest::newRow("integer minus anywhere, once") << etInteger << "en_GB"
                                                  << "12" << 1 << "--"
                                                  << "1-2";
    // With all of "12" selected, the refused x still takes the selection away, which leaves an
    // empty box.
    QTest::newRow("integer over a selection from the start") << etInteger << "en_GB"
                                                             << "12" << -1 << "x"
                                                             << "";
    // Under en_GB the comma key is stored as the locale's decimal point.
    QTest::newRow("float comma becomes the point") << etFloat << "en_GB"
                                                   << "" << 0 << "1,5"
                                                   << "1.5";
    // Under de_DE the point key is stored as the locale's decimal comma.
    QTest::newRow("float point becomes the comma") << etFloat << "de_DE"
                                                   << "" << 0 << "1.5"
                                                   << "1,5";
    // "1.5" already has its separator, so both the comma and the point are refused; the minus and
    // the 7 are added at the caret, giving "1.5-7".
    QTest::newRow("float one separator") << etFloat << "en_GB"
                                         << "1.5" << 3 << ",.-7"
                                         << "1.5-7";
    QTest::newRow("string takes all") << etString << "en_GB"
                                      << "" << 0 << "a 1/&"
                                      << "a 1/&";
}

void TestEditN::firstCharUpper_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // Capitals follow the start of the text, each space and the opening bracket: n, y and c are
    // raised.
    QTest::newRow("words and brackets") << "" << 0 << "new york (city"
                                        << "New York (City";
    // The test looks at the end of the text, not at the character before the caret.
    QTest::newRow("text ends in a space") << "ab " << 1 << "x"
                                          << "aXb ";
    // Here x goes in right after a space yet stays lower case, because "a b" ends in the letter b.
    QTest::newRow("text ends in a letter") << "a b" << 2 << "x"
                                           << "a xb";
}

void TestEditN::firstCharUpper()
{
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Form f;
    QVERIFY(f.ready());
    // The start text is assigned, not typed, so it keeps its case: the lower-case a of "ab "
    // survives.
    f.a->setFirstCharUpper(true);
    f.a->setText(start);
    f.a->setFocus();
    f.a->setCursorPosition(caret);
    QTest::keyClicks(f.a, typed);
    QCOMPARE(f.a->text(), expected);
}

void TestEditN::filters()
{
    QFETCH(TEditTypes, type);
    QFETCH(QString, locale);
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Form f;
    QVERIFY(f.ready());
    f.a->setLocale(QLocale(locale));
    f.a->setEditType(type);
    f.a->setText(start);
    f.a->setFocus();
    // A caret of -1 selects all of start, so the first typed key acts on the selection rather than
    // at a position.
    if (caret < 0)
        f.a->selectAll();
    else
        f.a->setCursorPosition(caret);
    // keyClicks sends one key event per character, so each character passes the filter against the
    // text as it stands after the earlier ones.
    QTest::keyClicks(f.a, typed);
    QCOMPARE(f.a->text(), expected);
}

void TestEditN::controlKeysInNumberBoxes_data()
{
    QTest::addColumn<TEditTypes>("type");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("expected");
    // Ctrl+V types character 22, which the number filters reject like any other,
    // unless the selection starts at the first character.
    QTest::newRow("integer, caret at end") << etInteger << false << "12";
    QTest::newRow("float, caret at end") << etFloat << false << "12";
    QTest::newRow("date") << etDate << false << "12";
    QTest::newRow("time") << etTime << false << "12";
    // Over a selection starting at the first character, the paste gets through and "77" replaces
    // "12".
    QTest::newRow("integer over selection") << etInteger << true << "77";
    // A string box pastes normally: "12" plus "77" gives "1277".
    QTest::newRow("string pastes") << etString << false << "1277";
}

void TestEditN::controlKeysInNumberBoxes()
{
    QFETCH(TEditTypes, type);
    QFETCH(bool, selectAll);
    QFETCH(QString, expected);
    Form f;
    QVERIFY(f.ready());
    f.a->setEditType(type);
    f.a->setText("12");
    f.a->setFocus();
    QApplication::clipboard()->setText("77");
    if (selectAll)
        f.a->selectAll();
    else
        f.a->end(false);
    QTest::keyClick(f.a, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.a->text(), expected);
}

void TestEditN::lengthLimits()
{
    Form f;
    QVERIFY(f.ready());
    f.a->setEditType(etInteger);
    f.a->setFocus();
    // Right after setEditType and setFocus the integer box still reports QLineEdit's default of
    // 32767; only after keys have been handled does it report the integer limit of 11.
    QCOMPARE(f.a->maxLength(), 32767);
    QTest::keyClicks(f.a, "1-");
    QCOMPARE(f.a->maxLength(), 11);

    f.b->setEditType(etFloat);
    f.c->setEditType(etTime);
    f.b->setFocus();
    // After entry the float box reports 16 and the time box 5.
    QCOMPARE(f.b->maxLength(), 16);
    f.c->setFocus();
    QCOMPARE(f.c->maxLength(), 5);
    // The seconds setting is applied on the next entry, so focus goes to b and back to c before
    // the limit of 8 is read.
    f.c->setTimeSeconds(true);
    f.b->setFocus();
    f.c->setFocus();
    QCOMPARE(f.c->maxLength(), 8);
    f.a->setEditType(etDate);
    f.a->setFocus();
    QCOMPARE(f.a->maxLength(), 10);

    // A limit never cuts what the box already holds.
    f.b->setEditType(etFloat);
    f.b->setMaxLength(32767);
    f.b->setText("12345678901234567890");
    // Entering applies the float limit of 16 to a 20-character text that is already there, and
    // that text must come through untouched.
    f.b->setFocus();
    QCOMPARE(f.b->text(), QString("12345678901234567890"));
}

void TestEditN::escRestoresEntryText()
{
    Form f;
    QVERIFY(f.ready());
    // Esc brings back the text the box held when it gained focus; ValueInteger follows the text,
    // 427 before Esc and 42 after it.
    f.a->setEditType(etInteger);
    f.a->setText("42");
    f.a->setFocus();
    f.a->end(false);
    QTest::keyClicks(f.a, "7");
    QCOMPARE(f.a->ValueInteger(), 427);
    QTest::keyClick(f.a, Qt::Key_Escape);
    QCOMPARE(f.a->text(), QString("42"));
    QCOMPARE(f.a->ValueInteger(), 42);

    // A read-only box must leave its text alone on Esc as well.
    f.b->setText("keep");
    f.b->setReadOnly(true);
    f.b->setFocus();
    QTest::keyClick(f.b, Qt::Key_Escape);
    QCOMPARE(f.b->text(), QString("keep"));
}

void TestEditN::overwriteMode()
{
    Form f;
    QVERIFY(f.ready());
    // The low byte of this number is red, so it reads back as QColor(255, 0, 0); without overwrite
    // a focused box shows blue, QColor(0, 0, 255).
    f.a->setFontColorOnOverWrite(0x000000FF); // red
    f.a->setText("abc");
    f.a->setFocus();
    // IsOverwriteMode is static and reads the installed keyboard state, so flipping the fake
    // switches every box at once.
    m_keys.setToggled(true);
    QVERIFY(TEditN::IsOverwriteMode());

    f.a->setCursorPosition(1);
    QTest::keyClick(f.a, Qt::Key_X, Qt::NoModifier);
    QCOMPARE(f.a->text(), QString("axc"));
    QCOMPARE(f.a->FontColor(), QColor(255, 0, 0));
    f.a->setCursorPosition(0);
    // With the caret at 0, Backspace removes the a: "axc" becomes "xc".
    QTest::keyClick(f.a, Qt::Key_Backspace);
    QCOMPARE(f.a->text(), QString("xc"));
    // At the end there is nothing left to overwrite, so y and z are appended, giving "xcyz".
    f.a->end(false);
    QTest::keyClicks(f.a, "yz");
    QCOMPARE(f.a->text(), QString("xcyz"));

    // Holding Insert down counts as overwrite as well.
    m_keys.setToggled(false);
    // Held alone, with the toggle off: Q replaces the x at position 0, "xcyz" becoming "Qcyz".
    m_keys.setHeld(true);
    f.a->setCursorPosition(0);
    QTest::keyClicks(f.a, "Q");
    QCOMPARE(f.a->text(), QString("Qcyz"));

    // Neither held nor toggled: w is inserted in front, and the text colour returns to blue.
    m_keys.setHeld(false);
    f.a->setCursorPosition(0);
    QTest::keyClicks(f.a, "w");
    QCOMPARE(f.a->text(), QString("wQcyz"));
    QCOMPARE(f.a->FontColor(), QColor(0, 0, 255));
}

void TestEditN::insertKeyTogglesApplicationWide()
{
    // Replaces init's fake with nullptr for this scope, so state is the program's own keyboard
    // state and the key events below drive it.
    ScopedService<KeyboardState> ownState(nullptr);
    KeyboardState *state = KeyboardState::instance();
    Form f;
    QVERIFY(f.ready());
    f.a->setFocus();
    // The starting toggle is read rather than assumed, so each check compares against it or its
    // negation.
    const bool before = state->insertToggled();
    // The keys go to the window rather than to the box, so the toggle is tracked outside any
    // single edit.
    QWindow *win = f.window.windowHandle();
    QTest::keyPress(win, Qt::Key_Insert);
    QVERIFY(state->insertHeld());
    QCOMPARE(state->insertToggled(), !before);
    QTest::keyRelease(win, Qt::Key_Insert);
    QVERIFY(!state->insertHeld());
    QCOMPARE(TEditN::IsOverwriteMode(), !before);
    // Shift+Insert pastes; it does not switch the mode.
    QTest::keyClick(win, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(state->insertToggled(), !before);
    // A second plain Insert brings the toggle back to its starting value.
    QTest::keyClick(win, Qt::Key_Insert);
    QCOMPARE(state->insertToggled(), before);
}

void TestEditN::enterMovesFocus()
{
    Form f;
    QVERIFY(f.ready());
    f.a->setText("one");
    f.b->setReadOnly(true);
    f.a->setFocus();
    // Return moves focus on like Tab and leaves the text as it was.
    QTest::keyClick(f.a, Qt::Key_Return);
    QVERIFY(f.b->hasFocus());
    QCOMPARE(f.a->text(), QString("one"));
    QTest::keyClick(f.b, Qt::Key_Enter); // read-only boxes move on too
    QVERIFY(f.c->hasFocus());

    // With '+' set as the move key, "1+" keeps only the 1 and moves focus from c to the plain
    // edit.
    f.c->setEditKeyByTab('+');
    QTest::keyClicks(f.c, "1+");
    QCOMPARE(f.c->text(), QString("1"));
    QVERIFY(f.plain->hasFocus());
}

void TestEditN::focusColoursAndWidth()
{
    Form f;
    QVERIFY(f.ready());
    const QColor ownText = f.b->palette().color(QPalette::Text);
    QSignalSpy enter(f.b, &TEditN::OnEnter);
    QSignalSpy exit(f.b, &TEditN::OnExit);
    // Unfocused, the box's base is grey 223; on entry it turns white with blue text, and on exit
    // it goes back to grey with black text.
    QCOMPARE(f.b->palette().color(QPalette::Base), QColor(223, 223, 223));
    // setWidthOnFocus widens the box only while it has focus: 300 on entry, and the width it had
    // before on exit.
    f.b->setWidthOnFocus(300);
    const int width = f.b->width();
    f.b->setFocus();
    QCOMPARE(enter.count(), 1);
    QCOMPARE(f.b->palette().color(QPalette::Base), QColor(255, 255, 255));
    QCOMPARE(f.b->FontColor(), QColor(0, 0, 255));
    QCOMPARE(f.b->width(), 300);
    f.c->setFocus();
    QCOMPARE(exit.count(), 1);
    QCOMPARE(f.b->width(), width);
    QCOMPARE(f.b->palette().color(QPalette::Base), QColor(223, 223, 223));
    QCOMPARE(f.b->FontColor(), QColor(0, 0, 0));

    // Until its first exit a box shows the font's own text colour; a read-only box
    // keeps its colours on entry.
    f.a->setReadOnly(true);
    f.a->setFocus();
    QCOMPARE(f.a->FontColor(), ownText);
    QCOMPARE(f.a->palette().color(QPalette::Base), QColor(223, 223, 223));
}

void TestEditN::readOnlyRefusesEveryKey_data()
{
    // Keys and modifiers are stored as int and cast back to Qt::Key and Qt::KeyboardModifiers in
    // the test.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("clicked");
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // Each key is listed twice, once reaching the box through setFocus and once through a mouse
    // click, so both ways in are covered.
    for (bool clicked : { false, true }) {
        const char *how = clicked ? " after a click" : "";
        QTest::addRow("Delete%s", how) << int(Qt::Key_Delete) << none << clicked;
        QTest::addRow("Backspace%s", how) << int(Qt::Key_Backspace) << none << clicked;
        QTest::addRow("Ctrl+X%s", how) << int(Qt::Key_X) << ctrl << clicked;
        QTest::addRow("Ctrl+V%s", how) << int(Qt::Key_V) << ctrl << clicked;
        QTest::addRow("Ctrl+Z%s", how) << int(Qt::Key_Z) << ctrl << clicked;
        QTest::addRow("Shift+Insert%s", how) << int(Qt::Key_Insert) << shift << clicked;
        QTest::addRow("Shift+Delete%s", how) << int(Qt::Key_Delete) << shift << clicked;
        QTest::addRow("letter%s", how) << int(Qt::Key_A) << none << clicked;
        QTest::addRow("digit%s", how) << int(Qt::Key_5) << none << clicked;
    }
}

// The order dialog shows the price in a read-only box; no key may change it.
void TestEditN::readOnlyRefusesEveryKey()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, clicked);
    Form f;
    QVERIFY(f.ready());
    // "999" is on the clipboard, so a paste that got through would show in the text.
    QApplication::clipboard()->setText("999");
    f.a->setEditType(etFloat);
    f.a->setText("12.50");
    f.a->setReadOnly(true);
    if (clicked)
        QTest::mouseClick(f.a, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    else
        f.a->setFocus();
    QVERIFY(f.a->hasFocus());
    // Each key is sent four times: with the caret at 0 and at 2, and each time again over
    // setSelection(1, 2), the two characters "2.", so deleting, pasting and typing all have
    // something to act on.
    for (int caret : { 0, 2 }) {
        f.a->setCursorPosition(caret);
        QTest::keyClick(f.a, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        f.a->setSelection(1, 2);
        QTest::keyClick(f.a, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }
    QCOMPARE(f.a->text(), QString("12.50"));
    // The value is checked as well as the text: "12.50" must still read as 12.5.
    QCOMPARE(f.a->ValueFloat(), 12.5);
}

void TestEditN::readOnlyRefusesContextMenu()
{
    Form f;
    QVERIFY(f.ready());
    QApplication::clipboard()->setText("999");
    f.a->setText("12.50");
    f.a->setReadOnly(true);
    QTest::mouseClick(f.a, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    // "12." is selected, so Cut, Delete and Paste all have a target.
    f.a->setSelection(0, 3);
    // createStandardContextMenu hands the menu to the caller, so unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(f.a->createStandardContextMenu());
    int triggered = 0;
    // Every action of the standard menu is triggered, separators skipped, and the selection is
    // restored after each; triggered > 0 keeps an empty menu from passing.
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        action->trigger();
        ++triggered;
        f.a->setSelection(0, 3);
    }
    QVERIFY(triggered > 0);
    QCOMPARE(f.a->text(), QString("12.50"));
}

void TestEditN::lengthLimitCountsBytes_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("expected");
    // Every case runs through each of the three routes by which the user adds text.
    for (const char *route : { "typed", "pasted", "input method" }) {
        // Limit 4: 中 and 文 take two bytes each, so 字 no longer fits.
        QTest::addRow("%s: two of three characters fit", route) << route << 4 << ""
                                                                << "中文字"
                                                                << "中文";
        // "ab" uses 2 of the 3 bytes; 中 needs two more, so nothing is added.
        QTest::addRow("%s: half a character does not fit", route) << route << 3 << "ab"
                                                                  << "中"
                                                                  << "ab";
        // 中 uses 2 of the 4 bytes; a and b take the last two, and c is dropped.
        QTest::addRow("%s: ASCII after CJK", route) << route << 4 << "中"
                                                    << "abc"
                                                    << "中ab";
    }
}

// The limit counts code-page bytes (two for a CJK character) on every route by
// which the user adds text.
void TestEditN::lengthLimitCountsBytes()
{
    QFETCH(QString, route);
    QFETCH(int, limit);
    QFETCH(QString, before);
    QFETCH(QString, added);
    QFETCH(QString, expected);
    Form f;
    QVERIFY(f.ready());
    // The limit is set before setText, and a text the program assigns is not held to it.
    f.a->setMaxLength(limit);
    f.a->setText(before);
    f.a->setFocus();
    f.a->end(false);
    if (route == "typed") {
        for (QChar c : added) {
            // The character travels in the event's text with Key_unknown as its key, so the box
            // has to judge it by that text alone.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(f.a, &key);
        }
    } else if (route == "pasted") {
        QApplication::clipboard()->setText(added);
        QTest::keyClick(f.a, Qt::Key_V, Qt::ControlModifier);
    } else {
        // A single commit string, the way an input method delivers finished text, with no preedit.
        QInputMethodEvent commit;
        commit.setCommitString(added);
        QApplication::sendEvent(f.a, &commit);
    }
    QCOMPARE(f.a->text(), expected);
    // Deleting from the end and typing again works up to the limit.
    QTest::keyClick(f.a, Qt::Key_Backspace);
    QVERIFY(f.a->text().size() < expected.size());
    // A text the program assigns is never cut.
    f.a->setText("中文字中文字");
    QCOMPARE(f.a->text(), QString("中文字中文字"));
}

void TestEditN::inputMethodTextIsFiltered_data()
{
    QTest::addColumn<TEditTypes>("type");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date refuses a letter") << etDate << "x"
                                           << "";
    // In "1x2/3" the x and the slash are dropped; the digits stay in order.
    QTest::newRow("date keeps the digits") << etDate << "1x2/3"
                                           << "123";
    QTest::newRow("time refuses a colon") << etTime << "12:3"
                                          << "123";
    // The leading minus is kept; the second is refused, as it would be when typed.
    QTest::newRow("integer, second minus") << etInteger << "-1-2"
                                           << "-12";
    QTest::newRow("float refuses a space") << etFloat << "1 5"
                                           << "15";
    QTest::newRow("text takes everything") << etString << "中x 1"
                                           << "中x 1";
}

// An input method's text is typed, so the box's filter sees each character.
void TestEditN::inputMethodTextIsFiltered()
{
    QFETCH(TEditTypes, type);
    QFETCH(QString, commit);
    QFETCH(QString, expected);
    Form f;
    QVERIFY(f.ready());
    f.a->setEditType(type);
    f.a->setFocus();
    // One commit of several characters, each filtered as though it had been typed on its own.
    QInputMethodEvent event;
    event.setCommitString(commit);
    QApplication::sendEvent(f.a, &event);
    QCOMPARE(f.a->text(), expected);
}

// A text that the program assigns shows from its beginning however long it is;
// what the user types keeps the caret behind it.
void TestEditN::assignedTextShowsItsBeginning()
{
    Form f;
    QVERIFY(f.ready());
    // 40 pixels is far narrower than the name, so which part the box shows is a real choice.
    f.a->setFixedWidth(40);
    const QString name = QStringLiteral("中华人民共和国全国人民代表大会常务委员会公报");
    f.a->setText(name);
    // A caret at 0 after setText keeps the beginning of the name in view.
    QCOMPARE(f.a->cursorPosition(), 0);
    f.a->setFocus();
    f.a->end(false);
    QTest::keyClicks(f.a, "ab");
    QCOMPARE(f.a->text(), name + "ab");
    // After typing, the caret sits behind the text: the name's length plus the 2 typed letters.
    QCOMPARE(f.a->cursorPosition(), int(name.size()) + 2);
    // The second text is assigned with focus elsewhere, and its caret again goes to 0.
    f.plain->setFocus();
    f.a->setText("x" + name);
    QCOMPARE(f.a->cursorPosition(), 0);
}

// The type and alignment are reachable by name; maxLength is the box's byte limit,
// not the edit's own character limit.
void TestEditN::propertiesByName()
{
    // A bare box with no form around it is enough for property access.
    TEditN box;
    QVERIFY(box.setProperty("EditType", "etFloat"));
    QCOMPARE(box.EditType(), etFloat);
    // An unknown enum name makes setProperty fail and leaves etFloat in place.
    QVERIFY(!box.setProperty("EditType", "etBogus"));
    QCOMPARE(box.EditType(), etFloat);
    QVERIFY(box.setProperty("EditAlign", "etAlignCenter"));
    QCOMPARE(box.EditAlign(), etAlignCenter);
    // The centre setting becomes a horizontally and vertically centred alignment.
    QCOMPARE(box.alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    QCOMPARE(box.property("EditAlign").value<TEditAlign>(), etAlignCenter);
    QVERIFY(box.setProperty("maxLength", 4));
    QCOMPARE(box.maxLength(), 4);
    // The box's maxLength hides QLineEdit's: the byte limit is 4 while the QLineEdit limit stays
    // at 32767.
    QCOMPARE(box.QLineEdit::maxLength(), 32767);
    // 0 is accepted and reads back as 32767, no byte limit.
    QVERIFY(box.setProperty("maxLength", 0));
    QCOMPARE(box.maxLength(), 32767);
}

// Creates the application object the widgets need and runs every private slot of TestEditN.
QTEST_MAIN(TestEditN)
#include "tst_editn.moc"

// Value tracking on every change of the text and the checks and formatting the
// typed edit box applies when it loses the focus.
#include "controls/EditN.h"
#include "platform/Clock.h"
#include "support/EditForm.h"
#include "support/FakeDialogService.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

namespace {

// Message the tests expect when an integer text lies outside the range. The limits are symmetric,
// so -2147483648 is out of range just like 2147483648.
const QString kRange = "Range Max. : -2147483647 <-> 2147483647";
// Message the tests expect when the text cannot be converted at all, such as two minus signs in an
// integer or a decimal separator the float box's locale does not use.
const QString kConvert
    = "Range Max. :\n - Integer : -2147483647 <-> 2147483647\n - Float   : 5.0e-324 <-> 1.7e+308";
// Day numbered 0. ValueDate and a date box's ValueInteger count whole days from it, so 15/03/2024
// gives 45366 and 01/01/1900 gives 2.
const QDate kDayZero(1899, 12, 30);

// The box under test; the plain edit takes the focus from it.
struct Form : EditForm
{
    Form()
        : EditForm(1)
    {
    }
    // box and other are initialised after the EditForm base has been built, so boxes and plain are
    // already filled when they are read here.
    TEditN *box = boxes[0];
    QLineEdit *other = plain;
    // Gives the box the focus and then takes it away, so the box runs its exit handling (checks,
    // completion, formatting) once. Tests set the text first, because exit works on the text
    // present at that moment.
    void enterAndLeave()
    {
        box->setFocus();
        other->setFocus();
    }
};

} // namespace

class TestEditNValues : public QObject
{
    Q_OBJECT
private slots:
    // Installs the fixed clock for the whole run, so that empty or invalid dates and times fall
    // back to 15/03/2024 10:20:30. cleanupTestCase removes it again.
    void initTestCase() { Clock::setInstance(&m_clock); }
    void cleanupTestCase() { Clock::setInstance(nullptr); }
    // Clears the recorded messages before each row, so shown() lists only what that row produced.
    void init() { m_dialogs.messages.clear(); }

    void change_data();
    void change();
    void minusAloneAndEmptiedText();
    void exitFormat_data();
    void exitFormat();
    void exitAssignsOneStepAtATime();
    void exitFormatWithinLengthLimit_data();
    void exitFormatWithinLengthLimit();
    void dateCheck_data();
    void dateCheck();
    void timeCheck_data();
    void timeCheck();

private:
    // Collects the text of every recorded message in order, so a row checks both the wording and
    // the count. A message shown twice appears twice.
    QStringList shown() const
    {
        QStringList texts;
        for (const auto &m : m_dialogs.messages)
            texts << m.text;
        return texts;
    }

    FixedClock m_clock { QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)) };
    FakeDialogService m_dialogs;
};

// Rows for typing or pasting into a number box: the text that must remain, both values and the
// messages shown. In every row with a message, both values are 0.
void TestEditNValues::change_data()
{
    QTest::addColumn<TEditTypes>("type");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("valueInteger");
    QTest::addColumn<double>("valueFloat");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("int max") << etInteger << "en_GB" << false << "2147483647"
                             << "2147483647" << 2147483647 << 2147483647.0 << QStringList();
    QTest::newRow("int min") << etInteger << "en_GB" << false << "-2147483647"
                             << "-2147483647" << -2147483647 << -2147483647.0 << QStringList();
    // 2147483648 is one past the limit. The text stays as typed, both values become 0 and the
    // range message appears.
    QTest::newRow("int above") << etInteger << "en_GB" << false << "2147483648"
                               << "2147483648" << 0 << 0.0 << QStringList { kRange };
    QTest::newRow("int below") << etInteger << "en_GB" << false << "-2147483648"
                               << "-2147483648" << 0 << 0.0 << QStringList { kRange };
    // A trailing minus is accepted while typing: "12-" reads as -12, and the text keeps its minus
    // at the end until exit moves it.
    QTest::newRow("int trailing minus") << etInteger << "en_GB" << false << "12-"
                                        << "12-" << -12 << -12.0 << QStringList();
    // Pasted text is filtered: letters are dropped, so "a1b2" becomes "12". In the next row a
    // leading plus is removed, so "+5" becomes "5".
    QTest::newRow("int pasted letters") << etInteger << "en_GB" << true << "a1b2"
                                        << "12" << 12 << 12.0 << QStringList();
    QTest::newRow("int pasted plus") << etInteger << "en_GB" << true << "+5"
                                     << "5" << 5 << 5.0 << QStringList();
    QTest::newRow("int two minus signs") << etInteger << "en_GB" << false << "1-2-3"
                                         << "1-2-3" << 0 << 0.0 << QStringList { kConvert };
    // A float box keeps both separator characters when text is pasted, so the comma stays. An
    // en_GB box then cannot convert "2,5".
    QTest::newRow("float foreign separator") << etFloat << "en_GB" << true << "2,5"
                                             << "2,5" << 0 << 0.0 << QStringList { kConvert };
    // ValueInteger takes the integer part toward zero, so -2.75 gives -2.
    QTest::newRow("float negative") << etFloat << "en_GB" << false << "-2.75"
                                    << "-2.75" << -2 << -2.75 << QStringList();
    QTest::newRow("float comma locale") << etFloat << "de_DE" << false << "2,5"
                                        << "2,5" << 2 << 2.5 << QStringList();
    // The clean-up assignment runs the handling once more inside the first run:
    // the message comes from both.
    QTest::newRow("float nested runs") << etFloat << "en_GB" << false << "x1.2.3"
                                       << "1.2.3" << 0 << 0.0 << QStringList { kConvert, kConvert };
    // 1e20 is 2^20·5^20, so its low 32 bits are 2^20·(5^20 mod 4096) = 2^20·1585 = 1661992960. No
    // message is shown; the integer value simply wraps.
    QTest::newRow("float beyond 64 bits")
        << etFloat << "en_GB" << false << "99999999999999999999"
        << "99999999999999999999" << 1661992960 << 1e20 << QStringList();
}

// Sets the locale and type, fills the box by setText or by a real paste, then checks the text,
// both values, the messages and that OnChange fired.
void TestEditNValues::change()
{
    QFETCH(TEditTypes, type);
    QFETCH(QString, locale);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(int, valueInteger);
    QFETCH(double, valueFloat);
    QFETCH(QStringList, messages);
    Form f;
    QVERIFY(f.ready());
    // The locale decides which decimal separator a float box reads, as the en_GB and de_DE rows
    // with "2,5" show.
    f.box->setLocale(QLocale(locale));
    f.box->setEditType(type);
    // The spy is created after the setup calls, so it counts only the changes caused by the input.
    QSignalSpy changes(f.box, &TEditN::OnChange);
    if (paste) {
        f.box->setFocus();
        QApplication::clipboard()->setText(input);
        // Shift+Insert: Ctrl+V types a character the number filter rejects
        QTest::keyClick(f.box, Qt::Key_Insert, Qt::ShiftModifier);
    } else {
        f.box->setText(input);
    }
    QCOMPARE(f.box->text(), text);
    QCOMPARE(f.box->ValueInteger(), valueInteger);
    QCOMPARE(f.box->ValueFloat(), valueFloat);
    QCOMPARE(shown(), messages);
    // The check is at least one rather than exactly one, because the paste and the nested-run rows
    // can fire OnChange more than once.
    QVERIFY(changes.count() >= 1);
}

// Two texts the box handles without converting: a lone minus and an emptied text.
void TestEditNValues::minusAloneAndEmptiedText()
{
    Form f;
    QVERIFY(f.ready());
    f.box->setEditType(etInteger);
    f.box->setText("7");
    QSignalSpy changes(f.box, &TEditN::OnChange);
    // A lone minus fires no OnChange, yet both values drop to 0, so the earlier 7 is lost.
    f.box->setText("-");
    QCOMPARE(changes.count(), 0);
    QCOMPARE(f.box->ValueInteger(), 0);
    QCOMPARE(f.box->ValueFloat(), 0.0);

    f.box->setText("8");
    changes.clear();
    // Emptying the text fires OnChange once, but both values keep the previous 8 and no message is
    // shown.
    f.box->setText("");
    QCOMPARE(changes.count(), 1);
    QCOMPARE(f.box->ValueInteger(), 8);
    QCOMPARE(f.box->ValueFloat(), 8.0);
    QVERIFY(shown().isEmpty());
}

// Rows for exit formatting. The input is set with setText, so no key filter applies, and
// formatting happens when the focus leaves.
void TestEditNValues::exitFormat_data()
{
    QTest::addColumn<TEditTypes>("type");
    QTest::addColumn<TEditAlign>("align");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // Defaults: no capital letter and the en_GB locale, so most rows name only type, alignment,
    // length, precision and texts.
    auto row = [](const char *name, TEditTypes type, TEditAlign align, int length, int precision,
                   const QString &input, const QString &expected, bool upper = false,
                   const QString &locale = "en_GB") {
        QTest::newRow(name) << type << align << length << precision << upper << locale << input
                            << expected;
    };
    row("float 3", etFloat, etAlignNone, 0, 2, "3", "3.00");
    // Decimals beyond the precision are cut off, not rounded.
    row("float cut, no rounding", etFloat, etAlignNone, 0, 2, "3.14159", "3.14");
    row("float 2.5", etFloat, etAlignNone, 0, 2, "2.5", "2.50");
    // An empty float box is first given a 0 and then the two decimals.
    row("float empty", etFloat, etAlignNone, 0, 2, "", "0.00");
    row("float comma locale", etFloat, etAlignNone, 0, 2, "3", "3,00", false, "de_DE");
    // With value alignment, zeros go after the minus. -1.5 first gets its decimals (-1.50, five
    // characters), then three zeros to reach eight.
    row("float zeros after minus", etFloat, etAlignValue, 8, 2, "-1.5", "-0001.50");
    row("float minus to front", etFloat, etAlignNone, 0, 0, "1.5-", "-1.5");
    row("int zeros", etInteger, etAlignValue, 5, 0, "42", "00042");
    row("int zeros and minus", etInteger, etAlignValue, 5, 0, "-42", "-0042");
    row("int minus to front", etInteger, etAlignNone, 0, 0, "12-", "-12");
    // The first minus moves to the front wherever it stands, so "1-2" becomes "-12".
    row("int minus inside", etInteger, etAlignNone, 0, 0, "1-2", "-12");
    row("right", etString, etAlignRight, 6, 0, "abc", "   abc");
    // Right alignment counts each CJK character as two, so "中文" is four wide and needs two blanks
    // to reach six.
    row("right counts CJK bytes", etString, etAlignRight, 6, 0, "中文", "  中文");
    // Text already longer than the length is left as it is.
    row("right, already long", etString, etAlignRight, 6, 0, "abcdefg", "abcdefg");
    row("left", etString, etAlignLeft, 6, 0, "  ab", "ab    ");
    row("left, spaces only", etString, etAlignLeft, 6, 0, "   ", "      ");
    // abcd is six short of ten. Half of six, 3, goes in front, then four blanks go behind, one
    // more than needed, giving 11 characters.
    row("centre even", etString, etAlignCenter, 10, 0, "abcd", "   abcd    ");
    // abc is seven short. Half of seven, 3.5, rounds half to even to 4 in front, then four blanks
    // go behind.
    row("centre odd", etString, etAlignCenter, 10, 0, "abc", "    abc    ");
    // a is one short. Half of one, 0.5, rounds to 0 in front, then two blanks go behind: "a  ".
    row("centre one short", etString, etAlignCenter, 2, 0, "a", "a  ");
    // Value alignment pads only numbers, so a text box keeps "ab" unchanged.
    row("value alignment pads no text", etString, etAlignValue, 6, 0, "ab", "ab");
    row("capital", etString, etAlignNone, 0, 0, "berlin", "Berlin", true);
    row("capital single", etString, etAlignNone, 0, 0, "x", "X", true);
}

// Sets every formatting property, fills the text, then leaves the box. The test expects exactly
// one OnExit and no message.
void TestEditNValues::exitFormat()
{
    QFETCH(TEditTypes, type);
    QFETCH(TEditAlign, align);
    QFETCH(int, length);
    QFETCH(int, precision);
    QFETCH(bool, upper);
    QFETCH(QString, locale);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    Form f;
    QVERIFY(f.ready());
    f.box->setLocale(QLocale(locale));
    f.box->setEditType(type);
    f.box->setEditAlign(align);
    f.box->setEditLengthAlign(length);
    f.box->setEditPrecision(precision);
    f.box->setFirstCharUpper(upper);
    f.box->setText(input);
    // The spy starts after setText, so only the exit is counted.
    QSignalSpy exits(f.box, &TEditN::OnExit);
    f.enterAndLeave();
    QCOMPARE(f.box->text(), expected);
    QCOMPARE(exits.count(), 1);
    QVERIFY(shown().isEmpty());
}

// Exit formatting assigns each step separately, so every intermediate text fires its own OnChange.
void TestEditNValues::exitAssignsOneStepAtATime()
{
    Form f;
    QVERIFY(f.ready());
    f.box->setEditType(etFloat);
    f.box->setEditPrecision(2);
    f.box->setEditAlign(etAlignValue);
    f.box->setEditLengthAlign(8);
    f.box->setText("1.5-");
    QSignalSpy changes(f.box, &TEditN::OnChange);
    f.enterAndLeave();
    // minus to the front, one zero, then three zeros after the minus
    QCOMPARE(f.box->text(), QString("-0001.50"));
    // The five changes are "-1.5", "-1.50", "-01.50", "-001.50" and "-0001.50".
    QCOMPARE(changes.count(), 5);
    QCOMPARE(f.box->ValueFloat(), -1.5);
    // The integer part of -1.5 toward zero is -1.
    QCOMPARE(f.box->ValueInteger(), -1);
}

// Rows where padding or decimals would overrun maxLength. Exit must stop short rather than let the
// limit cut the text.
void TestEditNValues::exitFormatWithinLengthLimit_data()
{
    QTest::addColumn<TEditTypes>("type");
    QTest::addColumn<TEditAlign>("align");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("maxLength"); // 0: the limit the box sets itself
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("value");
    // A float box limits itself to 16 on entry, an integer box to 11 with a minus.
    QTest::newRow("float padded past its limit") << etFloat << etAlignValue << 20 << 0 << 0 << "1.5"
                                                 << "00000000000001.5" << 1.5;
    // With a minus, the integer box limits itself to 11, so padding to fourteen stops at
    // "-0000000005" and the value stays -5.
    QTest::newRow("integer padded past its limit")
        << etInteger << etAlignValue << 14 << 0 << 0 << "-5"
        << "-0000000005" << -5.0;
    // "123.00" would need six characters against a limit of four, so no decimals are added at all,
    // not even a bare "123.".
    QTest::newRow("decimals that do not fit") << etFloat << etAlignNone << 0 << 2 << 4 << "123"
                                              << "123" << 123.0;
    QTest::newRow("missing decimals that do not fit")
        << etFloat << etAlignNone << 0 << 3 << 5 << "12.5"
        << "12.5" << 12.5;
    QTest::newRow("decimals that just fit") << etFloat << etAlignNone << 0 << 3 << 5 << "1.5"
                                            << "1.500" << 1.5;
    // A limit of 6 stops the padding at "-01.50", although the length asks for ten.
    QTest::newRow("padded decimals") << etFloat << etAlignValue << 10 << 2 << 6 << "-1.5"
                                     << "-01.50" << -1.5;
    QTest::newRow("text padded to its limit") << etString << etAlignRight << 6 << 0 << 4 << "ab"
                                              << "  ab" << 0.0;
}

// Formatting on exit never grows the text past the length limit, so that the
// limit can never cut it into another value: the text and the values agree.
void TestEditNValues::exitFormatWithinLengthLimit()
{
    QFETCH(TEditTypes, type);
    QFETCH(TEditAlign, align);
    QFETCH(int, length);
    QFETCH(int, precision);
    QFETCH(int, maxLength);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(double, value);
    Form f;
    QVERIFY(f.ready());
    f.box->setLocale(QLocale("en_GB"));
    f.box->setEditType(type);
    f.box->setEditAlign(align);
    f.box->setEditLengthAlign(length);
    f.box->setEditPrecision(precision);
    // A row value of 0 keeps the limit the box set for itself.
    if (maxLength > 0)
        f.box->setMaxLength(maxLength);
    f.box->setFocus();
    // Typing key by key makes the box apply its key filter and its own length limit, unlike
    // setText.
    QTest::keyClicks(f.box, typed);
    QCOMPARE(f.box->text(), typed);
    f.other->setFocus();
    QCOMPARE(f.box->text(), expected);
    // Exit output must never exceed maxLength, whether the limit came from the row or from the
    // box.
    QVERIFY(f.box->text().size() <= f.box->maxLength());
    if (type != etString) {
        QCOMPARE(f.box->ValueFloat(), value);
        // qint32 truncates the expected value, so 12.5 expects 12 and -1.5 expects -1.
        QCOMPARE(f.box->ValueInteger(), qint32(value));
    }
    QVERIFY(shown().isEmpty());
}

// Date exit rows. Valid rows expect the completed text; invalid rows keep exactly what was typed.
void TestEditNValues::dateCheck_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("valid");
    // Today is 15/03/2024.
    QTest::newRow("empty is today") << QChar('/') << ""
                                    << "15/03/2024" << true;
    QTest::newRow("one digit") << QChar('/') << "5"
                               << "05/03/2024" << true;
    // "153" reads as day 15 and month 3, with the year taken from today.
    QTest::newRow("three digits") << QChar('/') << "153"
                                  << "15/03/2024" << true;
    QTest::newRow("six digits") << QChar('/') << "150324"
                                << "15/03/2024" << true;
    // Three year digits replace the end of the current year, so "024" gives 2024.
    QTest::newRow("seven digits") << QChar('/') << "1503024"
                                  << "15/03/2024" << true;
    QTest::newRow("eight digits") << QChar('/') << "01122025"
                                  << "01/12/2025" << true;
    // Digits after the eighth are ignored, leaving 29/02/2024, which is valid because 2024 is a
    // leap year.
    QTest::newRow("ten digits") << QChar('/') << "2902202499"
                                << "29/02/2024" << true;
    QTest::newRow("already complete") << QChar('/') << "15/03/2024"
                                      << "15/03/2024" << true;
    QTest::newRow("other separator") << QChar('.') << "5"
                                     << "05.03.2024" << true;
    // Here the box keeps "3102" rather than the completed "31/02/2024", and shows "Date
    // incorrect".
    QTest::newRow("no 31 February") << QChar('/') << "3102"
                                    << "3102" << false;
    QTest::newRow("no 29 February 2023") << QChar('/') << "29022023"
                                         << "29022023" << false;
    QTest::newRow("month 13") << QChar('/') << "0113"
                              << "0113" << false;
    QTest::newRow("eleven digits") << QChar('/') << "12345678901"
                                   << "12345678901" << false;
}

void TestEditNValues::dateCheck()
{
    QFETCH(QChar, separator);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(bool, valid);
    Form f;
    QVERIFY(f.ready());
    f.box->setEditType(etDate);
    f.box->setDateSepChar(separator);
    f.box->setText(input);
    f.enterAndLeave();
    QCOMPARE(f.box->text(), expected);
    // For invalid rows the value falls back to today, so ValueDate is 45366 even though the text
    // stays as typed.
    const QDate date = valid
        ? QDate::fromString(QString(expected).replace(separator, '/'), "dd/MM/yyyy")
        : m_clock.today();
    QVERIFY(date.isValid());
    // ValueDate is a whole day count from kDayZero. ValueFloat repeats it and ValueInteger holds
    // the same count.
    QCOMPARE(f.box->ValueDate(), double(kDayZero.daysTo(date)));
    QCOMPARE(f.box->ValueFloat(), f.box->ValueDate());
    QCOMPARE(f.box->ValueInteger(), int(kDayZero.daysTo(date)));
    QCOMPARE(shown(), valid ? QStringList() : QStringList { "Date incorrect" });
}

// Time exit rows. Unlike dates, an invalid time has its text replaced by the clock time.
void TestEditNValues::timeCheck_data()
{
    QTest::addColumn<bool>("seconds");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("valid");
    // The clock stands at 10:20:30.
    QTest::newRow("s: one digit") << true << "9"
                                  << "09:00:00" << true;
    // "153" reads as hour 15 and minute 3.
    QTest::newRow("s: three digits") << true << "153"
                                     << "15:03:00" << true;
    QTest::newRow("s: five digits") << true << "15304"
                                    << "15:30:04" << true;
    QTest::newRow("s: eight digits") << true << "12345678"
                                     << "12:34:56" << true;
    QTest::newRow("s: empty is now") << true << ""
                                     << "10:20:30" << true;
    // "930" reads as hour 93, which is no time. The text becomes 10:20:30 and "Time incorrect" is
    // shown.
    QTest::newRow("s: hour 93") << true << "930"
                                << "10:20:30" << false;
    QTest::newRow("s: hour 24") << true << "2400"
                                << "10:20:30" << false;
    QTest::newRow("s: nine digits") << true << "123456789"
                                    << "10:20:30" << false;
    QTest::newRow("hm: four digits") << false << "1530"
                                     << "15:30" << true;
    // Without seconds, a fifth digit is ignored.
    QTest::newRow("hm: five digits") << false << "15304"
                                     << "15:30" << true;
    QTest::newRow("hm: one digit") << false << "6"
                                   << "06:00" << true;
    QTest::newRow("hm: empty is now") << false << ""
                                      << "10:20" << true;
    QTest::newRow("hm: minute 60") << false << "1060"
                                   << "10:20" << false;
    QTest::newRow("hm: six digits") << false << "123456"
                                    << "10:20" << false;
}

void TestEditNValues::timeCheck()
{
    QFETCH(bool, seconds);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(bool, valid);
    Form f;
    QVERIFY(f.ready());
    f.box->setEditType(etTime);
    f.box->setTimeSepChar(':');
    f.box->setTimeSeconds(seconds);
    // A preset integer value shows that a time box's exit leaves ValueInteger alone: it stays 77
    // in every row.
    f.box->setValueInteger(77);
    f.box->setText(input);
    f.enterAndLeave();
    QCOMPARE(f.box->text(), expected);
    const QTime time
        = valid ? QTime::fromString(expected, seconds ? "HH:mm:ss" : "HH:mm") : QTime(10, 20, 30);
    QVERIFY(time.isValid());
    // ValueTime is the fraction of a day. 10:20:30 is 37230 seconds, and 37230/86400 ≈ 0.4309.
    QCOMPARE(f.box->ValueTime(), QTime(0, 0).secsTo(time) / 86400.0);
    QCOMPARE(f.box->ValueFloat(), f.box->ValueTime());
    QCOMPARE(f.box->ValueInteger(), 77);
    QCOMPARE(shown(), valid ? QStringList() : QStringList { "Time incorrect" });
}

// QTEST_MAIN creates a QApplication, which the widgets, focus changes and clipboard need.
QTEST_MAIN(TestEditNValues)
#include "tst_editn_values.moc"

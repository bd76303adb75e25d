// The text rules of the typed edit box on their own, without a box or a window:
// key filters, value tracking, exit formatting, date and time completion and the
// byte limit.
#include "controls/EditRules.h"

#include <QTest>

using namespace EditRules;

namespace {

// filterKey returns Refused for a key it drops. Wrapping it in a QChar lets rows compare it like
// any other key.
const QChar kRefused(Refused);

} // namespace

// Each slot calls one EditRules function directly with plain values. Rules that need today or now
// receive them as arguments instead of reading a clock.
class TestEditRules : public QObject
{
    Q_OBJECT
private slots:
    void separators_data();
    void separators();
    void filterKey_data();
    void filterKey();
    void numberChars_data();
    void numberChars();
    void minusToFront_data();
    void minusToFront();
    void readValue_data();
    void readValue();
    void firstCharUpper_data();
    void firstCharUpper();
    void alignSteps_data();
    void alignSteps();
    void numberSteps_data();
    void numberSteps();
    void dayValues_data();
    void dayValues();
    void completeDate_data();
    void completeDate();
    void completeTime_data();
    void completeTime();
    void limitEdit_data();
    void limitEdit();
};

// separatorOf returns the first character of a format that is neither a letter, a blank nor a
// quote, and otherwise the fallback passed in.
void TestEditRules::separators_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("day first") << "dd/MM/yyyy" << QChar('/');
    QTest::newRow("dots") << "d.M.yy" << QChar('.');
    QTest::newRow("year first") << "yyyy-MM-dd" << QChar('-');
    QTest::newRow("time") << "HH:mm:ss" << QChar(':');
    // Blanks, quotes and letters (CJK ones too) are no separators.
    QTest::newRow("quoted letters") << "h 'h' mm" << QChar('#');
    // CJK unit characters count as letters, so this format has no separator and yields the
    // fallback.
    QTest::newRow("CJK units") << "yyyy年M月d日" << QChar('#');
}

void TestEditRules::separators()
{
    QFETCH(QString, format);
    QFETCH(QChar, separator);
    // '#' is the fallback because no row's format contains it, so getting '#' back means no
    // separator was found.
    QCOMPARE(separatorOf(format, u'#'), separator);
    // decimalOf returns the locale's decimal separator: a point for en_GB, a comma for de_DE.
    QCOMPARE(decimalOf(QLocale("en_GB")), QChar('.'));
    QCOMPARE(decimalOf(QLocale("de_DE")), QChar(','));
}

// Each row gives a context and the key that must come back: the key itself, another character or
// Refused, plus whether a sign limit is requested.
void TestEditRules::filterKey_data()
{
    QTest::addColumn<TEditTypes>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<QChar>("expected");
    QTest::addColumn<bool>("signLimit");

    // Defaults: no sign limit, en_GB, no selection (start -1) and no capital letter.
    auto row = [](const char *name, TEditTypes type, const QString &text, QChar key, QChar expected,
                   bool signLimit = false, const QString &locale = "en_GB",
                   const QString &selected = {}, int start = -1, bool upper = false) {
        QTest::newRow(name) << type << text << selected << start << upper << locale << key
                            << expected << signLimit;
    };
    row("text takes anything", etString, "", QChar('a'), QChar('a'));
    // With firstCharUpper on, the first key of an empty text becomes a capital.
    row("text, capital first", etString, "", QChar('n'), QChar('N'), false, "en_GB", {}, -1, true);
    // A key typed after any character in firstCharUpList (set below to blank and open bracket) is
    // capitalised too.
    row("text, capital after a blank", etString, "new ", QChar('y'), QChar('Y'), false, "en_GB", {},
        -1, true);
    row("text, capital after a bracket", etString, "a (", QChar('c'), QChar('C'), false, "en_GB",
        {}, -1, true);
    // Inside a word the letter stays as typed.
    row("text, none inside a word", etString, "ne", QChar('w'), QChar('w'), false, "en_GB", {}, -1,
        true);
    // Replacing the whole text from position 0 makes the key the new first character, so it is
    // capitalised.
    row("text, capital over the whole text", etString, "ab", QChar('x'), QChar('X'), false, "en_GB",
        "ab", 0, true);
    row("integer digit", etInteger, "12", QChar('3'), QChar('3'));
    row("integer letter", etInteger, "12", QChar('a'), kRefused);
    row("integer point", etInteger, "12", QChar('.'), kRefused);
    // In integer rows a sign limit is requested whenever the key or the text holds a minus, even
    // when the key itself is refused.
    row("integer minus", etInteger, "12", QChar('-'), QChar('-'), true);
    row("integer second minus", etInteger, "-12", QChar('-'), kRefused, true);
    row("integer digit after a minus", etInteger, "-1", QChar('2'), QChar('2'), true);
    // When the selection starts at 0, the key passes unfiltered, even a letter. A selection
    // starting at 1 is filtered as usual.
    row("integer over a selection from the start", etInteger, "12", QChar('x'), QChar('x'), false,
        "en_GB", "12", 0);
    row("integer over a later selection", etInteger, "12", QChar('x'), kRefused, false, "en_GB",
        "2", 1);
    // Either separator key becomes the locale's decimal separator: '.' for en_GB, ',' for de_DE.
    row("float comma becomes the point", etFloat, "1", QChar(','), QChar('.'));
    row("float point becomes the comma", etFloat, "1", QChar('.'), QChar(','), false, "de_DE");
    // Once the text holds a separator, a second one of either kind is refused.
    row("float second separator", etFloat, "1.5", QChar(','), kRefused);
    row("float second minus", etFloat, "-1", QChar('-'), kRefused);
    row("float letter", etFloat, "1", QChar('e'), kRefused);
    // Floats refuse letters such as 'e', yet pass '#'.
    row("float hash", etFloat, "1", QChar('#'), QChar('#'));
    row("date digit", etDate, "1", QChar('5'), QChar('5'));
    // Date boxes refuse the separator key and time boxes refuse the colon. Completion inserts the
    // separators later.
    row("date slash", etDate, "1", QChar('/'), kRefused);
    row("date apostrophe", etDate, "1", QChar('\''), QChar('\''));
    // Backspace (8) passes a date box unchanged.
    row("date backspace", etDate, "1", QChar(8), QChar(8));
    row("time colon", etTime, "1", QChar(':'), kRefused);
    row("time percent", etTime, "1", QChar('%'), QChar('%'));
}

void TestEditRules::filterKey()
{
    QFETCH(TEditTypes, type);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QFETCH(int, selectionStart);
    QFETCH(bool, upper);
    QFETCH(QString, locale);
    QFETCH(QChar, key);
    QFETCH(QChar, expected);
    QFETCH(bool, signLimit);
    KeyContext context;
    context.type = type;
    context.text = text;
    context.selected = selected;
    context.selectionStart = selectionStart;
    context.firstCharUpper = upper;
    // The characters after which a letter becomes a capital.
    context.firstCharUpList = QStringLiteral(" (");
    context.locale = QLocale(locale);
    const FilteredKey filtered = EditRules::filterKey(key.unicode(), context);
    QCOMPARE(QChar(filtered.key), expected);
    QCOMPARE(filtered.wantsSignLimit, signLimit);
}

// Rows for numberChars, which keeps the characters a number may hold, and for withoutFirstStray,
// which removes one stray plus per call.
void TestEditRules::numberChars_data()
{
    QTest::addColumn<TEditTypes>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QStringList>("strays"); // each text after dropping one stray
    QTest::newRow("integer letters") << etInteger << "a1b2"
                                     << "12" << QStringList();
    // Integers drop both separators, so "1.5,2" becomes "152".
    QTest::newRow("integer separators") << etInteger << "1.5,2"
                                        << "152" << QStringList();
    // A plus survives numberChars but counts as a stray, which one call removes.
    QTest::newRow("integer plus") << etInteger << "+5"
                                  << "+5" << QStringList { "5" };
    // Two pluses take two calls: "+1+2", then "1+2", then "12".
    QTest::newRow("integer plus twice") << etInteger << "+1+2"
                                        << "+1+2" << QStringList { "1+2", "12" };
    QTest::newRow("float keeps both separators") << etFloat << "x1.2,3"
                                                 << "1.2,3" << QStringList();
    // The trailing blank is dropped. The plus before the minus is the stray, leaving "-1".
    QTest::newRow("float plus before a minus") << etFloat << "+-1 "
                                               << "+-1" << QStringList { "-1" };
}

void TestEditRules::numberChars()
{
    QFETCH(TEditTypes, type);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QFETCH(QStringList, strays);
    QCOMPARE(EditRules::numberChars(text, type), kept);
    QStringList steps;
    // Calls withoutFirstStray until a call returns its input unchanged, recording each new text. A
    // text without a stray yields an empty list.
    for (QString t = kept, next = withoutFirstStray(t); next != t;
         t = next, next = withoutFirstStray(t))
        steps << next;
    QCOMPARE(steps, strays);
}

void TestEditRules::minusToFront_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trailing") << "12-"
                              << "-12";
    QTest::newRow("inside") << "1-2"
                            << "-12";
    QTest::newRow("already first") << "-12"
                                   << "-12";
    QTest::newRow("none") << "12"
                          << "12";
    // Only the first minus moves, so "1-2-3" becomes "-12-3" and keeps its second minus.
    QTest::newRow("only the first moves") << "1-2-3"
                                          << "-12-3";
}

void TestEditRules::minusToFront()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(EditRules::minusToFront(text), expected);
}

// Each row gives the status, the integer part and the double that readValue must produce. Every
// failing row expects 0 and 0.0.
void TestEditRules::readValue_data()
{
    QTest::addColumn<TEditTypes>("type");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("integer");
    QTest::addColumn<double>("real");
    // Statuses are compared as plain ints.
    const int ok = NumberValue::Ok, range = NumberValue::OutOfRange, nan = NumberValue::NotANumber;
    const QChar point('.'), comma(',');
    QTest::newRow("int max") << etInteger << point << "2147483647" << ok << 2147483647
                             << 2147483647.0;
    QTest::newRow("int min") << etInteger << point << "-2147483647" << ok << -2147483647
                             << -2147483647.0;
    // The integer range is ±2147483647, so -2147483648 is out of range just like 2147483648.
    QTest::newRow("int above") << etInteger << point << "2147483648" << range << 0 << 0.0;
    QTest::newRow("int below") << etInteger << point << "-2147483648" << range << 0 << 0.0;
    // An integer text may hold one minus anywhere and then reads as negative. Two minus signs are
    // not a number.
    QTest::newRow("int trailing minus") << etInteger << point << "12-" << ok << -12 << -12.0;
    QTest::newRow("int minus inside") << etInteger << point << "1-2" << ok << -12 << -12.0;
    QTest::newRow("int two minus signs") << etInteger << point << "1-2-3" << nan << 0 << 0.0;
    // Integer reading accepts no separator at all.
    QTest::newRow("int reads no separator") << etInteger << point << "1.5" << nan << 0 << 0.0;
    QTest::newRow("int minus alone") << etInteger << point << "-" << nan << 0 << 0.0;
    QTest::newRow("float negative") << etFloat << point << "-2.75" << ok << -2 << -2.75;
    QTest::newRow("float comma locale") << etFloat << comma << "2,5" << ok << 2 << 2.5;
    // Only the decimal passed in is read. With '.', the comma in "2,5" makes it no number.
    QTest::newRow("float foreign separator") << etFloat << point << "2,5" << nan << 0 << 0.0;
    QTest::newRow("float two separators") << etFloat << point << "1.2.3" << nan << 0 << 0.0;
    // A separator at either end is accepted, but a lone separator is not.
    QTest::newRow("float leading separator") << etFloat << point << ".5" << ok << 0 << 0.5;
    QTest::newRow("float trailing separator") << etFloat << point << "5." << ok << 5 << 5.0;
    QTest::newRow("float minus and separator") << etFloat << point << "-.5" << ok << 0 << -0.5;
    QTest::newRow("float separator alone") << etFloat << point << "." << nan << 0 << 0.0;
    // The integer value is the low 32 bits of the integer part.
    QTest::newRow("float beyond 32 bits")
        << etFloat << point << "4294967297.5" << ok << 1 << 4294967297.5;
    // -2147483649 + 2^32 = 2147483647, so the low bits wrap to the largest positive value. A float
    // gets no range error.
    QTest::newRow("float below -2^31")
        << etFloat << point << "-2147483649" << ok << 2147483647 << -2147483649.0;
    // 1e20 = 2^20·5^20, so its low 32 bits are 2^20·1585 = 1661992960.
    QTest::newRow("float beyond 64 bits")
        << etFloat << point << "99999999999999999999" << ok << 1661992960 << 1e20;
    // A 1 followed by 400 zeros is beyond the double range, so the text counts as no number.
    QTest::newRow("float beyond double")
        << etFloat << point << "1" + QString(400, '0') << nan << 0 << 0.0;
}

void TestEditRules::readValue()
{
    QFETCH(TEditTypes, type);
    QFETCH(QChar, decimal);
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(int, integer);
    QFETCH(double, real);
    const NumberValue value = EditRules::readValue(text, type, decimal);
    QCOMPARE(int(value.status), status);
    QCOMPARE(value.integer, integer);
    QCOMPARE(value.real, real);
}

// withFirstCharUpper applies the locale's upper-case rule to the first character only.
void TestEditRules::firstCharUpper_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("word") << "en_GB"
                          << "berlin"
                          << "Berlin";
    QTest::newRow("single") << "en_GB"
                            << "x"
                            << "X";
    QTest::newRow("accented") << "fr_FR"
                              << "élan"
                              << "Élan";
    // The Turkish rule maps i to a dotted capital İ rather than I.
    QTest::newRow("the locale's own rule") << "tr_TR"
                                           << "izmir"
                                           << "İzmir";
    QTest::newRow("CJK stays") << "zh_CN"
                               << "中文"
                               << "中文";
}

void TestEditRules::firstCharUpper()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(withFirstCharUpper(text, QLocale(locale)), expected);
}

// Each step of alignSteps adds or removes one character. A limit of 0 means no limit.
void TestEditRules::alignSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TEditAlign>("align");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("right") << "abc" << etAlignRight << 6 << 0
                           << QStringList { " abc", "  abc", "   abc" };
    QTest::newRow("right counts CJK bytes")
        << "中文" << etAlignRight << 6 << 0 << QStringList { " 中文", "  中文" };
    QTest::newRow("right, already long") << "abcdefg" << etAlignRight << 6 << 0 << QStringList();
    QTest::newRow("right up to the limit")
        << "ab" << etAlignRight << 6 << 4 << QStringList { " ab", "  ab" };
    // Left alignment first removes the leading blanks one at a time, then appends blanks up to the
    // length.
    QTest::newRow("left drops the leading blanks first")
        << "  ab" << etAlignLeft << 6 << 0
        << QStringList { " ab", "ab", "ab ", "ab  ", "ab   ", "ab    " };
    // All three blanks go, down to an empty text, and then six are appended.
    QTest::newRow("left, blanks only")
        << "   " << etAlignLeft << 6 << 0
        << QStringList { "  ", " ", "", " ", "  ", "   ", "    ", "     ", "      " };
    // Text already at or past the length gets no step, so its leading blanks stay.
    QTest::newRow("left, already long keeps its blanks")
        << "   abcdef" << etAlignLeft << 6 << 0 << QStringList();
    // Half the missing room in front, rounded half to even; one more behind than fills.
    QTest::newRow("centre, six missing") << "abcd" << etAlignCenter << 10 << 0
                                         << QStringList { " abcd", "  abcd", "   abcd", "   abcd ",
                                                "   abcd  ", "   abcd   ", "   abcd    " };
    // Seven missing: 3.5 rounds half to even to 4 in front, then four behind.
    QTest::newRow("centre, seven missing")
        << "abc" << etAlignCenter << 10 << 0
        << QStringList { " abc", "  abc", "   abc", "    abc", "    abc ", "    abc  ",
               "    abc   ", "    abc    " };
    // Five missing: 2.5 rounds half to even to 2 in front, then four behind.
    QTest::newRow("centre, five missing")
        << "a" << etAlignCenter << 6 << 0
        << QStringList { " a", "  a", "  a ", "  a  ", "  a   ", "  a    " };
    // One missing: 0.5 rounds to 0 in front, then two behind.
    QTest::newRow("centre, one missing")
        << "a" << etAlignCenter << 2 << 0 << QStringList { "a ", "a  " };
    // A limit of 4 stops centring after the two blanks in front, before any go behind.
    QTest::newRow("centre up to the limit")
        << "ab" << etAlignCenter << 6 << 4 << QStringList { " ab", "  ab" };
    QTest::newRow("no alignment") << "ab" << etAlignNone << 6 << 0 << QStringList();
    QTest::newRow("value alignment pads no text")
        << "ab" << etAlignValue << 6 << 0 << QStringList();
    // An empty text and a zero length give no steps.
    QTest::newRow("empty text") << "" << etAlignRight << 6 << 0 << QStringList();
    QTest::newRow("no length") << "ab" << etAlignRight << 0 << 0 << QStringList();
}

void TestEditRules::alignSteps()
{
    QFETCH(QString, text);
    QFETCH(TEditAlign, align);
    QFETCH(int, length);
    QFETCH(int, limit);
    QFETCH(QStringList, steps);
    QCOMPARE(EditRules::alignSteps(text, align, length, limit), steps);
}

// integerPadSteps, decimalSteps and floatPadSteps each return one text per added character. A
// limit of 0 means no limit.
void TestEditRules::numberSteps_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length"); // the precision for "decimals"
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("steps");
    const QChar point('.'), comma(',');
    QTest::newRow("integer zeros")
        << "integer"
        << "42" << 5 << point << 0 << QStringList { "042", "0042", "00042" };
    // The box takes the minus to the front afterwards: -0042.
    QTest::newRow("integer zeros before a minus")
        << "integer"
        << "-42" << 5 << point << 0 << QStringList { "0-42", "00-42" };
    QTest::newRow("integer long enough") << "integer"
                                         << "12345" << 5 << point << 0 << QStringList();
    // A limit of 11 stops padding at "000000000-5", eleven characters, although the length asks
    // for 14.
    QTest::newRow("integer zeros up to the limit")
        << "integer"
        << "-5" << 14 << point << 11
        << QStringList { "0-5", "00-5", "000-5", "0000-5", "00000-5", "000000-5", "0000000-5",
               "00000000-5", "000000000-5" };
    QTest::newRow("decimals added")
        << "decimals"
        << "3" << 2 << point << 0 << QStringList { "3.", "3.0", "3.00" };
    QTest::newRow("decimals in the locale's separator")
        << "decimals"
        << "3" << 2 << comma << 0 << QStringList { "3,", "3,0", "3,00" };
    QTest::newRow("decimals cut, not rounded")
        << "decimals"
        << "3.14159" << 2 << point << 0 << QStringList { "3.14" };
    QTest::newRow("decimals completed") << "decimals"
                                        << "2.5" << 2 << point << 0 << QStringList { "2.50" };
    // An empty text first becomes "0", then gets the separator and the decimals.
    QTest::newRow("decimals of nothing")
        << "decimals"
        << "" << 2 << point << 0 << QStringList { "0", "0.", "0.0", "0.00" };
    // "123.00" needs six characters against a limit of four, so no step is made, not even a
    // partial one.
    QTest::newRow("decimals that do not fit") << "decimals"
                                              << "123" << 2 << point << 4 << QStringList();
    // "12.500" needs six characters against a limit of five, so the one existing decimal is left
    // alone.
    QTest::newRow("missing decimals that do not fit") << "decimals"
                                                      << "12.5" << 3 << point << 5 << QStringList();
    QTest::newRow("decimals that just fit")
        << "decimals"
        << "1.5" << 3 << point << 5 << QStringList { "1.50", "1.500" };
    // Cutting to three decimals shortens the text, so one step, "1.234", fits within the limit.
    QTest::newRow("decimals cut within the limit")
        << "decimals"
        << "1.23456" << 3 << point << 5 << QStringList { "1.234" };
    // Precision 0 leaves the text untouched.
    QTest::newRow("no decimals") << "decimals"
                                 << "1.5" << 0 << point << 0 << QStringList();
    // A comma is not the separator passed in, so decimals are appended after "2,5" as if it had
    // none.
    QTest::newRow("decimals after a foreign separator")
        << "decimals"
        << "2,5" << 2 << point << 0 << QStringList { "2,5.", "2,5.0", "2,5.00" };
    // floatPadSteps inserts the zeros after the minus.
    QTest::newRow("float zeros after the minus")
        << "float"
        << "-1.50" << 8 << point << 0 << QStringList { "-01.50", "-001.50", "-0001.50" };
    // A limit of 6 allows one zero only.
    QTest::newRow("float zeros up to the limit")
        << "float"
        << "-1.50" << 10 << point << 6 << QStringList { "-01.50" };
    QTest::newRow("float long enough") << "float"
                                       << "12345" << 3 << point << 0 << QStringList();
}

// Dispatches by rule name. Any rule other than "integer" or "decimals" runs floatPadSteps.
void TestEditRules::numberSteps()
{
    QFETCH(QString, rule);
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QChar, decimal);
    QFETCH(int, limit);
    QFETCH(QStringList, steps);
    QStringList got;
    if (rule == "integer")
        got = integerPadSteps(text, length, limit);
    else if (rule == "decimals")
        got = decimalSteps(text, length, decimal, limit);
    else
        got = floatPadSteps(text, length, limit);
    QCOMPARE(got, steps);
}

// dayNumber counts days from 30/12/1899, and dayFraction gives the time of day as a share of 86400
// seconds.
void TestEditRules::dayValues_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<qint64>("day");
    QTest::addColumn<double>("fraction");
    QTest::newRow("day zero") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << qint64(0) << 0.0;
    // 01/01/1900 is two days after day zero, and noon is 0.5.
    QTest::newRow("new year 1900, noon")
        << QDateTime(QDate(1900, 1, 1), QTime(12, 0)) << qint64(2) << 0.5;
    // Six hours and half a second is 21600.5 s. The milliseconds count in the fraction.
    QTest::newRow("2024, six hours and a half second") << QDateTime(QDate(2024, 3, 15),
        QTime(6, 0, 0, 500)) << qint64(45366) << (6 * 3600 + 0.5) / 86400.0;
    // A day before day zero is negative, but the fraction still runs from that day's midnight:
    // 18:00 gives 0.75.
    QTest::newRow("before day zero")
        << QDateTime(QDate(1899, 12, 29), QTime(18, 0)) << qint64(-1) << 0.75;
}

void TestEditRules::dayValues()
{
    QFETCH(QDateTime, at);
    QFETCH(qint64, day);
    QFETCH(double, fraction);
    QCOMPARE(dayNumber(at.date()), day);
    QCOMPARE(dayFraction(at.time()), fraction);
}

// Typed digits are completed from today. An invalid QDate marks text that gives no date.
void TestEditRules::completeDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: no date
    const QChar slash('/');
    // Today is 15/03/2024.
    QTest::newRow("nothing is today") << "" << slash << "15/03/2024" << QDate(2024, 3, 15);
    // One digit is the day, padded with a zero. Month and year come from today.
    QTest::newRow("one digit") << "5" << slash << "05/03/2024" << QDate(2024, 3, 5);
    QTest::newRow("day") << "28" << slash << "28/03/2024" << QDate(2024, 3, 28);
    // Three digits: two for the day and one for the month, so "153" gives 15/03.
    QTest::newRow("three digits") << "153" << slash << "15/03/2024" << QDate(2024, 3, 15);
    QTest::newRow("day and month") << "0112" << slash << "01/12/2024" << QDate(2024, 12, 1);
    // Year digits replace the end of today's year: "5" gives 2025, "99" gives 2099 and "024" gives
    // 2024.
    QTest::newRow("one digit of the year")
        << "15035" << slash << "15/03/2025" << QDate(2025, 3, 15);
    QTest::newRow("two digits of the year")
        << "150399" << slash << "15/03/2099" << QDate(2099, 3, 15);
    QTest::newRow("three digits of the year")
        << "1503024" << slash << "15/03/2024" << QDate(2024, 3, 15);
    QTest::newRow("eight digits") << "01122025" << slash << "01/12/2025" << QDate(2025, 12, 1);
    // Digits after the eighth are ignored.
    QTest::newRow("nine digits") << "150320241" << slash << "15/03/2024" << QDate(2024, 3, 15);
    QTest::newRow("ten digits") << "2902202499" << slash << "29/02/2024" << QDate(2024, 2, 29);
    QTest::newRow("already complete")
        << "15/03/2024" << slash << "15/03/2024" << QDate(2024, 3, 15);
    // Non-digits are dropped before the digits are read.
    QTest::newRow("other characters dropped")
        << "1a5-0 3" << slash << "15/03/2024" << QDate(2024, 3, 15);
    QTest::newRow("other separator") << "5" << QChar('.') << "05.03.2024" << QDate(2024, 3, 5);
    // The completed text is still built for an invalid date. The box test shows the box then keeps
    // the typed text instead.
    QTest::newRow("no 31 February") << "3102" << slash << "31/02/2024" << QDate();
    QTest::newRow("no 29 February 2023") << "29022023" << slash << "29/02/2023" << QDate();
    QTest::newRow("month 13") << "0113" << slash << "01/13/2024" << QDate();
    QTest::newRow("day 0") << "00032024" << slash << "00/03/2024" << QDate();
    QTest::newRow("year 0") << "01010000" << slash << "01/01/0000" << QDate();
    // The separator is inserted as given even when it is a digit, giving "0110112024", which reads
    // as no date.
    QTest::newRow("a digit for the separator") << "0101" << QChar('1') << "0110112024" << QDate();
    // Eleven digits are too many: the text comes back as typed, with no date.
    QTest::newRow("eleven digits") << "12345678901" << slash << "12345678901" << QDate();
}

void TestEditRules::completeDate()
{
    QFETCH(QString, typed);
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const CompletedDate done = EditRules::completeDate(typed, separator, QDate(2024, 3, 15));
    QCOMPARE(done.text, text);
    QCOMPARE(done.date, date);
}

// seconds counts from midnight, and -1 marks no time.
void TestEditRules::completeTime_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("withSeconds");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds"); // -1: no time
    const QChar colon(':');
    // The clock stands at 10:20:30.
    QTest::newRow("s: nothing is now") << "" << true << colon << "10:20:30" << 37230;
    QTest::newRow("s: one digit") << "9" << true << colon << "09:00:00" << 32400;
    QTest::newRow("s: two digits") << "12" << true << colon << "12:00:00" << 43200;
    // Three digits: two for the hour and one for the minute, so 15:03 is 15·3600 + 180 = 54180.
    QTest::newRow("s: three digits") << "153" << true << colon << "15:03:00" << 54180;
    QTest::newRow("s: four digits") << "1530" << true << colon << "15:30:00" << 55800;
    QTest::newRow("s: five digits") << "15304" << true << colon << "15:30:04" << 55804;
    // With seconds, a seventh digit is ignored.
    QTest::newRow("s: seven digits") << "1234567" << true << colon << "12:34:56" << 45296;
    QTest::newRow("s: eight digits") << "12345678" << true << colon << "12:34:56" << 45296;
    QTest::newRow("s: last second") << "235959" << true << colon << "23:59:59" << 86399;
    // Hour 93, hour 24 and second 60 are out of range. The text is still completed, but seconds is
    // -1.
    QTest::newRow("s: hour 93") << "930" << true << colon << "93:00:00" << -1;
    QTest::newRow("s: hour 24") << "2400" << true << colon << "24:00:00" << -1;
    QTest::newRow("s: second 60") << "101060" << true << colon << "10:10:60" << -1;
    // Nine digits are too many: the text comes back as typed.
    QTest::newRow("s: nine digits") << "123456789" << true << colon << "123456789" << -1;
    QTest::newRow("hm: nothing is now") << "" << false << colon << "10:20" << 37200;
    QTest::newRow("hm: one digit") << "6" << false << colon << "06:00" << 21600;
    QTest::newRow("hm: three digits") << "153" << false << colon << "15:03" << 54180;
    QTest::newRow("hm: four digits") << "1530" << false << colon << "15:30" << 55800;
    // Without seconds a fifth digit is ignored, so 15:30 gives 55800.
    QTest::newRow("hm: five digits") << "15304" << false << colon << "15:30" << 55800;
    // The colon is dropped first, so "75" reads as hour 75, which is no time.
    QTest::newRow("hm: other characters dropped") << "7:5" << false << colon << "75:00" << -1;
    QTest::newRow("hm: minute 60") << "1060" << false << colon << "10:60" << -1;
    QTest::newRow("hm: six digits") << "123456" << false << colon << "123456" << -1;
    QTest::newRow("hm: other separator") << "1530" << false << QChar('.') << "15.30" << 55800;
}

void TestEditRules::completeTime()
{
    QFETCH(QString, typed);
    QFETCH(bool, withSeconds);
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QFETCH(int, seconds);
    const QTime now(10, 20, 30);
    const CompletedTime done = EditRules::completeTime(typed, separator, withSeconds, now);
    QCOMPARE(done.text, text);
    QCOMPARE(done.seconds, seconds);
    // timeText formats now with the row's separator and seconds flag. The expectation swaps ':'
    // for that separator.
    const QString nowText = withSeconds ? QStringLiteral("10:20:30") : QStringLiteral("10:20");
    QCOMPARE(timeText(now, separator, withSeconds), QString(nowText).replace(u':', separator));
}

// before is the text prior to the edit, input the text after it and cursor the cursor after it.
// The limit counts each CJK character as two.
void TestEditRules::limitEdit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursorAfter");
    const QString pair = QStringLiteral("\U0001F600"); // one character, two UTF-16 units
    // A limit of 0 means no limit.
    QTest::newRow("no limit") << ""
                              << "中文字" << 3 << 0 << true << "中文字" << 3;
    QTest::newRow("fits") << "ab"
                          << "abc" << 3 << 4 << true << "abc" << 3;
    // A limit of 4 keeps two of the three CJK characters, and the cursor ends after the kept part.
    QTest::newRow("two of three characters fit") << ""
                                                 << "中文字" << 3 << 4 << true << "中文" << 2;
    // When the whole insertion would have to be cut, the edit is refused.
    QTest::newRow("half a character does not fit") << "ab"
                                                   << "ab中" << 3 << 3 << false << "ab中" << 3;
    // Only the inserted part is cut. "中" uses 2, leaving room for "ab", and the cursor ends after
    // "ab" at 3.
    QTest::newRow("ASCII after CJK") << "中"
                                     << "中abc" << 4 << 4 << true << "中ab" << 3;
    // "XYZ" was inserted at 1. "a" and "b" use 2, so "XY" fits and the cursor ends after them at
    // 3.
    QTest::newRow("inserted in the middle") << "ab"
                                            << "aXYZb" << 4 << 4 << true << "aXYb" << 3;
    // An edit that does not lengthen the text passes unchanged, even when the text is over the
    // limit.
    QTest::newRow("no longer than before") << "abcdef"
                                           << "abcxyz" << 6 << 4 << true << "abcxyz" << 6;
    // The cut never splits a surrogate pair: one whole character is kept and the cursor lands
    // after both of its units.
    QTest::newRow("a surrogate pair stays whole")
        << "" << pair + pair << 4 << 1 << true << pair << 2;
}

void TestEditRules::limitEdit()
{
    QFETCH(QString, before);
    QFETCH(QString, input);
    QFETCH(int, cursor);
    QFETCH(int, limit);
    QFETCH(bool, accepted);
    QFETCH(QString, text);
    QFETCH(int, cursorAfter);
    const LimitedEdit edit = EditRules::limitEdit(before, input, cursor, limit);
    QCOMPARE(edit.accepted, accepted);
    // cut is true exactly when the edit is accepted with a text that differs from the input.
    QCOMPARE(edit.cut, accepted && text != input);
    // Text and cursor are checked only for accepted edits.
    if (accepted) {
        QCOMPARE(edit.text, text);
        QCOMPARE(edit.cursor, cursorAfter);
    }
}

// The rules need no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestEditRules)
#include "tst_editrules.moc"

#pragma once

#include <QChar>
#include <QDate>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

// The text rules of the typed edit box (TEditN), apart from any widget: which keys
// a box of each type takes, which characters a number keeps and what value its text
// stands for, how the text is padded and given its decimals on exit, how dates and
// times are completed from what was typed, and how the byte limit cuts an edit.
//
// Lengths count bytes of the text in code page 936 (a CJK character counts two). A
// length limit of 0 means no limit. Dates are days since 30 December 1899; a time of
// day is a fraction of a day.
//
// The formatting rules give every intermediate text, not just the last: the box
// assigns them one after the other, each assignment being one change of the box
// (its values are tracked and its change notification sent at each), and it stops
// at the first text it refuses.
namespace EditRules {
Q_NAMESPACE

// Value type and alignment of a typed edit box.
enum TEditTypes : quint8 { etString = 0, etInteger = 1, etFloat = 2, etDate = 3, etTime = 4 };
Q_ENUM_NS(TEditTypes)
enum TEditAlign : quint8 {
    etAlignRight = 0,
    etAlignLeft = 1,
    etAlignCenter = 2,
    etAlignNone = 3,
    etAlignValue = 4
};
Q_ENUM_NS(TEditAlign)

// ------------------------------------------------------------------ separators

// The separator of a locale's date or time format: its first character that is
// neither a field letter, a digit, a blank nor a quote; fallback when none.
QChar separatorOf(const QString &format, QChar fallback);
// The first character of the locale's decimal point ('.' when it has none).
QChar decimalOf(const QLocale &locale);

// ------------------------------------------------------------------ typing

// The character code standing for a refused key.
inline constexpr char16_t Refused = 15;

// What the filter of a box looks at besides the key.
struct KeyContext
{
    TEditTypes type = etString;
    QString text;
    QString selected; // the selected text, empty when none
    int selectionStart = -1; // -1 when nothing is selected
    bool firstCharUpper = false;
    QString firstCharUpList;
    QLocale locale;
};

struct FilteredKey
{
    // The character to type, or Refused.
    char16_t key = 0;
    // An integer box that meets a minus sign limits itself to 11 bytes when it has
    // no limit of its own (the longest integer with its sign).
    bool wantsSignLimit = false;
};

// Applies the filter of the box's type to one typed character.
FilteredKey filterKey(char16_t key, const KeyContext &context);

// ------------------------------------------------------------------ value tracking

// The characters a number box keeps of any text: digits and both signs, for a
// float box also ',' and '.'.
QString numberChars(const QString &text, TEditTypes type);
// The text without its first character that is neither a digit, a minus, ',' nor
// '.' (the same text when there is none). The box drops such characters one
// assignment at a time.
QString withoutFirstStray(const QString &text);
// A minus sign that stands anywhere but first is taken to the front; what stood
// before and after it keeps its order.
QString minusToFront(const QString &text);

struct NumberValue
{
    enum Status { Ok, OutOfRange, NotANumber };
    Status status = NotANumber;
    qint32 integer = 0;
    double real = 0;
};

// The values of a number box's text (its minus taken to the front first). An
// integer box reads digits only and refuses beyond ±2147483647; a float box reads
// one decimal separator, and its integer value is the low 32 bits of the integer
// part. Both values are 0 unless the status is Ok.
NumberValue readValue(const QString &text, TEditTypes type, QChar decimal);

// ------------------------------------------------------------------ exit formatting

// Whether formatting may assign value in place of current under the byte limit:
// it fits, or it is no longer than what is already there.
bool fitsLimit(const QString &value, const QString &current, int limit);

// A text box's first character upper-cased in the locale.
QString withFirstCharUpper(const QString &text, const QLocale &locale);
// A text box's padding with blanks to length bytes: in front (right alignment),
// behind after dropping the leading blanks (left), or on both sides (centre: half
// the missing room in front, rounded half to even, then one more behind than fills
// the rest). No padding for an empty text, no alignment, value alignment or a text
// already long enough; never past the limit.
QStringList alignSteps(const QString &text, TEditAlign align, int length, int limit);
// An integer box with value alignment: zeros in front up to length bytes.
QStringList integerPadSteps(const QString &text, int length, int limit);
// A float box's decimals: an empty text becomes "0"; decimals beyond precision are
// cut (not rounded); missing ones are added, the separator first, only when all of
// them fit the limit. Nothing for a precision of 0 or less.
QStringList decimalSteps(const QString &text, int precision, QChar decimal, int limit);
// A float box with value alignment: zeros after the minus (or in front) up to
// length bytes.
QStringList floatPadSteps(const QString &text, int length, int limit);

// ------------------------------------------------------------------ dates and times

// Days since 30 December 1899.
qint64 dayNumber(QDate date);
// The time of day as a fraction of a day, to the millisecond.
double dayFraction(QTime time);

struct CompletedDate
{
    QString text; // what the digits typed complete to
    QDate date; // invalid when the text is no date
};
// Completes the digits of a typed date to dd<sep>MM<sep>yyyy from today: nothing is
// today, a day alone takes this month and year, day and month this year, and a
// short year takes its leading digits from this year. Day, month, year in this
// order whatever the locale's own.
CompletedDate completeDate(const QString &typed, QChar separator, QDate today);

struct CompletedTime
{
    QString text; // what the digits typed complete to
    int seconds = -1; // since midnight; -1 when the text is no time
};
// Completes the digits of a typed time to hh<sep>mm[<sep>ss], missing minutes and
// seconds being zero; nothing is the time now.
CompletedTime completeTime(const QString &typed, QChar separator, bool withSeconds, QTime now);
// hh<sep>mm[<sep>ss] of a time.
QString timeText(QTime time, QChar separator, bool withSeconds);

// ------------------------------------------------------------------ length limit

struct LimitedEdit
{
    bool accepted = true;
    bool cut = false; // text and cursor differ from the edit's
    QString text;
    int cursor = 0;
};
// Holds a user's edit of before into input to limit bytes: what was inserted is cut
// from its end (never inside a surrogate pair) until the text fits; nothing fitting
// refuses the edit. An edit that fits, or that does not make the text longer, is
// taken as it is.
LimitedEdit limitEdit(const QString &before, const QString &input, int cursor, int limit);

} // namespace EditRules

// The design's names, at global scope where every window uses them.
using EditRules::TEditAlign;
using EditRules::TEditTypes;
using enum EditRules::TEditTypes;
using enum EditRules::TEditAlign;

/*
 * Text rules of the typed edit box, kept free of any widget: a key filter for each box type,
 * number reading that accepts only an optional leading minus, digits and one separator, exit
 * formatters that record every intermediate text, date and time completion from the typed digits,
 * and the byte-limit cut of an edit. The formatters share fitsLimit, either directly or through
 * Steps::grow. So a padded or completed text is assigned only when it fits the limit or is no
 * longer than the current text. The functions keep no state between calls.
 */
#include "controls/EditRules.h"

#include "platform/CodePage.h"

#include <cmath>

namespace EditRules {

namespace {

// Day 0 of dayNumber; QDate::daysTo counts negative for earlier dates and gives 1 for the day
// after.
const QDate kDayZero(1899, 12, 30);

bool isDigit(QChar c)
{
    // Only the ASCII digits count, not other Unicode digits.
    return c >= u'0' && c <= u'9';
}

// Keeps the ASCII digits in order and drops everything else, e.g. "12/3a4" gives "1234"; date and
// time completion read only these digits.
QString digitsOf(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (isDigit(c))
            digits += c;
    }
    return digits;
}

QString twoDigits(int n)
{
    // Zero-padded to at least two places: 5 gives "05", while 123 stays "123".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Backspace, Enter, the digits, '#', '$', '%' and the apostrophe pass the filter of
// every box.
bool isCommonAccepted(char16_t k)
{
    return k == 8 || k == 13 || (k >= u'0' && k <= u'9') || k == 35 || k == 36 || k == 37
        || k == 39;
}

// Reads "-digits" or, with a decimal separator, "-digits<sep>digits" (either digit
// run may be empty but not both); anything else does not convert.
bool readNumber(const QString &text, QChar decimal, double *out)
{
    // Builds a copy with '.' as its separator so the C locale can parse it whatever the box's
    // decimal character, e.g. "-3,5" with ',' becomes "-3.5".
    QString plain;
    bool seenDigit = false;
    bool seenSep = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A minus counts only as the very first character; readValue moves it there beforehand
        // through minusToFront.
        if (c == u'-' && i == 0) {
            plain += c;
        } else if (isDigit(c)) {
            plain += c;
            seenDigit = true;
        } else if (!decimal.isNull() && c == decimal && !seenSep) {
            plain += u'.';
            seenSep = true;
        } else {
            return false;
        }
    }
    // A lone "-" or a lone separator has no digit and does not convert.
    if (!seenDigit)
        return false;
    // Completes the short forms: "5." becomes "5.0", ".5" becomes "0.5" and "-.5" becomes "-0.5"
    // (the zero is inserted at the index of '.').
    if (plain.endsWith(u'.'))
        plain += u'0';
    if (plain.startsWith(QLatin1String("-.")) || plain.startsWith(u'.'))
        plain.insert(plain.indexOf(u'.'), u'0');
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    // An infinite result does not convert either, so callers only ever see finite values.
    if (!ok || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

// The low 32 bits of the integer part, without the undefined behaviour of casting
// a large double straight to an integer.
qint32 lowBitsOfIntegerPart(double value)
{
    // Example: 4294967297.7 truncates to 4294967297 and fmod leaves 1, so the result is 1; -1.5 is
    // in range and gives -1 directly.
    const double whole = std::trunc(value);
    if (std::fabs(whole) < 2147483648.0)
        return qint32(whole);
    double low = std::fmod(whole, 4294967296.0);
    // fmod keeps the sign of its dividend, so a negative remainder is moved into 0..4294967295
    // before the unsigned conversion; e.g. -4294967297 leaves -1, which becomes 4294967295 and
    // ends as -1.
    if (low < 0)
        low += 4294967296.0;
    return qint32(quint32(low));
}

// Collects the texts of one formatting rule; a text longer than the limit (and than
// the one before it) ends the rule.
class Steps
{
public:
    // The starting text is not a step; only texts given to assign or accepted by grow are
    // recorded, so an empty result means nothing was assigned.
    Steps(const QString &text, int limit)
        : m_text(text)
        , m_limit(limit)
    {
    }
    const QString &text() const { return m_text; }
    void assign(const QString &value)
    {
        m_text = value;
        m_steps << value;
    }
    // A refusal here ends each padding loop that calls grow.
    bool grow(const QString &value)
    {
        if (!fitsLimit(value, m_text, m_limit))
            return false;
        assign(value);
        return true;
    }
    // Counted in code page 936 bytes, the unit of both the asked length and the limit.
    int length() const { return cp936Length(m_text); }
    QStringList result() const { return m_steps; }

private:
    QString m_text;
    int m_limit;
    QStringList m_steps;
};

} // namespace

// Example: "dd.MM.yyyy" gives '.'; a format made only of letters, digits, blanks and quotes gives
// the fallback.
QChar separatorOf(const QString &format, QChar fallback)
{
    for (QChar c : format) {
        if (!c.isLetterOrNumber() && !c.isSpace() && c != u'\'')
            return c;
    }
    return fallback;
}

QChar decimalOf(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    // A decimal point of more than one character contributes only its first character.
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

FilteredKey filterKey(char16_t key, const KeyContext &c)
{
    const QString &t = c.text;
    // Typing over a selection that starts at the first character is not filtered:
    // the change handling removes what does not belong to a number.
    const bool overStart = !c.selected.isEmpty() && c.selectionStart == 0;
    // out.key starts as the key itself, so a case that breaks early lets the key through
    // unchanged.
    FilteredKey out;
    out.key = key;
    switch (c.type) {
    case etString:
        // Upper-cases the key when the box is empty, when the whole text is selected, or when the
        // last character is in firstCharUpList (e.g. a blank in that list capitalises each word).
        if (c.firstCharUpper
            && (t.isEmpty() || c.selected == t || c.firstCharUpList.contains(t.back()))) {
            const QString up = c.locale.toUpper(QString(QChar(key)));
            // A key whose upper case is more than one character, such as German sharp s, is typed
            // as it is.
            if (up.size() == 1)
                out.key = up.at(0).unicode();
        }
        break;
    case etInteger:
        if (overStart)
            break;
        // Set whenever a minus is present or typed, even when the key is then refused.
        out.wantsSignLimit = t.contains(u'-') || key == u'-';
        // Only the common keys and a single minus pass; a second minus is refused wherever the
        // cursor stands.
        if ((!isCommonAccepted(key) && key != u'-') || (key == u'-' && t.contains(u'-')))
            out.key = Refused;
        break;
    case etFloat:
        if (overStart)
            break;
        // Either ',' or '.' is typed as the locale's decimal character, and only while the text
        // holds neither; e.g. in a ',' locale, pressing '.' on "12" types ','.
        if ((!isCommonAccepted(key) && key != u'-' && key != u',' && key != u'.')
            || (key == u'-' && t.contains(u'-')))
            out.key = Refused;
        else if (key == u',' || key == u'.')
            out.key
                = t.contains(u',') || t.contains(u'.') ? Refused : decimalOf(c.locale).unicode();
        break;
    case etDate:
    case etTime:
        // Typed separators are refused; completeDate and completeTime insert their own.
        if (!isCommonAccepted(key))
            out.key = Refused;
        break;
    }
    return out;
}

QString numberChars(const QString &text, TEditTypes type)
{
    // '+' is kept here, but readNumber does not convert a text that holds it.
    const QString allowed
        = type == etFloat ? QStringLiteral("+,-.0123456789") : QStringLiteral("+-0123456789");
    QString kept;
    for (QChar c : text) {
        if (allowed.contains(c))
            kept += c;
    }
    return kept;
}

QString withoutFirstStray(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Removes one character per call, e.g. "1a2b" gives "12b".
        if (!isDigit(c) && c != u',' && c != u'-' && c != u'.')
            return text.left(i) + text.mid(i + 1);
    }
    return text;
}

QString minusToFront(const QString &text)
{
    const qsizetype i = text.indexOf(u'-');
    // No minus, or a minus already first, returns the text as it is; only the first minus moves,
    // e.g. "12-3" gives "-123".
    if (i <= 0)
        return text;
    return u'-' + text.left(i) + text.mid(i + 1);
}

NumberValue readValue(const QString &text, TEditTypes type, QChar decimal)
{
    const QString work = minusToFront(text);
    NumberValue v;
    double number = 0;
    if (type == etInteger) {
        // The null decimal makes any separator turn an integer box's text into no number.
        if (!readNumber(work, QChar(), &number))
            return v;
        // The bounds are symmetric, so -2147483648 is out of range as well.
        if (number > 2147483647.0 || number < -2147483647.0) {
            v.status = NumberValue::OutOfRange;
            return v;
        }
        // number is integral and within range here, so the cast is exact.
        v.integer = qint32(number);
        v.real = double(v.integer);
    } else {
        if (!readNumber(work, decimal, &number))
            return v;
        v.real = number;
        // Truncates toward zero, e.g. 3.9 gives 3 and -3.9 gives -3.
        v.integer = lowBitsOfIntegerPart(number);
    }
    v.status = NumberValue::Ok;
    return v;
}

// Example with limit 5: "00012" fits; "000012" in place of "00012" does not; any text no longer
// than the current one passes, even past the limit.
bool fitsLimit(const QString &value, const QString &current, int limit)
{
    // A padded or completed number cut short by the limit would mean another value
    // than the one it was formatted from.
    return limit == 0 || cp936Length(value) <= limit || cp936Length(value) <= cp936Length(current);
}

QString withFirstCharUpper(const QString &text, const QLocale &locale)
{
    return locale.toUpper(text.left(1)) + text.mid(1);
}

QStringList alignSteps(const QString &text, TEditAlign align, int length, int limit)
{
    Steps s(text, limit);
    // The length test uses the starting text, so a text already long enough gives no steps.
    if (text.isEmpty() || align == etAlignNone || length <= 0 || s.length() >= length)
        return {};
    switch (align) {
    case etAlignRight:
        // One blank per step in front, e.g. "ab" to length 4 gives " ab", then "  ab".
        while (s.length() < length && s.grow(u' ' + s.text())) { }
        break;
    case etAlignLeft:
        // Each leading blank is removed as a step of its own before the padding behind begins.
        while (s.text().startsWith(u' '))
            s.assign(s.text().mid(1));
        while (s.length() < length && s.grow(s.text() + u' ')) { }
        break;
    case etAlignCenter: {
        // The result is one longer than the length asked for.
        const int missing = length - s.length();
        // Trace: "ab" to length 7 misses 5 and front is 2, which is even, so it stays; after two
        // blanks in front the length is 4, behind is 7-4+1 = 4, and the text ends 8 long.
        int front = missing / 2;
        if (missing % 2 != 0 && front % 2 != 0)
            ++front;
        for (int i = 0; i < front && s.grow(u' ' + s.text()); ++i) { }
        const int behind = length - s.length() + 1;
        for (int i = 0; i < behind && s.grow(s.text() + u' '); ++i) { }
        break;
    }
    default:
        break;
    }
    return s.result();
}

QStringList integerPadSteps(const QString &text, int length, int limit)
{
    Steps s(text, limit);
    // Example: "42" to length 4 gives "042", then "0042".
    while (s.length() < length && s.grow(u'0' + s.text())) { }
    return s.result();
}

QStringList decimalSteps(const QString &text, int precision, QChar decimal, int limit)
{
    Steps s(text, limit);
    // The precision test comes before the "0" step, so a precision of 0 leaves an empty text
    // empty.
    if (precision <= 0)
        return {};
    if (s.text().isEmpty())
        s.assign(QStringLiteral("0"));
    // Only the box's decimal character is searched for.
    const qsizetype sep = s.text().indexOf(decimal);
    if (sep < 0) {
        // All the decimals fit or none is added: a shorter text means the same number.
        if (fitsLimit(s.text() + decimal + QString(precision, u'0'), s.text(), limit)) {
            s.assign(s.text() + decimal);
            for (int i = 0; i < precision; ++i)
                s.assign(s.text() + u'0');
        }
        return s.result();
    }
    auto decimals = [&] { return s.text().size() - sep - 1; };
    // Cut in one step, e.g. "1.2345" with precision 2 gives "1.23"; this needs no limit check
    // because the text only shrinks.
    if (decimals() > precision)
        s.assign(s.text().left(sep + 1 + precision));
    const qsizetype missing = precision - decimals();
    if (missing > 0 && fitsLimit(s.text() + QString(missing, u'0'), s.text(), limit)) {
        while (decimals() < precision)
            s.assign(s.text() + u'0');
    }
    return s.result();
}

QStringList floatPadSteps(const QString &text, int length, int limit)
{
    Steps s(text, limit);
    while (s.length() < length) {
        const QString &t = s.text();
        // Zeros go after a leading minus, e.g. "-5" to length 4 gives "-05", then "-005".
        if (!s.grow(t.startsWith(u'-') ? QStringLiteral("-0") + t.mid(1) : u'0' + t))
            break;
    }
    return s.result();
}

qint64 dayNumber(QDate date)
{
    return kDayZero.daysTo(date);
}

double dayFraction(QTime time)
{
    // A day has 86400000 milliseconds, so noon gives 0.5.
    return time.msecsSinceStartOfDay() / 86400000.0;
}

CompletedDate completeDate(const QString &typed, QChar separator, QDate today)
{
    const QString s = digitsOf(typed);
    CompletedDate out;
    // More than ten digits are returned bare, and the date stays invalid.
    if (s.size() > 10) {
        out.text = s;
        return out;
    }
    // A field not typed at all is today's; an unfinished day or month takes a
    // leading zero, an unfinished year its leading digits from this year.
    const QString day = s.mid(0, 2);
    const QString month = s.mid(2, 2);
    const QString year = s.mid(4, 4);
    const QString thisYear = QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0'));
    // Example: "7" gives "07", this month and this year; a two-digit year "25" takes the first two
    // digits of this year.
    out.text = (day.isEmpty() ? twoDigits(today.day()) : day.rightJustified(2, u'0')) + separator
        + (month.isEmpty() ? twoDigits(today.month()) : month.rightJustified(2, u'0')) + separator
        + thisYear.left(4 - year.size()) + year;
    // Day, month, year in this order whatever the locale's own order.
    if (digitsOf(out.text).size() == 8) {
        const int d = out.text.mid(0, 2).toInt();
        const int m = out.text.mid(3, 2).toInt();
        const int y = out.text.mid(6, 4).toInt();
        // QDate::isValid refuses impossible days and months such as day 31 of a 30-day month; y >=
        // 1 keeps year 0000 out.
        if (y >= 1 && QDate::isValid(y, m, d))
            out.date = QDate(y, m, d);
    }
    return out;
}

QString timeText(QTime time, QChar separator, bool withSeconds)
{
    const QString ts(separator);
    const QString full
        = twoDigits(time.hour()) + ts + twoDigits(time.minute()) + ts + twoDigits(time.second());
    return withSeconds ? full : full.left(5);
}

CompletedTime completeTime(const QString &typed, QChar separator, bool withSeconds, QTime now)
{
    const QString s = digitsOf(typed);
    CompletedTime out;
    if (s.isEmpty()) {
        // No digits at all gives the time now, shaped like any completed text.
        out.text = timeText(now, separator, withSeconds);
    } else if (s.size() > (withSeconds ? 8 : 5)) {
        // Two digits more than the fields hold are let go (one without the seconds);
        // beyond that the digits are no time.
        out.text = s;
    } else {
        // The digits fill the fields two by two; an unfinished field takes a
        // leading zero, the fields not reached are zero.
        QStringList fields;
        // Example with seconds: "0930" gives "09<sep>30<sep>00", which is 34200 seconds; "93"
        // gives "93<sep>00<sep>00", whose 93 hours fail the range check below, so seconds stays
        // -1.
        for (int i = 0; i < (withSeconds ? 3 : 2); ++i)
            fields << s.mid(2 * i, 2).rightJustified(2, u'0');
        out.text = fields.join(separator);
    }
    // hh<sep>mm or hh<sep>mm<sep>ss
    const QString &done = out.text;
    // The bare digit text kept for too many digits fails here, since its third character is not
    // the separator.
    const bool shaped = (done.size() == 5 || done.size() == 8) && done.at(2) == separator
        && (done.size() == 5 || done.at(5) == separator)
        && digitsOf(done).size() == (done.size() == 5 ? 4 : 6);
    if (shaped) {
        const int h = done.mid(0, 2).toInt();
        const int m = done.mid(3, 2).toInt();
        const int sec = done.size() == 8 ? done.mid(6, 2).toInt() : 0;
        if (h <= 23 && m <= 59 && sec <= 59)
            out.seconds = h * 3600 + m * 60 + sec;
    }
    return out;
}

LimitedEdit limitEdit(const QString &before, const QString &input, int cursor, int limit)
{
    LimitedEdit out { true, false, input, cursor };
    // Edits that fit or do not lengthen the text pass untouched, so a deletion goes through even
    // on a text already past the limit.
    if (limit == 0 || cp936Length(input) <= limit || cp936Length(input) <= cp936Length(before))
        return out;
    // The common prefix and suffix of before and input isolate what was inserted; the suffix scan
    // stops at the prefix, so the two never overlap.
    qsizetype head = 0;
    while (head < before.size() && head < input.size() && before.at(head) == input.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < input.size() - head
        && before.at(before.size() - 1 - tail) == input.at(input.size() - 1 - tail))
        ++tail;
    // Example with limit 4, before "ab" and input "aXYZb": head is 1, tail is 1 and inserted is
    // "XYZ"; chopping to "XY" gives "aXYb" with the cursor at 3.
    QString inserted = input.mid(head, input.size() - head - tail);
    const QString front = input.left(head);
    const QString back = input.right(tail);
    while (!inserted.isEmpty() && cp936Length(front + inserted + back) > limit) {
        inserted.chop(1);
        // A chop that leaves a lone high surrogate at the end removes it too, so a pair is never
        // split.
        if (!inserted.isEmpty() && inserted.back().isHighSurrogate())
            inserted.chop(1);
    }
    // Nothing of the insertion fits: the edit is refused, and text and cursor are left as the edit
    // gave them.
    if (inserted.isEmpty()) {
        out.accepted = false;
        return out;
    }
    out.cut = true;
    out.text = front + inserted + back;
    out.cursor = int(head + inserted.size());
    return out;
}

} // namespace EditRules

/*
 * Formats a number through a mask of up to three ';'-separated sections, for positive, negative
 * and zero values. Each section is parsed into a Layout of literal prefix and suffix, digit counts
 * and a grouping flag, and the last mask is kept parsed per thread. roundedDigits makes the
 * decimal digits from the shortest text that reads back as the same double, and formatNumberMask
 * picks a section, trims, pads, groups and signs the digits, and wraps them in the literals.
 */
#include "grid/NumberFormat.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>

namespace {

// Splits at ';' outside quotes.
QStringList sections(const QString &mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        // Quote characters and any ';' between them stay in the section for parse to handle;
        // "a;;b" gives three sections, the middle one empty.
        cur += c;
    }
    out << cur;
    return out;
}

struct Layout
{
    QString prefix, suffix;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
    bool thousands = false;
    bool hasDigits = false;
};

Layout parse(const QString &section)
{
    Layout l;
    // The scan moves from prefix to number to suffix; once the number has ended, later
    // placeholders are literal and go into the suffix.
    bool inNumber = false, afterNumber = false, afterPoint = false;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (inNumber || afterNumber ? l.suffix : l.prefix) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            // A quote ends the number, so in "0' pcs'" the number is 0 and the suffix is " pcs".
            if (inNumber) {
                inNumber = false;
                afterNumber = true;
            }
            continue;
        }
        const bool placeholder = c == u'0' || c == u'#';
        const bool numberPart = placeholder || ((c == u'.' || c == u',') && !afterNumber);
        if (numberPart && !afterNumber) {
            inNumber = true;
            l.hasDigits = l.hasDigits || placeholder;
            if (c == u'.') {
                afterPoint = true;
            } else if (c == u',') {
                // A ',' after the point does not turn on grouping and is otherwise ignored.
                if (!afterPoint)
                    l.thousands = true;
            } else if (afterPoint) {
                // maxDec counts every decimal placeholder and minDec is the position of the last
                // '0': "0.0#" gives maxDec 2 and minDec 1.
                ++l.maxDec;
                if (c == u'0')
                    l.minDec = l.maxDec;
            } else if (c == u'0') {
                // Only '0' before the point raises the minimum integer digits; '#' there adds
                // none.
                ++l.minInt;
            }
            continue;
        }
        if (inNumber) {
            inNumber = false;
            afterNumber = true;
        }
        (afterNumber ? l.suffix : l.prefix) += c;
    }
    return l;
}

// The magnitude with the given number of decimals, as "123.45". It rounds the
// decimal the user would have written, the shortest text that reads back as the same
// double, halves away from zero: 27.775 is stored a little below the half and still
// gives 27.78, as the footer's sum of such amounts does. Plain characters: every
// printed amount passes here.
std::string roundedDigits(double magnitude, int decimals)
{
    char shortest[64];
    const auto written = std::to_chars(
        shortest, shortest + sizeof shortest, magnitude, std::chars_format::scientific);
    // 27.775 is written as "2.7775e+01": the digits become 27775 and the exponent 1, so point is
    // 2.
    const char *e = std::find(shortest, written.ptr, 'e');
    std::string digits;
    digits.reserve(32);
    for (const char *c = shortest; c != e; ++c)
        if (*c != '.')
            digits += *c;
    int exponent = 0;
    const char *from = e + 1;
    if (from != written.ptr && *from == '+')
        ++from;
    std::from_chars(from, written.ptr, exponent);
    // The value is 0.<digits> x 10^point.
    int point = exponent + 1;
    // 0.00123 is written as 1.23e-03: point -2 becomes 0 after two zeros are put in front, giving
    // 00123.
    if (point < 0) {
        digits.insert(0, size_t(-point), '0');
        point = 0;
    }
    // The first keep digits stay and the digit at keep decides the rounding: 27775 with 2 decimals
    // keeps 2777, and the 5 rounds it to 2778, so 27.78.
    const size_t keep = size_t(point + qMax(0, decimals));
    if (digits.size() < keep + 1)
        digits.append(keep + 1 - digits.size(), '0');
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        ptrdiff_t i = ptrdiff_t(keep) - 1;
        for (; i >= 0 && digits[size_t(i)] == '9'; --i)
            digits[size_t(i)] = '0';
        if (i >= 0) {
            ++digits[size_t(i)];
        } else {
            // A carry out of all nines adds a digit: 9.996 with 2 decimals gives 1000 with point
            // 2, so 10.00.
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }
    std::string out = point > 0 ? digits.substr(0, size_t(point)) : std::string("0");
    if (decimals > 0) {
        out += '.';
        out.append(digits, size_t(point));
    }
    return out;
}

// A column formats every cell with the same mask: it is split and read once.
struct ParsedMask
{
    QString mask;
    QStringList parts;
    Layout layouts[3];
};

const ParsedMask &parsed(const QString &mask)
{
    thread_local ParsedMask last;
    // Only one mask is remembered per thread, so formatting alternately with two masks parses each
    // time; parts is empty only before the first use.
    if (last.parts.isEmpty() || last.mask != mask) {
        last.mask = mask;
        last.parts = sections(mask);
        for (int i = 0; i < 3; ++i)
            last.layouts[i] = i < last.parts.size() ? parse(last.parts.at(i)) : Layout();
    }
    return last;
}

} // namespace

QString formatNumberMask(const QString &mask, double value)
{
    // Empty masks and non-finite values bypass the mask with up to 15 significant digits.
    if (mask.isEmpty() || std::isnan(value) || std::isinf(value))
        return QString::number(value, 'g', 15);
    const ParsedMask &p = parsed(mask);
    const QStringList &parts = p.parts;
    int section = 0;
    bool writeSign = value < 0;
    // A negative section that is not empty formats the magnitude without a minus, leaving the sign
    // to its literals: "0;(0)" gives (5) for -5.
    if (value < 0 && parts.size() > 1 && !parts.at(1).isEmpty()) {
        section = 1;
        writeSign = false;
    }
    const int firstDecimals = p.layouts[section].maxDec;
    std::string number = roundedDigits(std::fabs(value), firstDecimals);
    // Zero is judged after rounding with the first section's decimals, so 0.004 under "0.00;;-"
    // counts as zero.
    const bool zero
        = std::all_of(number.cbegin(), number.cend(), [](char c) { return c == '0' || c == '.'; });
    if (zero && parts.size() > 2 && !parts.at(2).isEmpty()) {
        section = 2;
        writeSign = false;
    }
    const Layout &l = p.layouts[section];
    // A section without placeholders is literal text only: the zero section "-" prints just "-".
    if (!l.hasDigits)
        return l.prefix + l.suffix;
    // The value is rounded again only when the chosen section has a different decimal count.
    if (l.maxDec != firstDecimals)
        number = roundedDigits(std::fabs(value), l.maxDec);
    const size_t point = number.find('.');
    std::string intPart = point == std::string::npos ? number : number.substr(0, point);
    std::string fracPart = point == std::string::npos ? std::string() : number.substr(point + 1);
    // Trailing zeros beyond minDec are dropped: 2.50 under "0.0#" becomes 2.5.
    while (fracPart.size() > size_t(l.minDec) && fracPart.back() == '0')
        fracPart.pop_back();
    // With no '0' before the point, "#.00" prints 0.5 as .50.
    if (intPart == "0" && l.minInt == 0)
        intPart.clear();
    if (intPart.size() < size_t(l.minInt))
        intPart.insert(0, size_t(l.minInt) - intPart.size(), '0');
    if (l.thousands) {
        // Commas go in every three digits from the right: 1234567 becomes 1,234,567.
        for (ptrdiff_t i = ptrdiff_t(intPart.size()) - 3; i > 0; i -= 3)
            intPart.insert(size_t(i), 1, ',');
    }
    std::string body = intPart;
    if (!fracPart.empty()) {
        body += '.';
        body += fracPart;
    }
    // An empty body, as "#" gives for 0.3, prints a single 0.
    if (body.empty())
        body.push_back('0');
    const bool allZero
        = std::none_of(body.cbegin(), body.cend(), [](char c) { return c >= '1' && c <= '9'; });
    // No minus for a value that rounds to zero, so -0.001 under "0.00" gives 0.00.
    if (writeSign && !allZero)
        body.insert(body.begin(), '-');
    QString out;
    out.reserve(l.prefix.size() + qsizetype(body.size()) + l.suffix.size());
    out += l.prefix;
    out += QLatin1String(body.data(), qsizetype(body.size()));
    out += l.suffix;
    return out;
}

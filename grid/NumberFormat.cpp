#include "grid/NumberFormat.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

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
                if (!afterPoint)
                    l.thousands = true;
            } else if (afterPoint) {
                ++l.maxDec;
                if (c == u'0')
                    l.minDec = l.maxDec;
            } else if (c == u'0') {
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
// gives 27.78, as the footer's sum of such amounts does.
QString roundedDigits(double magnitude, int decimals)
{
    const QString shortest = QString::number(magnitude, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = shortest.indexOf(u'e');
    QString digits = shortest.left(e);
    digits.remove(u'.');
    const int exponent = shortest.mid(e + 1).toInt();
    // The value is 0.<digits> x 10^point.
    int point = exponent + 1;
    if (point < 0) {
        digits.prepend(QString(-point, u'0'));
        point = 0;
    }
    const int keep = point + qMax(0, decimals);
    if (digits.size() < keep + 1)
        digits.append(QString(keep + 1 - digits.size(), u'0'));
    const bool up = digits.at(keep) >= u'5';
    digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        for (; i >= 0 && digits.at(i) == u'9'; --i)
            digits[i] = u'0';
        if (i >= 0) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
        } else {
            digits.prepend(u'1');
            ++point;
        }
    }
    QString out = point > 0 ? digits.left(point) : QStringLiteral("0");
    if (decimals > 0)
        out += u'.' + digits.mid(point);
    return out;
}

} // namespace

namespace {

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
    if (mask.isEmpty() || std::isnan(value) || std::isinf(value))
        return QString::number(value, 'g', 15);
    const ParsedMask &p = parsed(mask);
    const QStringList &parts = p.parts;
    int section = 0;
    bool writeSign = value < 0;
    if (value < 0 && parts.size() > 1 && !parts.at(1).isEmpty()) {
        section = 1;
        writeSign = false;
    }
    const int firstDecimals = p.layouts[section].maxDec;
    QString number = roundedDigits(std::fabs(value), firstDecimals);
    const bool zero = std::all_of(
        number.cbegin(), number.cend(), [](QChar c) { return c == u'0' || c == u'.'; });
    if (zero && parts.size() > 2 && !parts.at(2).isEmpty()) {
        section = 2;
        writeSign = false;
    }
    const Layout &l = p.layouts[section];
    if (!l.hasDigits)
        return l.prefix + l.suffix;
    if (l.maxDec != firstDecimals)
        number = roundedDigits(std::fabs(value), l.maxDec);
    const qsizetype point = number.indexOf(u'.');
    QString intPart = point < 0 ? number : number.left(point);
    QString fracPart = point < 0 ? QString() : number.mid(point + 1);
    while (fracPart.size() > l.minDec && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    if (intPart == QLatin1String("0") && l.minInt == 0)
        intPart.clear();
    while (intPart.size() < l.minInt)
        intPart.prepend(u'0');
    if (l.thousands) {
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u',');
    }
    QString body = intPart;
    if (!fracPart.isEmpty())
        body += u'.' + fracPart;
    if (body.isEmpty())
        body = QStringLiteral("0");
    bool allZero = true;
    for (const QChar c : body)
        if (c.isDigit() && c != u'0')
            allZero = false;
    if (writeSign && !allZero)
        body.prepend(u'-');
    return l.prefix + body + l.suffix;
}

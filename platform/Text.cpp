/*
 * Parses typed text into numbers. trimControl strips codes up to 32 at both ends, a character scan
 * rejects anything outside the allowed set, and Qt's own parse then decides. Failures throw
 * ConversionError quoting the untrimmed text.
 */
#include "platform/Text.h"

#include "platform/ErrorReport.h"

#include <cmath>
#include <limits>

QString trimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

int strToInt(const QString &text)
{
    const QString t = trimControl(text);
    bool ok = false;
    qlonglong v = 0;
    // Only an optional sign and decimal digits; no thousands separators or hex.
    bool wellFormed = !t.isEmpty();
    for (int i = 0; i < t.size() && wellFormed; ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && c.unicode() < 128)
            continue;
        // A lone "-" fails, and so does a sign anywhere past the first place; "+7" and "-7" pass.
        if ((c == u'-' || c == u'+') && i == 0 && t.size() > 1)
            continue;
        wellFormed = false;
    }
    if (wellFormed)
        v = t.toLongLong(&ok);
    // The value is parsed as 64 bits, so "3000000000" parses but is then rejected for exceeding
    // int's range.
    if (!ok || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return int(v);
}

double strToFloat(const QString &text)
{
    const QString t = trimControl(text);
    bool ok = false;
    double v = 0.0;
    // Digits, one optional sign at the front, one decimal point, an optional exponent.
    bool wellFormed = !t.isEmpty();
    for (QChar c : t) {
        if (!(c.isDigit() && c.unicode() < 128) && c != u'-' && c != u'+' && c != u'.' && c != u'e'
            && c != u'E') {
            wellFormed = false;
            break;
        }
    }
    if (wellFormed)
        v = t.toDouble(&ok);
    // Infinite results are refused too, whatever ok reports.
    if (!ok || !std::isfinite(v))
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

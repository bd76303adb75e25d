#include "platform/CodePage.h"

#include <QStringDecoder>

namespace {

bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

QByteArray toCp936(const QString &text)
{
    return Cp936Encoder().encode(text);
}

QString fromCp936(const QByteArray &bytes)
{
    QStringDecoder decoder("GBK");
    QString text = decoder.decode(bytes);
    return text;
}

int cp936Length(const QString &text)
{
    // Plain ASCII is one byte a character; no need to run the converter.
    return isAscii(text) ? int(text.size()) : int(toCp936(text).size());
}

Cp936Encoder::Cp936Encoder()
    : m_encoder("GBK")
{
}

QByteArray Cp936Encoder::encode(const QString &text)
{
    if (isAscii(text))
        return text.toLatin1();
    // Each text starts afresh: nothing of the previous one carries over.
    m_encoder.resetState();
    return m_encoder.encode(text);
}

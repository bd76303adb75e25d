#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

// Text in the simplified-Chinese ANSI code page (936, GBK). Rules that count
// bytes count them here: a CJK character takes two bytes, ASCII one. A character
// that GBK cannot hold becomes '?', one byte.
QByteArray toCp936(const QString &text);
QString fromCp936(const QByteArray &bytes);
int cp936Length(const QString &text);

// The same conversion for a writer of many texts: the converter is made once, and
// plain ASCII, which GBK keeps byte for byte, does not go through it at all.
class Cp936Encoder
{
public:
    Cp936Encoder();
    QByteArray encode(const QString &text);

private:
    QStringEncoder m_encoder;
};

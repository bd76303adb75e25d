#include "grid/print/TextHeights.h"

#include <QRect>

namespace {
// Beyond a few fonts the cells do not share them; they are then measured as they come.
constexpr std::size_t MaxFonts = 8;
// Printable ASCII without the tab: one glyph each, no line breaks, nothing to shape.
const QString PlainSample = QStringLiteral("Wg");
}

TextHeights::TextHeights(QPaintDevice *device)
    : m_device(device)
{
}

int TextHeights::measure(
    QPaintDevice *device, const QFont &font, const QString &text, int width, bool wrap)
{
    const QFontMetrics fm(font, device);
    const int flags = Qt::TextExpandTabs | (wrap ? Qt::TextWordWrap : 0);
    return fm.boundingRect(QRect(0, 0, qMax(1, width), 0), flags, text).height();
}

TextHeights::PerFont &TextHeights::fontEntry(const QFont &font)
{
    for (PerFont &f : m_fonts)
        if (f.font == font)
            return f;
    if (m_fonts.size() == MaxFonts)
        m_fonts.erase(m_fonts.begin());
    PerFont &f = m_fonts.emplace_back(PerFont { font, QFontMetrics(font, m_device), 0, {}, {} });
    if (isPlainLine(f, PlainSample))
        f.oneLine = measure(m_device, font, PlainSample, 0, false);
    return f;
}

bool TextHeights::isPlainLine(const PerFont &f, const QString &text) const
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Other characters may break the line, be drawn from another font or be
        // shaped together with their neighbours.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || !f.metrics.inFont(c))
            return false;
    }
    return true;
}

int TextHeights::height(const QFont &font, const QString &text, int width, bool wrap)
{
    PerFont &f = fontEntry(font);
    if (!wrap) {
        if (f.oneLine > 0 && isPlainLine(f, text))
            return f.oneLine;
        const auto it = f.unwrapped.constFind(text);
        if (it != f.unwrapped.cend())
            return *it;
        return *f.unwrapped.insert(text, measure(m_device, font, text, width, false));
    }
    const std::pair<int, QString> key(width, text);
    const auto it = f.wrapped.constFind(key);
    if (it != f.wrapped.cend())
        return *it;
    return *f.wrapped.insert(key, measure(m_device, font, text, width, true));
}

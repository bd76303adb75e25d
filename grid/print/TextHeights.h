#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>

#include <utility>
#include <vector>

class QPaintDevice;

// The heights of cell texts laid out on one device, as QFontMetrics::boundingRect
// gives them, measured once each. A list repeats its texts (periods, copies, names),
// and a one-line text drawn wholly in the font's own glyphs is as tall as any other
// such text, so a run over thousands of rows lays out few texts.
class TextHeights
{
public:
    explicit TextHeights(QPaintDevice *device = nullptr);

    QPaintDevice *device() const { return m_device; }
    int height(const QFont &font, const QString &text, int width, bool wrap);

    // Lays the text out every time.
    static int measure(
        QPaintDevice *device, const QFont &font, const QString &text, int width, bool wrap);

private:
    struct PerFont
    {
        QFont font;
        QFontMetrics metrics;
        int oneLine = -1; // of plain one-line text; 0 when the font lacks a plain glyph
        QHash<QString, int> unwrapped; // the width does not matter without wrapping
        QHash<std::pair<int, QString>, int> wrapped; // by width and text
    };
    PerFont &fontEntry(const QFont &font);
    bool isPlainLine(const PerFont &f, const QString &text) const;

    QPaintDevice *m_device;
    std::vector<PerFont> m_fonts;
};

// The remembered text heights against laying every text out.
#include "grid/print/TextHeights.h"

#include <QImage>
#include <QtTest>

class TestTextHeights : public QObject
{
    Q_OBJECT
private slots:
    void sameAsLayingOut_data();
    void sameAsLayingOut();
    void manyFontsStayRight();
};

namespace {
QImage sheet()
{
    // A printer's resolution, where a rounding slip would show.
    QImage image(8, 8, QImage::Format_RGB32);
    image.setDotsPerMeterX(23622);
    image.setDotsPerMeterY(23622);
    return image;
}
}

void TestTextHeights::sameAsLayingOut_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wrap");

    // DejaVu Sans has no Chinese: those glyphs come from another, taller font.
    const QStringList families { QStringLiteral("DejaVu Sans"), QStringLiteral("AR PL UMing CN") };
    const QStringList texts { QString(), QStringLiteral(" "), QStringLiteral("1-1"),
        QStringLiteral("960.50"), QStringLiteral("2027.04.01-12.31"), QStringLiteral("人民日报"),
        QStringLiteral("人民日报 97"), QStringLiteral("a\tb"), QStringLiteral("first\nsecond"),
        QStringLiteral("café"), QStringLiteral("x\u0301"), QStringLiteral("emoji \U0001F600"),
        QStringLiteral("\U00020000"), QStringLiteral("a\u2028b"),
        QStringLiteral("words that wrap when the column is narrow") };
    for (const QString &family : families)
        for (int size : { 9, 20 })
            for (const QString &text : texts)
                for (bool wrap : { false, true })
                    for (int width : { 40, 2000 })
                        QTest::addRow("%s %d %s w%d %s", qPrintable(family), size,
                            qPrintable(text.toHtmlEscaped()), width, wrap ? "wrap" : "line")
                            << family << size << text << width << wrap;
}

void TestTextHeights::sameAsLayingOut()
{
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, wrap);
    QImage image = sheet();
    const QFont font(family, pointSize);
    TextHeights heights(&image);
    const int expected = TextHeights::measure(&image, font, text, width, wrap);
    // The first call measures or takes the font's one-line height, the second
    // remembers; a plain text met before the odd one must not lend it its height.
    heights.height(font, QStringLiteral("Wg"), width, wrap);
    QCOMPARE(heights.height(font, text, width, wrap), expected);
    QCOMPARE(heights.height(font, text, width, wrap), expected);
    QCOMPARE(heights.height(font, text, width + 1, wrap),
        TextHeights::measure(&image, font, text, width + 1, wrap));
}

void TestTextHeights::manyFontsStayRight()
{
    // More fonts than are remembered, in turns: each answer is still its own font's.
    QImage image = sheet();
    TextHeights heights(&image);
    const QString text = QStringLiteral("订期 2027");
    for (int round = 0; round < 3; ++round)
        for (int size = 6; size < 30; size += 2) {
            const QFont font(QStringLiteral("DejaVu Sans"), size);
            QCOMPARE(heights.height(font, text, 100, false),
                TextHeights::measure(&image, font, text, 100, false));
            QCOMPARE(heights.height(font, QStringLiteral("12.5"), 100, false),
                TextHeights::measure(&image, font, QStringLiteral("12.5"), 100, false));
        }
}

QTEST_MAIN(TestTextHeights)
#include "tst_textheights.moc"

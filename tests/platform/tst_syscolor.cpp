// Colour values as the windows store them, to and from RGB.
#include "platform/SysColor.h"

#include <QtTest>

// Checks SysColor both ways: a stored value holds red in its low byte, green in the next and blue
// in the third, so 16119275 = 0xF5F5EB reads as red 0xEB = 235, green 245, blue 245.
class tst_SysColor : public QObject
{
    Q_OBJECT
private slots:
    void toQColor_data();
    void toQColor();
    void fromQColor_data();
    void fromQColor();
};

void tst_SysColor::toQColor_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QColor>("color");
    QTest::newRow("red in the low byte") << quint32(SysColor::clRed) << QColor(255, 0, 0);
    QTest::newRow("blue in the high byte") << quint32(SysColor::clBlue) << QColor(0, 0, 255);
    // 12121084 = 0xB8F3FC gives red 252, green 243, blue 184 by the same byte order.
    QTest::newRow("odd grid rows") << quint32(16119275) << QColor(235, 245, 245);
    QTest::newRow("order totals") << quint32(12121084) << QColor(252, 243, 184);
    QTest::newRow("none") << quint32(SysColor::clNone) << QColor();
    // System colours come from the palette given.
    QTest::newRow("window") << quint32(SysColor::clWindow) << QColor(1, 2, 3);
    QTest::newRow("window text") << quint32(SysColor::clWindowText) << QColor(4, 5, 6);
    QTest::newRow("button face") << quint32(SysColor::clBtnFace) << QColor(7, 8, 9);
}

void tst_SysColor::toQColor()
{
    QFETCH(quint32, value);
    QFETCH(QColor, color);
    // Each role gets a colour of its own in the Active group, so a system row matches only if
    // toQColor reads that group and that role.
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Text, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::Button, QColor(7, 8, 9));
    QCOMPARE(SysColor::toQColor(value, palette), color);
    // The overload without a palette is compared only for plain values, since the system rows'
    // expected colours exist only in the palette built above.
    if (!SysColor::isSystemColor(value))
        QCOMPARE(SysColor::toQColor(value), color);
}

void tst_SysColor::fromQColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<quint32>("value");
    QTest::newRow("red") << QColor(255, 0, 0) << quint32(0x000000FF);
    QTest::newRow("blue") << QColor(0, 0, 255) << quint32(0x00FF0000);
    QTest::newRow("odd grid rows") << QColor(235, 245, 245) << quint32(16119275);
    // The alpha of 4 leaves no trace: the top byte of the value stays zero.
    QTest::newRow("alpha dropped") << QColor(1, 2, 3, 4) << quint32(0x00030201);
}

void tst_SysColor::fromQColor()
{
    QFETCH(QColor, color);
    QFETCH(quint32, value);
    QCOMPARE(SysColor::fromQColor(color), value);
    // QColor::rgb() is always opaque, so the round trip of the alpha row is compared with an
    // opaque (1, 2, 3), and an empty palette does since no row is a system colour.
    QCOMPARE(SysColor::toQColor(value, QPalette()), QColor(color.rgb()));
}

QTEST_MAIN(tst_SysColor)
#include "tst_syscolor.moc"

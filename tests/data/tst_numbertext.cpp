// The text of a floating-point value, as fields show it and the order dialog takes it.
#include "data/NumberText.h"

#include <QtTest>
#include <limits>

class tst_NumberText : public QObject
{
    Q_OBJECT
private slots:
    void generalNumberText_data();
    void generalNumberText();
};

void tst_NumberText::generalNumberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 120.0 << "120";
    QTest::newRow("fraction") << 10.5 << "10.5";
    QTest::newRow("negative") << -3.25 << "-3.25";
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero prints without its sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    // 0.1 + 0.2 is not exactly 0.3 in binary, but at 15 significant digits it prints as 0.3, and
    // 1/3 stops after fifteen 3s.
    QTest::newRow("15 significant digits") << 0.1 + 0.2 << "0.3";
    QTest::newRow("long fraction") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("no grouping") << 1234567.0 << "1234567";
    // At these magnitudes the text switches to exponent form with a signed, two-digit exponent, as
    // C's %.15g writes it.
    QTest::newRow("large") << 1e16 << "1e+16";
    QTest::newRow("small") << 0.00001 << "1e-05";
}

void tst_NumberText::generalNumberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(::generalNumberText(value), text);
}

QTEST_APPLESS_MAIN(tst_NumberText)
#include "tst_numbertext.moc"

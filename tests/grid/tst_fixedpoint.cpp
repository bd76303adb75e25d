/*
 * Checks FixedPoint, which keeps numbers as qint64 counts of 1/10000, and formatNumberMask. Adding
 * a double rounds the new running total half to even, saturates at the qint64 limits and ignores
 * NaN. Dividing rounds half to even and gives 0 for a zero divisor. formatGeneral prints up to a
 * given number of significant digits, switching to an exponent when the digits don't fit, and
 * formatNumberMask applies masks with sections, literals and thousands groups.
 */
#include "grid/FixedPoint.h"
#include "grid/NumberFormat.h"

#include <QTest>
#include <limits>

class TestFixedPoint : public QObject
{
    Q_OBJECT
private slots:
    void addRoundsHalfToEven_data();
    void addRoundsHalfToEven();
    void saturatesAndIgnoresNaN();
    void formatGeneral_data();
    void formatGeneral();
    void formatInteger();
    void numberMask_data();
    void numberMask();
};

void TestFixedPoint::addRoundsHalfToEven_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("0.125+0.125") << QList<double> { 0.125, 0.125 } << qint64(2500);
    QTest::newRow("1.23456") << QList<double> { 1.23456 } << qint64(12346);
    // Exact ties: 1/32 x 10000 = 312.5 rounds to 312, 3/32 -> 937.5 -> 938.
    QTest::newRow("half to even down") << QList<double> { 0.03125 } << qint64(312);
    QTest::newRow("half to even up") << QList<double> { 0.09375 } << qint64(938);
    QTest::newRow("three tenths") << QList<double> { 0.1, 0.1, 0.1 } << qint64(3000);
    // -1.23456 is -12345.6 units and rounds to -12346; adding 0.5 gives -7346.
    QTest::newRow("negative") << QList<double> { -1.23456, 0.5 } << qint64(-7346);
    // Rounding is of the running total, so the parity of the total decides ties.
    QTest::newRow("tie after whole") << QList<double> { 0.0001, 0.03125 } << qint64(314);
}

void TestFixedPoint::addRoundsHalfToEven()
{
    QFETCH(QList<double>, values);
    QFETCH(qint64, expected);
    qint64 total = 0;
    for (double v : values)
        total = FixedPoint::add(total, v);
    QCOMPARE(total, expected);
}

void TestFixedPoint::saturatesAndIgnoresNaN()
{
    QCOMPARE(FixedPoint::add(5, std::numeric_limits<double>::quiet_NaN()), qint64(5));
    // 1e300 units would overflow, so the sum stops at the largest qint64; minus infinity stops at
    // the smallest.
    QCOMPARE(FixedPoint::add(0, 1e300), std::numeric_limits<qint64>::max());
    QCOMPARE(FixedPoint::add(0, -std::numeric_limits<double>::infinity()),
        std::numeric_limits<qint64>::min());
    QCOMPARE(FixedPoint::divide(25000, 2), qint64(12500));
    QCOMPARE(FixedPoint::divide(5, 2), qint64(2)); // 2.5 -> 2
    QCOMPARE(FixedPoint::divide(7, 2), qint64(4)); // 3.5 -> 4
    QCOMPARE(FixedPoint::divide(7, 0), qint64(0));
}

void TestFixedPoint::formatGeneral_data()
{
    QTest::addColumn<qint64>("fixed");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << 15 << "0";
    QTest::newRow("12.5") << qint64(125000) << 15 << "12.5";
    QTest::newRow("whole") << qint64(1230000) << 15 << "123";
    QTest::newRow("four decimals") << qint64(12345678) << 15 << "1234.5678";
    QTest::newRow("small") << qint64(1) << 15 << "0.0001";
    QTest::newRow("negative") << qint64(-2500) << 15 << "-0.25";
    // 1234.5678 at six significant digits is 1234.57. At four digits, 9999.9999 rounds to 10000,
    // which needs five digits, so it becomes "1E4". 1.5e18 units are 1.5e14, which is too long for
    // ten digits. 1e16 units are 1e12, whose 13 digits fit in fifteen.
    QTest::newRow("rounded to precision") << qint64(12345678) << 6 << "1234.57";
    QTest::newRow("carry") << qint64(99999999) << 4 << "1E4";
    QTest::newRow("exponent form") << qint64(1500000000000000000) << 10 << "1.5E14";
    QTest::newRow("16 digits") << qint64(10000000000000000) << 15 << "1000000000000";
}

void TestFixedPoint::formatGeneral()
{
    QFETCH(qint64, fixed);
    QFETCH(int, precision);
    QFETCH(QString, text);
    QCOMPARE(FixedPoint::formatGeneral(fixed, precision), text);
}

void TestFixedPoint::formatInteger()
{
    QCOMPARE(FixedPoint::formatInteger(70000), QStringLiteral("7"));
    QCOMPARE(FixedPoint::formatInteger(0), QStringLiteral("0"));
    QCOMPARE(FixedPoint::formatInteger(-30000), QStringLiteral("-3"));
}

void TestFixedPoint::numberMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("two decimals") << "0.00" << 12.5 << "12.50";
    QTest::newRow("rounds") << "0.00" << 1.005001 << "1.01";
    QTest::newRow("negative") << "0.00" << -3.0 << "-3.00";
    // -0.001 rounds to 0.00 and loses its sign. In the section cases, a value that rounds to zero
    // under the first section's decimals, such as 0.001 under "0.00", takes the zero section.
    QTest::newRow("negative rounds to zero") << "0.00" << -0.001 << "0.00";
    QTest::newRow("optional digits") << "0.##" << 2.5 << "2.5";
    QTest::newRow("thousands") << "#,##0.00" << 1234567.891 << "1,234,567.89";
    QTest::newRow("literal") << "0 '份'" << 3.0 << "3 份";
    QTest::newRow("sections") << "0.0;(0.0);zero" << -2.0 << "(2.0)";
    QTest::newRow("zero section") << "0.0;(0.0);'zero'" << 0.0 << "zero";
    QTest::newRow("negative section has its own decimals") << "0.0;(0.000)" << -2.0 << "(2.000)";
    QTest::newRow("zero by the first section's decimals") << "0.00;(0.00);'nil'" << 0.001 << "nil";
    QTest::newRow("no integer digit") << "#.00" << 0.5 << ".50";
    // The decimal as written rounds, not the binary value just below or above it.
    QTest::newRow("27.775 stored below the half") << "0.00" << 27.775 << "27.78";
    QTest::newRow("83.325") << "0.00" << 83.325 << "83.33";
    QTest::newRow("1.005") << "0.00" << 1.005 << "1.01";
    QTest::newRow("halves away from zero") << "0.00" << -2.675 << "-2.68";
    QTest::newRow("0.125 exact half") << "0.00" << 0.125 << "0.13";
    QTest::newRow("1.0049999 stays down") << "0.00" << 1.0049999 << "1.00";
    QTest::newRow("carry into a new digit") << "#,##0.00" << 999999.995 << "1,000,000.00";
    QTest::newRow("small half") << "0.00" << 0.005 << "0.01";
    QTest::newRow("below a small half") << "0.00" << 0.00499 << "0.00";
    QTest::newRow("large") << "0.00" << 1e20 << "100000000000000000000.00";
    QTest::newRow("whole number rounds up") << "0" << 2.5 << "3";
    QTest::newRow("general text of 150045.775") << "0.00" << 150045.775 << "150045.78";
}

void TestFixedPoint::numberMask()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatNumberMask(mask, value), text);
}

QTEST_APPLESS_MAIN(TestFixedPoint)
#include "tst_fixedpoint.moc"

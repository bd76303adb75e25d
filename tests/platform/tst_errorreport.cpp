/*
 * Checks the text-to-number conversions and the guarded runner. Each data row gives a text,
 * whether it converts and the value expected. A failing text must throw ConversionError, and its
 * message must quote the text exactly as given, blanks included. The runGuarded test uses a
 * FakeDialogService and reads the shown messages from its messages list.
 */
#include "platform/ErrorReport.h"
#include "platform/Text.h"
#include "support/FakeDialogService.h"

#include <QtTest>

class tst_ErrorReport : public QObject
{
    Q_OBJECT
private slots:
    void strToInt_data();
    void strToInt();
    void strToFloat_data();
    void strToFloat();
    void guardShowsErrorText();
};

void tst_ErrorReport::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "12" << true << 12;
    QTest::newRow("leading zero") << "01" << true << 1;
    QTest::newRow("blanks") << " 7 " << true << 7;
    QTest::newRow("negative") << "-3" << true << -3;
    // A sign with no digits after it is rejected.
    QTest::newRow("lone minus") << "-" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("letters") << "a2b" << false << 0;
    // One above the largest int, 2147483647, so it overflows and is refused rather than wrapped.
    QTest::newRow("overflow") << "2147483648" << false << 0;
    // Blanks and control characters around it go, as the typed texts are trimmed.
    QTest::newRow("tab and control") << "\t7\x01\n" << true << 7;
    // Trimming only removes blanks at the ends; one between digits makes the text invalid.
    QTest::newRow("blank inside") << "1 2" << false << 0;
    QTest::newRow("blanks only") << "  " << false << 0;
}

void tst_ErrorReport::strToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // Failing rows carry a value of 0 that is never compared.
    if (ok) {
        QCOMPARE(::strToInt(text), value);
    } else {
        try {
            ::strToInt(text);
            QFAIL("no error");
        } catch (const ConversionError &e) {
            // The message holds the untrimmed input, so the blanks-only row expects '  ' with both
            // blanks inside the quotes.
            QCOMPARE(e.text(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }
}

void tst_ErrorReport::strToFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "10.5" << true << 10.5;
    QTest::newRow("blanks") << " 120 " << true << 120.0;
    QTest::newRow("tab and control") << "\t7.25\x01" << true << 7.25;
    QTest::newRow("negative") << "-0.5" << true << -0.5;
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    // A comma is not taken as a decimal separator.
    QTest::newRow("comma") << "1,5" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks only") << "  " << false << 0.0;
    // Out of double range: refused instead of returning infinity.
    QTest::newRow("infinite") << "1e999" << false << 0.0;
}

void tst_ErrorReport::strToFloat()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    if (ok) {
        QCOMPARE(::strToFloat(text), value);
    } else {
        try {
            ::strToFloat(text);
            QFAIL("no error");
        } catch (const ConversionError &e) {
            QCOMPARE(
                e.text(), QStringLiteral("'%1' is not a valid floating point value").arg(text));
        }
    }
}

void tst_ErrorReport::guardShowsErrorText()
{
    FakeDialogService dialogs;
    bool after = false;
    // A throwing callback makes runGuarded return false; after stays false, which shows the code
    // past the throw never ran.
    QVERIFY(!runGuarded(nullptr, [&] {
        throw FileError(QStringLiteral("无法写入"));
        after = true;
    }));
    QVERIFY(!after);
    // Exactly one message is shown, and it carries the error's own text.
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("无法写入"));
    // A callback that returns normally gives true and adds no message, so the count stays at one.
    QVERIFY(runGuarded(nullptr, [] {}));
    QCOMPARE(dialogs.messages.size(), 1);
}

QTEST_MAIN(tst_ErrorReport)
#include "tst_errorreport.moc"

// The customer text and the file names the output commands propose, without a window.
#include "app/ExportFileName.h"

#include <QtTest>

// Calls the two static functions of ExportFileName directly, so no application object or window is
// created.
class tst_ExportFileName : public QObject
{
    Q_OBJECT
private slots:
    void customerText_data();
    void customerText();
    void propose_data();
    void propose();
};

// customerText joins the three fields as name(地址：address;电话：phone) with no trimming. Empty fields
// leave only the fixed parts, and a slash is kept at this stage.
void tst_ExportFileName::customerText_data()
{
    QTest::addColumn<QStringList>("customer");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringList { "某公司", "北京路1号", "123" }
                           << "某公司(地址：北京路1号;电话：123)";
    QTest::newRow("blanks kept") << QStringList { " 甲 ", "路 ", " 1" }
                                 << " 甲 (地址：路 ;电话： 1)";
    QTest::newRow("empty details") << QStringList { "", "", "" } << "(地址：;电话：)";
    QTest::newRow("slash kept") << QStringList { "A/B", "", "" } << "A/B(地址：;电话：)";
}

void tst_ExportFileName::customerText()
{
    QFETCH(QStringList, customer);
    QFETCH(QString, text);
    QCOMPARE(ExportFileName::customerText(customer[0], customer[1], customer[2]), text);
}

// propose takes customerText's result, a page and a suffix; the page picks the bracketed ending.
// ASCII slashes become ／ while backslashes stay. An empty customer yields only the ending, e.g.
// page 0 with xls gives （邮发报刊）.xls.
void tst_ExportFileName::propose_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("name");
    const QString customer = QStringLiteral("某公司(地址：北京路1号;电话：123)");
    QTest::newRow("page 0, xls") << customer << 0 << "xls"
                                 << "某公司(地址：北京路1号;电话：123)（邮发报刊）.xls";
    QTest::newRow("page 1, xls") << customer << 1 << "xls"
                                 << "某公司(地址：北京路1号;电话：123)（自办发行报刊）.xls";
    QTest::newRow("page 2, pdf") << customer << 2 << "pdf"
                                 << "某公司(地址：北京路1号;电话：123)（涉外报刊）.pdf";
    QTest::newRow("blanks kept") << " 甲 (地址：路 ;电话： 1)" << 2 << "xls"
                                 << " 甲 (地址：路 ;电话： 1)（涉外报刊）.xls";
    // A slash would make the proposal a path into a folder.
    QTest::newRow("slash") << "A/B公司(地址：1/2号;电话：010/123)" << 0 << "xls"
                           << "A／B公司(地址：1／2号;电话：010／123)（邮发报刊）.xls";
    // Slashes are replaced even when nothing else is left of the customer text.
    QTest::newRow("slashes only") << "//" << 1 << "pdf"
                                  << "／／（自办发行报刊）.pdf";
    QTest::newRow("backslash kept") << "A\\B" << 0 << "xls"
                                    << "A\\B（邮发报刊）.xls";
    QTest::newRow("no customer") << "" << 0 << "xls"
                                 << "（邮发报刊）.xls";
}

void tst_ExportFileName::propose()
{
    QFETCH(QString, customer);
    QFETCH(int, page);
    QFETCH(QString, suffix);
    QFETCH(QString, name);
    QCOMPARE(ExportFileName::propose(customer, page, suffix), name);
}

QTEST_APPLESS_MAIN(tst_ExportFileName)
#include "tst_exportfilename.moc"

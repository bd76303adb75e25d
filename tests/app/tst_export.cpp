/*
 * Drives the export command "输出" (GlgBtn4) of the main window through MainFixture and checks the
 * proposed file name, the checks made before saving, the bytes written and how failures are
 * reported. The fixture's dialog service records save requests, messages and modal dialogs instead
 * of showing them. Each test builds a TestDatabase, fills it, starts the fixture and clicks the
 * button. Any answer a dialog should give is set on f.dialogs beforehand: saveAnswer,
 * saveFilterAnswer or onModal. With no saveAnswer, the save dialog counts as cancelled.
 */
#include "support/MainFixture.h"

#include "controls/EditN.h"
#include "controls/GlgBtn.h"
#include "data/Query.h"
#include "grid/RecordGrid.h"

#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

// "输出": the common start, the proposed file name and the file it writes.
class tst_Export : public QObject
{
    Q_OBJECT
private slots:
    void proposedName_data();
    void proposedName();
    void commonStart_data();
    void commonStart();
    void writesTheFile();
    void fileTypeChoosesFormat_data();
    void fileTypeChoosesFormat();
    void unwritableFileIsReported();
    void tooLongNameIsReported();
};

namespace {
// These are the leading and trailing byte sequences that every .xls written here must start and
// end with. writesTheFile and fileTypeChoosesFormat recognise the old format by these alone,
// without parsing what lies between them.
const QByteArray Bof = QByteArray::fromHex("090808000000100000000000");
const QByteArray Eof = QByteArray::fromHex("0A000000");
} // namespace

// Each row pairs a stored customer (name, address, phone) and a page with the exact name proposed.
// The page picks the bracketed ending, so pages 0, 1 and 2 give three different endings. Blanks
// inside the customer fields are kept as typed.
void tst_Export::proposedName_data()
{
    QTest::addColumn<QStringList>("customer");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::newRow("page 0") << QStringList { "某公司", "北京路1号", "123" } << 0
                            << "某公司(地址：北京路1号;电话：123)（邮发报刊）.xls";
    QTest::newRow("page 1") << QStringList { "某公司", "北京路1号", "123" } << 1
                            << "某公司(地址：北京路1号;电话：123)（自办发行报刊）.xls";
    QTest::newRow("blanks kept") << QStringList { " 甲 ", "路 ", " 1" } << 2
                                 << " 甲 (地址：路 ;电话： 1)（涉外报刊）.xls";
    // A slash would make the proposal a path into a folder.
    QTest::newRow("slash") << QStringList { "A/B公司", "1/2号", "010/123" } << 0
                           << "A／B公司(地址：1／2号;电话：010／123)（邮发报刊）.xls";
}

// The order line is put on the tested page, and that page is made current before the click, so the
// export finds lines to write.
void tst_Export::proposedName()
{
    QFETCH(QStringList, customer);
    QFETCH(int, page);
    QFETCH(QString, name);
    TestDatabase db;
    db.fillSample();
    db.addOrder(page, "1-1", 2, 240);
    db.addCustomer(customer[0], customer[1], customer[2]);
    MainFixture f(db);
    f.start();
    f.main->PageControl1->setCurrentIndex(page);
    f.main->GlgBtn4->click();

    // Messages are checked first so that a failure prints the first message's text; value(0)
    // yields an empty message when there is none.
    QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.value(0).text));
    // No customer dialog opens, because the customer is already stored.
    QCOMPARE(f.dialogs.modalCount, 0);
    QCOMPARE(f.dialogs.saveRequests.size(), 1);
    const DialogService::SaveRequest &r = f.dialogs.saveRequests[0];
    QCOMPARE(r.fileName, name);
    QCOMPARE(r.defaultSuffix, QStringLiteral("xls"));
    QCOMPARE(r.filter, QStringLiteral("xls (*.xls)"));
    QCOMPARE(r.moreFilters, QStringList { QStringLiteral("Excel 工作簿 (*.xlsx)") });
    QVERIFY(r.chosenFilter);
    QVERIFY(r.confirmOverwrite);
    // Cancelled: nothing is written.
    QCOMPARE(QDir(db.dir()).entryList({ "*.xls" }), QStringList());
}

// Five cases decide what happens before the save dialog. With no line on the current page, the
// export stops with a warning, whatever the customer. With lines but no stored customer, the
// customer dialog opens, and only a confirmed dialog leads to a proposal. A stored customer skips
// the dialog. An empty message or proposal means none is expected.
void tst_Export::commonStart_data()
{
    QTest::addColumn<bool>("lines");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<bool>("confirmCustomer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("customerDialogs");
    QTest::addColumn<QString>("proposal"); // empty: no save dialog
    QTest::newRow("no lines") << false << true << false << "温馨提示：没有订阅资料" << 0 << "";
    QTest::newRow("no lines, no customer")
        << false << false << false << "温馨提示：没有订阅资料" << 0 << "";
    QTest::newRow("customer dialog cancelled") << true << false << false << "" << 1 << "";
    QTest::newRow("customer dialog confirmed")
        << true << false << true << "" << 1 << "新客户(地址：新路;电话：9)（邮发报刊）.xls";
    QTest::newRow("customer stored")
        << true << true << false << "" << 0 << "老客户(地址：老路;电话：1)（邮发报刊）.xls";
}

void tst_Export::commonStart()
{
    QFETCH(bool, lines);
    QFETCH(bool, customer);
    QFETCH(bool, confirmCustomer);
    QFETCH(QString, message);
    QFETCH(int, customerDialogs);
    QFETCH(QString, proposal);
    TestDatabase db;
    db.fillSample();
    // When lines is false, the only order goes on page 1, so page 0, which is current after start,
    // has none.
    db.addOrder(lines ? 0 : 1, "1-1", 2, 240);
    if (customer)
        db.addCustomer("老客户", "老路", "1");
    MainFixture f(db);
    f.start();
    // onModal answers the customer dialog with this name, address and phone. The confirmed row
    // expects the proposal built from exactly these values and one KH row afterwards.
    if (confirmCustomer)
        f.dialogs.onModal = ::confirmCustomer(f.customer, { "新客户", "新路", "9" });
    f.main->GlgBtn4->click();

    if (message.isEmpty()) {
        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.value(0).text));
    } else {
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].text, message);
        QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("提示"));
        QCOMPARE(f.dialogs.messages[0].flags, MessageFlags::Ok | MessageFlags::IconWarning);
    }
    QCOMPARE(f.dialogs.modalCount, customerDialogs);
    QCOMPARE(f.dialogs.saveRequests.size(), proposal.isEmpty() ? 0 : 1);
    if (!proposal.isEmpty())
        QCOMPARE(f.dialogs.saveRequests[0].fileName, proposal);
    // KH gains a row only from a stored or a confirmed customer; a cancelled dialog writes none.
    QCOMPARE(db.count("KH"), customer || confirmCustomer ? 1 : 0);
}

// Three page-0 lines and one page-1 line are stored; the absence of Z-1 in the bytes shows that
// only the current page's lines reach the file.
void tst_Export::writesTheFile()
{
    TestDatabase db;
    db.fillSample();
    db.addOrder(0, "1-1", 2, 960);
    db.addOrder(0, "2-1", 1, 12.5);
    db.addOrder(0, "80-1", 3, 360);
    db.addOrder(1, "Z-1", 1, 60);
    db.addCustomer("某公司", "北京路1号", "123");
    MainFixture f(db);
    f.start();
    TfMain &w = *f.main;
    w.qOrder->setRecNo(1);
    QTemporaryDir out;
    const QString path = out.filePath("订单.xls");
    f.dialogs.saveAnswer = path;
    w.GlgBtn4->click();

    QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.value(0).text));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Three lines of page 0 under the titles, five columns, then the footer row 4.
    QVERIFY(bytes.startsWith(Bof));
    QVERIFY(bytes.endsWith(Eof));
    QVERIFY(bytes.contains(QByteArray::fromHex("04020C0004000000000004 00BACFBCC6")));
    QVERIFY(bytes.contains(QByteArray::fromHex("7E020A00030002000000 0E000000"))); // 3 copies
    QVERIFY(!bytes.contains(QByteArray("Z-1")));
    // Whatever the export does with the order data set, the current record must still be 1
    // afterwards and its controls must not be left disabled.
    QCOMPARE(w.qOrder->recNo(), 1);
    QVERIFY(!w.qOrder->controlsDisabled());
}

// The typed suffix decides the format; a name without one follows the file type left
// chosen in the dialog (which gives a typed ".xls" the ".xlsx" suffix when that type is
// chosen, so the two disagree only when the user retyped the suffix afterwards).
void tst_Export::fileTypeChoosesFormat_data()
{
    // name is the full path's file name the dialog returns. type is the index of the chosen filter
    // (0 xls, 1 the xlsx alternative). workbook says whether the zip workbook format is expected.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("workbook");
    QTest::newRow(".xls") << "订单.xls" << 0 << false;
    QTest::newRow(".xlsx typed") << "订单.xlsx" << 0 << true;
    QTest::newRow(".XLSX typed") << "订单.XLSX" << 0 << true;
    // Here no suffix is appended: the folder check at the end expects the bare name exactly.
    QTest::newRow("no suffix, xls type") << "订单" << 0 << false;
    QTest::newRow("no suffix, xlsx type") << "订单" << 1 << true;
    // Only the last suffix counts; the name ends in .xlsx, so the file is a workbook.
    QTest::newRow("xlsx type, both suffixes") << "订单.xls.xlsx" << 1 << true;
    // The suffix and the type disagree here, and the typed .xls wins.
    QTest::newRow(".xls retyped, xlsx type") << "订单.xls" << 1 << false;
}

void tst_Export::fileTypeChoosesFormat()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(bool, workbook);
    TestDatabase db;
    db.fillSample();
    db.addOrder(0, "1-1", 2, 960);
    db.addOrder(0, "2-1", 1, 12.5);
    db.addCustomer("某公司", "北京路1号", "123");
    MainFixture f(db);
    f.start();
    QTemporaryDir out;
    const QString path = out.filePath(name);
    f.dialogs.saveAnswer = path;
    f.dialogs.saveFilterAnswer = type;
    f.main->GlgBtn4->click();

    QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.value(0).text));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (workbook) {
        // A zip container holding the workbook's sheet.
        QVERIFY(bytes.startsWith("PK\x03\x04"));
        QVERIFY(bytes.contains("xl/worksheets/sheet1.xml"));
    } else {
        QVERIFY(bytes.startsWith(Bof));
        QVERIFY(bytes.endsWith(Eof));
    }
    // Only the file itself is left in the folder.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList { name });
}

// The chosen folder does not exist. The message names the full path and the system's reason, and
// it uses the error icon, not the warning one. No file appears.
void tst_Export::unwritableFileIsReported()
{
    TestDatabase db;
    db.fillSample();
    db.addOrder(0, "1-1", 2, 960);
    db.addCustomer("某公司", "北京路1号", "123");
    MainFixture f(db);
    f.start();
    const QString path = QDir(db.dir()).filePath("no such folder/x.xls");
    f.dialogs.saveAnswer = path;
    f.main->GlgBtn4->click();

    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text,
        QString("Cannot create file \"%1\". No such file or directory").arg(path));
    QCOMPARE(f.dialogs.messages[0].flags, MessageFlags::Ok | MessageFlags::IconError);
    QVERIFY(!QFile::exists(path));
}

// A long name and address make the proposed name longer than a file name may be:
// the system's reason is given, and nothing is left in the folder.
void tst_Export::tooLongNameIsReported()
{
    TestDatabase db;
    db.fillSample();
    db.addOrder(0, "1-1", 2, 960);
    const QString name = QString(50, QChar(0x5E7F)); // 广, 3 bytes each in UTF-8
    const QString address = QString(30, QChar(0x5DDE));
    db.addCustomer(name, address, "123");
    MainFixture f(db);
    f.start();
    const QString proposed = name + "(地址：" + address + ";电话：123)（邮发报刊）.xls";
    // This guards the test's premise: 80 three-byte characters already take 240 bytes, and the
    // fixed parts push the encoded name past 255.
    QVERIFY(QFile::encodeName(proposed).size() > 255);
    // The listing is taken before the click, hidden entries included, so a leftover partial file
    // would show at the end.
    const QStringList before = QDir(db.dir()).entryList(QDir::AllEntries | QDir::Hidden);
    const QString path = QDir(db.dir()).filePath(proposed);
    f.dialogs.saveAnswer = path;
    f.main->GlgBtn4->click();

    // value(0) rather than [0], so a missing save request fails the comparison instead of indexing
    // out of range.
    QCOMPARE(f.dialogs.saveRequests.value(0).fileName, proposed);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text,
        QString("Cannot create file \"%1\". File name too long").arg(path));
    QCOMPARE(f.dialogs.messages[0].flags, MessageFlags::Ok | MessageFlags::IconError);
    QCOMPARE(QDir(db.dir()).entryList(QDir::AllEntries | QDir::Hidden), before);
}

QTEST_MAIN(tst_Export)
#include "tst_export.moc"

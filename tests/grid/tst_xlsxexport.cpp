// The .xlsx export, read back by the readers people use: openpyxl for every cell,
// its type and the column widths, and LibreOffice (headless, converting to CSV) under
// an English and a Chinese locale. Both readers are installed by install-deps.

#include "OrderListGrid.h"
#include "support/FileSizeLimit.h"

#include "grid/RecordGrid.h"
#include "grid/export/GridExporter.h"
#include "grid/export/XlsxGridExporter.h"
#include "platform/ErrorReport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cmath>
#include <csignal>
#include <sys/resource.h>

namespace {

// Rare characters: one from CJK extension B (outside code page 936) and an emoji.
const QString RareCjk = QString::fromUtf8("\xF0\xA0\x80\x80"); // U+20000
const QString Emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600

QString fill(int records)
{
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where "
                          "i < %1) insert into t select 'c', 'n', i, 0.5 from n")
        .arg(records);
}

// What openpyxl reads: every row as a list of cells (a string, a number or null),
// the widths of the grid's columns, and the sheet's row count. "last" reads only the
// row count and the last row, in openpyxl's streaming mode, for large sheets.
const char *OpenpyxlScript = R"(
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
streaming = sys.argv[2] == 'last'
wb = openpyxl.load_workbook(sys.argv[1], read_only=streaming)
ws = wb.worksheets[0]
def cell(v):
    return v if v is None or isinstance(v, str) else float(v)
rows = [[cell(v) for v in r] for r in ws.iter_rows(values_only=True)]
out = {'maxRow': len(rows) if streaming else ws.max_row}
if streaming:
    out['rows'] = rows[-1:]
else:
    out['rows'] = rows
    out['widths'] = [ws.column_dimensions[get_column_letter(c + 1)].width
                     for c in range(ws.max_column)]
print(json.dumps(out))
)";

QJsonObject readWithOpenpyxl(const QString &path, const char *mode = "all")
{
    QProcess p;
    // The system's python, which Debian's python3-openpyxl belongs to.
    p.start(QStringLiteral("/usr/bin/python3"), { "-c", OpenpyxlScript, path, mode });
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning() << "openpyxl (install-deps installs python3-openpyxl):" << p.errorString()
                   << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonArray row(const QJsonObject &sheet, int r)
{
    return sheet.value("rows").toArray().at(r).toArray();
}

// The order list: a text code, a name, copies (integer) and an amount; a null amount
// on the second line, rare characters in the texts.
struct Sample : OrderListGrid
{
    Sample()
        : OrderListGrid(
            { "insert into t values ('A-1', '人民日报', 2, 960.5)",
                QStringLiteral("insert into t values ('%1-2', '表情%2字', 1, null)")
                    .arg(RareCjk, Emoji),
                "insert into t values ('', 'x', 3, 0.1)", "insert into t values ('B', 'y', 1, 0.1)",
                "insert into t values ('C', 'z', 1, 0.1)" },
            { Column { {}, 40 }, Column { QStringLiteral("名称"), 150 }, Column { {}, 64 },
                Column { {}, 90 } })
    {
    }
};

void writeXlsx(TRecordGrid &grid, const QString &path)
{
    ExportGridToFile(exporterClass<TXlsxGridExporter>(), &grid, path, true);
}

} // namespace

class TestXlsxExport : public QObject
{
    Q_OBJECT
private slots:
    void everyCellReadBack();
    void moreRowsThanAnXls();
    void rowLimit();
    void failedExportKeepsOlderFile_data();
    void failedExportKeepsOlderFile();
    void libreOfficeReadsIt_data();
    void libreOfficeReadsIt();
};

void TestXlsxExport::everyCellReadBack()
{
    Sample s;
    QTemporaryDir dir;
    const QString path = dir.filePath("订单.xlsx");
    writeXlsx(s.grid, path);
    const QJsonObject sheet = readWithOpenpyxl(path);
    QVERIFY(!sheet.isEmpty());

    QCOMPARE(sheet.value("maxRow").toInt(), 7);
    QCOMPARE(row(sheet, 0), QJsonArray({ "code", "名称", "copies", "amount" }));
    QCOMPARE(row(sheet, 1), QJsonArray({ "A-1", "人民日报", 2.0, 960.5 }));
    // The rare character and the emoji come back whole; the null amount is an empty
    // cell and stays out of the sum.
    QCOMPARE(row(sheet, 2),
        QJsonArray({ RareCjk + "-2", QString("表情" + Emoji + "字"), 1.0, QJsonValue::Null }));
    // An empty text is an empty cell.
    QCOMPARE(row(sheet, 3), QJsonArray({ QJsonValue::Null, "x", 3.0, 0.1 }));
    // The totals are the exporter's fixed-point sums: three times 0.1 is 0.3 exactly.
    QCOMPARE(row(sheet, 6), QJsonArray({ "合计", QJsonValue::Null, 8.0, 960.8 }));
    QCOMPARE(row(sheet, 6).at(3).toDouble(), 960.8);
    QVERIFY(row(sheet, 6).at(3).toDouble() != 960.5 + 0.1 + 0.1 + 0.1);

    // Column widths follow the grid's: a stored width w (in characters of the default
    // font, padding included) shows as floor((256 w + 18) / 256 * 7) pixels.
    const QJsonArray widths = sheet.value("widths").toArray();
    QCOMPARE(widths.size(), 4);
    const int pixels[] = { 40, 150, 64, 90 };
    for (int c = 0; c < 4; ++c)
        QCOMPARE(int(std::floor((256 * widths.at(c).toDouble() + 18) / 256 * 7)), pixels[c]);
}

// The .xls stops at 65536 rows; a workbook goes on.
void TestXlsxExport::moreRowsThanAnXls()
{
    OrderListGrid s({ fill(65600) });
    QTemporaryDir dir;
    const QString path = dir.filePath("big.xlsx");
    writeXlsx(s.grid, path);
    const QJsonObject sheet = readWithOpenpyxl(path, "last");
    QVERIFY(!sheet.isEmpty());
    QCOMPARE(sheet.value("maxRow").toInt(), 65602);
    // 1 + 2 + ... + 65600 copies, 65600 halves.
    QCOMPARE(row(sheet, 0), QJsonArray({ "合计", QJsonValue::Null, 2151712800.0, 32800.0 }));
}

void TestXlsxExport::rowLimit()
{
    // The title row, 1048575 records and the footer row are one row too many: refused
    // with a message before anything is written.
    OrderListGrid s({ fill(1048575) });
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TXlsxGridExporter exporter;
    exporter.setGrid(&s.grid);
    QString message;
    try {
        exporter.WriteGridToStream(&buffer, true);
    } catch (const FileError &e) {
        message = e.text();
    }
    QCOMPARE(message,
        QStringLiteral("Too many rows for an .xlsx workbook: a sheet holds at most 1048576 "
                       "rows, titles and footers included."));
    QVERIFY(buffer.data().isEmpty());
}

void TestXlsxExport::failedExportKeepsOlderFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("write fails") << QStringLiteral("订单.xlsx")
                                 << QStringLiteral("Cannot write the workbook");
    QTest::newRow("name too long")
        << QString(300, u'x') + ".xlsx" << QStringLiteral("Cannot create file");
}

void TestXlsxExport::failedExportKeepsOlderFile()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    Sample s;
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QString older = dir.filePath("订单.xlsx");
    const QByteArray olderBytes = QByteArray("an older export ") + QByteArray(4000, 'x');
    {
        QFile old(older);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write(olderBytes), olderBytes.size());
    }
    QString text;
    {
        // Less than the workbook's first part fits.
        FileSizeLimit limit(name == "订单.xlsx" ? 300 : RLIM_INFINITY);
        QVERIFY(limit.isSet());
        try {
            writeXlsx(s.grid, path);
        } catch (const FileError &e) {
            text = e.text();
        }
    }
    QVERIFY2(text.startsWith(message), qPrintable(text));
    QFile kept(older);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), olderBytes);
    // No partial or temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
        QStringList { "订单.xlsx" });
}

// LibreOffice reads the workbook the same under any locale, unlike the .xls, whose
// texts it decodes by the locale's code page.
void TestXlsxExport::libreOfficeReadsIt_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("en_US") << QStringLiteral("en_US.UTF-8");
    QTest::newRow("zh_CN") << QStringLiteral("zh_CN.UTF-8");
}

void TestXlsxExport::libreOfficeReadsIt()
{
    QFETCH(QString, locale);
    const QString soffice = QStandardPaths::findExecutable("soffice");
    QVERIFY2(!soffice.isEmpty(), "soffice (install-deps installs libreoffice-calc-nogui)");
    Sample s;
    QTemporaryDir dir;
    // An ASCII name: the test is about the cells, not about how a locale spells paths.
    const QString path = dir.filePath("orders.xlsx");
    writeXlsx(s.grid, path);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", locale);
    env.insert("LC_ALL", locale);
    env.insert("HOME", dir.path());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    // Comma-separated, quoted, UTF-8 (76).
    p.start(soffice,
        { "--headless", "--norestore",
            "-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("lo")).toString(),
            "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", dir.path(),
            path });
    QVERIFY(p.waitForFinished(180000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QFile csv(dir.filePath("orders.csv"));
    QVERIFY2(csv.open(QIODevice::ReadOnly), p.readAllStandardError().constData());
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QStringList expected = {
        "code,名称,copies,amount",
        "A-1,人民日报,2,960.5",
        RareCjk + "-2,表情" + Emoji + "字,1,",
        ",x,3,0.1",
        "B,y,1,0.1",
        "C,z,1,0.1",
        "合计,,8,960.8",
    };
    QCOMPARE(lines, expected);
}

QTEST_MAIN(TestXlsxExport)
#include "tst_xlsxexport.moc"

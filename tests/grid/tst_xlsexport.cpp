/*
 * Checks that TXlsGridExporter writes a grid as a flat stream of little-endian records, byte for
 * byte: a title row, one row per record and a footer row, framed by Bof and Eof. The helpers work
 * both ways: label00 and number build the records a test expects, while records and numberValue
 * split real output back into Record values so a test can check each cell's row, column, type and
 * value. The file tests go through ExportGridToFile against real paths, a named pipe, a read-only
 * folder and a file size limit, checking the message text and that an older file outlives a failed
 * export. gridLeftAsItWas checks that an export, even a failed one, leaves the data set's
 * position, the current cell and both scroll bars as they were.
 */
#include "OrderListGrid.h"
#include "support/FileSizeLimit.h"

#include "grid/RecordGrid.h"
#include "grid/export/GridExporter.h"
#include "grid/export/XlsGridExporter.h"
#include "platform/ErrorReport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first and last records of every successful export; tests compare against them whole instead
// of reading them field by field.
const QByteArray Bof = QByteArray::fromHex("0908 0800 0000 1000 0000 0000");
const QByteArray Eof = QByteArray::fromHex("0A00 0000");

// fromHex skips characters that are not hex digits, so the literals can be grouped with spaces.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Writes the low 16 bits, low byte first: le16(300) gives 2C 01. A value of 65536 truncates to 0,
// which is the wrap-round that rowLimit expects the exporter to refuse.
QByteArray le16(int v)
{
    const quint16 x = qToLittleEndian(quint16(v));
    return QByteArray(reinterpret_cast<const char *>(&x), 2);
}

QByteArray doubleBytes(double v)
{
    // memcpy copies the double's bit pattern without breaking aliasing rules; the result is then
    // put in little-endian order.
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    bits = qToLittleEndian(bits);
    return QByteArray(reinterpret_cast<const char *>(&bits), 8);
}

// A LABEL at row 0, column 0 holding `bytes`.
QByteArray label00(const QByteArray &bytes)
{
    // The length field counts the 8 fixed bytes in front of the text plus the text itself, so an
    // empty text gives 8. Row and column are the first four of those fixed bytes, so both are 0
    // here.
    return hex("0402") + le16(8 + int(bytes.size())) + hex("0000 0000 0000")
        + le16(int(bytes.size())) + bytes;
}

QByteArray number(int row, int col, double v)
{
    // The body is row, column, a two-byte zero field, then the double; numberValue reads the
    // double back from offset 6 to match this layout.
    return hex("0302 0E00") + le16(row) + le16(col) + hex("0000") + doubleBytes(v);
}

// One record from the stream: the 16-bit type from the header, and row and col read from the
// body's first two 16-bit words, or -1 when the body is shorter than four bytes.
struct Record
{
    quint16 type;
    int row, col;
    QByteArray body;
};

// Splits a stream into its records; a record running past the end is a fault.
QList<Record> records(const QByteArray &data)
{
    QList<Record> out;
    qsizetype i = 0;
    // Each pass reads a four-byte header: the type, then the body length, which can be at most
    // 65535.
    while (i + 4 <= data.size()) {
        const quint16 type = qFromLittleEndian<quint16>(data.constData() + i);
        const quint16 len = qFromLittleEndian<quint16>(data.constData() + i + 2);
        // A body that runs past the end of the data makes the whole result empty, so any later
        // count check fails instead of reading past the buffer.
        if (i + 4 + len > data.size())
            return {};
        const QByteArray body = data.mid(i + 4, len);
        const int row = len >= 4 ? qFromLittleEndian<quint16>(body.constData()) : -1;
        const int col = len >= 4 ? qFromLittleEndian<quint16>(body.constData() + 2) : -1;
        out.append({ type, row, col, body });
        i += 4 + len;
    }
    // One to three stray bytes at the end stop the loop with i short of the size, and that also
    // gives an empty list.
    return i == data.size() ? out : QList<Record> {};
}

double numberValue(const Record &r)
{
    double v;
    // Offset 6 skips the row, the column and the two-byte field that number() puts before the
    // value.
    const quint64 bits = qFromLittleEndian<quint64>(r.body.constData() + 6);
    std::memcpy(&v, &bits, 8);
    return v;
}

// The order list in small with its field names as captions (the name column's is
// 名称), titles on.
using OrderSheet = OrderListGrid;

// Exports into an in-memory buffer. With exportAll false only the selection is exported, so a grid
// with nothing selected produces no bytes at all.
QByteArray exportToBytes(TRecordGrid &grid, bool exportAll = true)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TXlsGridExporter exporter;
    exporter.setGrid(&grid);
    exporter.WriteGridToStream(&buffer, exportAll);
    return buffer.data();
}

} // namespace

class TestXlsExport : public QObject
{
    Q_OBJECT
private slots:
    void orderSheetByteForByte();
    void cells_data();
    void cells();
    void footerTotals_data();
    void footerTotals();
    void placementWithAndWithoutTitles_data();
    void placementWithAndWithoutTitles();
    void gridLeftAsItWas_data();
    void gridLeftAsItWas();
    void files();
    void pipeRefused();
    void rowLimit();
    void failedExportKeepsOlderFile_data();
    void failedExportKeepsOlderFile();
};

void TestXlsExport::orderSheetByteForByte()
{
    // Two records: the second has an empty name and a null amount, so the empty-text and null
    // cells appear in the expected stream below.
    OrderSheet s({ "insert into t values ('A1', '合计', 3, 12.5)",
        "insert into t values ('B2', '', 2, null)" });
    const QByteArray expected = Bof
        // titles: field names, or the caption set on the column
        + hex("0402 0C00 0000 0000 0000 0400") + "code"
        + hex("0402 0C00 0000 0100 0000 0400 C3FB B3C6") // 名称
        + hex("0402 0E00 0000 0200 0000 0600") + "copies" + hex("0402 0E00 0000 0300 0000 0600")
        + "amount"
        // record 1: the amount as stored, not as "12.50"
        + hex("0402 0A00 0100 0000 0000 0200") + "A1"
        + hex("0402 0C00 0100 0100 0000 0400 BACF BCC6") + hex("7E02 0A00 0100 0200 0000 0E00 0000")
        + hex("0302 0E00 0100 0300 0000")
        + doubleBytes(12.5)
        // record 2: an empty text is a LABEL of length 8, a null a BLANK with format 23
        + hex("0402 0A00 0200 0000 0000 0200") + "B2" + hex("0402 0800 0200 0100 0000 0000")
        + hex("7E02 0A00 0200 0200 0000 0A00 0000")
        + hex("0102 0600 0200 0300 1700")
        // footer row: the null amount is left out of the sum
        + hex("0402 0C00 0300 0000 0000 0400 BACF BCC6") + hex("0402 0800 0300 0100 0000 0000")
        + number(3, 2, 5) + number(3, 3, 12.5) + Eof;
    // Comparing space-separated hex makes a failing QCOMPARE print the two streams in a form where
    // the first differing byte is easy to find.
    QCOMPARE(exportToBytes(s.grid).toHex(' '), expected.toHex(' '));
    // Nothing to export without a selection.
    QCOMPARE(exportToBytes(s.grid, false), QByteArray());
}

void TestXlsExport::cells_data()
{
    QTest::addColumn<QString>("declType");
    QTest::addColumn<QString>("value"); // SQL literal
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("cell");

    // The null cell at row 0, column 0, in the BLANK layout that orderSheetByteForByte shows with
    // format 23.
    const QByteArray blank = hex("0102 0600 0000 0000 1700");
    // The RK value is the four bytes appended after the fixed part of the record.
    auto rk = [](const char *value) { return hex("7E02 0A00 0000 0000 0000") + hex(value); };
    auto num = [](double v) { return number(0, 0, v); };

    QTest::newRow("rk 3") << "INTEGER"
                          << "3"
                          << "v" << rk("0E000000");
    QTest::newRow("rk -1") << "INTEGER"
                           << "-1"
                           << "v" << rk("FEFFFFFF");
    // The RK's 30 bits hold the integers from -2^29 to 2^29 - 1, which are 536870911 and
    // -536870912 here; the next two rows fall just outside that range.
    QTest::newRow("rk largest") << "INTEGER"
                                << "536870911"
                                << "v" << rk("FEFFFF7F");
    QTest::newRow("rk smallest") << "INTEGER"
                                 << "-536870912"
                                 << "v" << rk("02000080");
    // Beyond the RK's 30 bits the integer keeps its value as a NUMBER.
    QTest::newRow("above rk") << "INTEGER"
                              << "536870912"
                              << "v" << num(536870912.0);
    QTest::newRow("below rk") << "INTEGER"
                              << "-536870913"
                              << "v" << num(-536870913.0);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so the cell gets the
    // nearest double, 2^53.
    QTest::newRow("big integer") << "INTEGER"
                                 << "9007199254740993"
                                 << "v" << num(9007199254740992.0);
    QTest::newRow("null integer") << "INTEGER"
                                  << "null"
                                  << "v" << blank;
    QTest::newRow("float") << "REAL"
                           << "0.1"
                           << "v" << num(0.1);
    QTest::newRow("float holding a whole number") << "REAL"
                                                  << "7"
                                                  << "v" << num(7);
    QTest::newRow("null float") << "REAL"
                                << "null"
                                << "v" << blank;
    QTest::newRow("null text") << "TEXT"
                               << "null"
                               << "v" << blank;
    // A column whose field the data set lacks is written as a blank cell rather than raising an
    // error.
    QTest::newRow("no such field") << "TEXT"
                                   << "'x'"
                                   << "missing" << blank;
    // The value is not turned into a number, because the column's declared type is TEXT.
    QTest::newRow("number stored in a text column") << "TEXT"
                                                    << "'12'"
                                                    << "v" << label00("12");
    // Text is written in GBK: two bytes for each Chinese character and one for each ASCII letter.
    QTest::newRow("gbk") << "TEXT"
                         << "'合计a'"
                         << "v" << label00(hex("BACFBCC6") + "a");
    // A character GBK cannot encode is written as a single '?'.
    QTest::newRow("not in gbk") << "TEXT"
                                << "'a😀b'"
                                << "v" << label00("a?b");
    const QByteArray x300(300, 'x');
    // 300 text bytes give a record length of 308 and a text length of 300, both well under the
    // 16-bit limits.
    QTest::newRow("300 bytes whole") << "TEXT" << QString("'%1'").arg(QString(x300)) << "v"
                                     << (hex("0402 3401 0000 0000 0000 2C01") + x300);
    // The largest text a LABEL holds is written whole ...
    const QString atLimit = "a" + QString(32763, QChar(0x5408)); // 65527 bytes
    QTest::newRow("label at its limit")
        << "TEXT" << QString("'%1'").arg(atLimit) << "v"
        << (hex("0402 FFFF 0000 0000 0000 F7FF") + "a" + hex("BACF").repeated(32763));
    // ... a longer one is cut without splitting a two-byte character.
    const QString over = "aa" + QString(32763, QChar(0x5408)); // 65528 bytes
    QTest::newRow("label cut on a character")
        << "TEXT" << QString("'%1'").arg(over) << "v"
        << (hex("0402 FEFF 0000 0000 0000 F6FF") + "aa" + hex("BACF").repeated(32762));
}

void TestXlsExport::cells()
{
    QFETCH(QString, declType);
    QFETCH(QString, value);
    QFETCH(QString, field);
    QFETCH(QByteArray, cell);
    // A one-column table whose declared type decides whether the value comes back as an integer, a
    // real or a text.
    GridTestDb db({ QString("create table t (v %1)").arg(declType),
        QString("insert into t values (%1)").arg(value) });
    auto q = db.query("select * from t");
    TRecordGrid grid;
    grid.setDataSet(q.get());
    grid.setShowTitles(false);
    // The column is bound by field name only; the name may not exist in the data set, as in the
    // "no such field" row.
    TGridColumn *column = grid.addColumn(field);
    if (declType != "TEXT")
        column->setDisplayFormat("0.00"); // never reaches a number cell
    const QByteArray out = exportToBytes(grid);
    // The size is checked first, then the first 64 bytes as readable hex; the final QVERIFY
    // compares everything without printing up to 64K bytes on failure.
    QCOMPARE(out.size(), Bof.size() + cell.size() + Eof.size());
    QCOMPARE(out.mid(Bof.size(), cell.size()).left(64).toHex(' '), cell.left(64).toHex(' '));
    QVERIFY(out == Bof + cell + Eof);
}

void TestXlsExport::footerTotals_data()
{
    QTest::addColumn<QStringList>("amounts"); // SQL literals
    QTest::addColumn<double>("sum");
    QTest::addColumn<double>("count");

    QTest::newRow("empty data set") << QStringList() << 0.0 << 0.0;
    // Three 0.1 doubles summed in turn give 0.30000000000000004; this row expects exactly 0.3.
    QTest::newRow("three times 0.1") << QStringList { "0.1", "0.1", "0.1" } << 0.3 << 3.0;
    QTest::newRow("nulls counted, not summed")
        << QStringList { "null", "2.5", "null" } << 2.5 << 3.0;
    QTest::newRow("halves to even") << QStringList { "0.125", "0.125" } << 0.25 << 2.0;
    // 1.23456 + 0.00005 = 1.23461, which is 1.2346 at four decimals.
    QTest::newRow("four decimals") << QStringList { "1.23456", "0.00005" } << 1.2346 << 2.0;
    // Values no total can hold: counted, but left out of the sum.
    QTest::newRow("infinities left out") << QStringList { "9e999", "2.5", "-9e999" } << 2.5 << 3.0;
}

void TestXlsExport::footerTotals()
{
    QFETCH(QStringList, amounts);
    QFETCH(double, sum);
    QFETCH(double, count);
    QStringList rows;
    for (const QString &a : amounts)
        rows << QString("insert into t values ('c', 'n', 1, %1)").arg(a);
    OrderSheet s(rows);
    // The name column's footer is set to count the amount field, so that footer cell becomes a
    // number equal to the number of rows, nulls included.
    TColumnFooter *counted = s.grid.column(1)->footer();
    counted->setValueType(fvtCount);
    counted->setFieldName("amount");

    const QList<Record> recs = records(exportToBytes(s.grid));
    // Bof and Eof, plus four columns for each of the title row, the footer row and every data row.
    QCOMPARE(recs.size(), 1 + 4 * (2 + amounts.size()) + 1);
    // The four footer cells are the four records just before Eof.
    const QList<Record> footer = recs.mid(recs.size() - 5, 4);
    const int footerRow = 1 + int(amounts.size());
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(footer[c].row, footerRow);
        QCOMPARE(footer[c].col, c);
    }
    // The code column's footer is the 合计 label, so the expected body is the row-0 label with its
    // first two bytes replaced by the footer row.
    QCOMPARE(footer[0].body, hex("0000 0000 0000 0400 BACFBCC6").replace(0, 2, le16(footerRow)));
    QCOMPARE(footer[1].type, quint16(0x0203));
    QCOMPARE(numberValue(footer[1]), count);
    // Each row has 1 copy, so the copies total equals the number of rows.
    QCOMPARE(numberValue(footer[2]), double(amounts.size()));
    // Exactly the double nearest the four-decimal total, not a sum of doubles.
    QCOMPARE(footer[3].type, quint16(0x0203));
    // QCOMPARE compares doubles fuzzily, so == is used to demand the exact double.
    QVERIFY(numberValue(footer[3]) == sum);
    QCOMPARE(recs.last().type, quint16(0x000A));
}

void TestXlsExport::placementWithAndWithoutTitles_data()
{
    QTest::addColumn<bool>("titles");
    QTest::addColumn<int>("hiddenColumn");
    QTest::newRow("titles") << true << -1;
    QTest::newRow("no titles") << false << -1;
    QTest::newRow("hidden column left out") << true << 1;
}

void TestXlsExport::placementWithAndWithoutTitles()
{
    QFETCH(bool, titles);
    QFETCH(int, hiddenColumn);
    OrderSheet s({ "insert into t values ('A1', 'a', 1, 1)",
        "insert into t values ('B2', 'b', 2, 2)", "insert into t values ('C3', 'c', 3, 3)" });
    s.grid.setShowTitles(titles);
    if (hiddenColumn >= 0)
        s.grid.column(hiddenColumn)->setVisible(false);
    const int columns = hiddenColumn >= 0 ? 3 : 4;
    const QList<Record> recs = records(exportToBytes(s.grid));
    // An optional title row, three records and the footer row.
    const int rows = (titles ? 1 : 0) + 3 + 1;
    QCOMPARE(recs.size(), 2 + rows * columns);
    // Cells come row by row, left to right, so the i-th cell record sits at row i / columns and
    // column i % columns.
    for (int i = 0; i < rows * columns; ++i) {
        QCOMPARE(recs[1 + i].row, i / columns);
        QCOMPARE(recs[1 + i].col, i % columns);
    }
    // The first record's code sits in row 0 without titles.
    const Record &first = recs[1 + (titles ? columns : 0)];
    QCOMPARE(first.body.mid(8), QByteArray("A1"));
    if (hiddenColumn >= 0)
        QCOMPARE(recs[1 + columns + 1].type, quint16(0x027E)); // copies follow the code
}

void TestXlsExport::gridLeftAsItWas_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("success") << "";
    QTest::newRow("failed write") << "write";
    QTest::newRow("unreadable field") << "field";
}

void TestXlsExport::gridLeftAsItWas()
{
    QFETCH(QString, fault);
    QStringList rows;
    // Sixty records, so the grid shown at 200 by 150 can scroll both ways and record 40 lies off
    // the first screen.
    for (int i = 0; i < 60; ++i)
        rows << QString("insert into t values ('C%1', 'name', %1, 1.5)").arg(i);
    OrderSheet s(rows);
    if (fault == "field") {
        // Not summed in the footer, so only the export reads it as a number.
        s.grid.column(2)->footer()->setValueType(fvtNon);
        // A text inserted into the copies column, read back through a reopened query so the new
        // row is seen; only reading it as a number during export fails.
        s.db.connection()->execute("insert into t values ('bad', 'x', 'not a number', 1)");
        s.q->close();
        s.q->open();
    }
    s.grid.resize(200, 150);
    s.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    s.q->setRecNo(40);
    QScrollBar *vbar = s.grid.view()->verticalScrollBar();
    QScrollBar *hbar = s.grid.view()->horizontalScrollBar();
    QVERIFY(vbar->maximum() > 10 && hbar->maximum() > 10);
    vbar->setValue(vbar->maximum() / 2);
    hbar->setValue(hbar->maximum() / 2);
    const int v = vbar->value(), h = hbar->value();

    QBuffer buffer;
    // A read-only buffer makes every write fail, which the exporter has to report as a stream
    // write error.
    buffer.open(fault == "write" ? QIODevice::ReadOnly : QIODevice::WriteOnly);
    TXlsGridExporter exporter;
    exporter.setGrid(&s.grid);
    QString error;
    try {
        exporter.WriteGridToStream(&buffer, true);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (fault == "write")
        QCOMPARE(error, QStringLiteral("Stream write error"));
    else if (fault == "field")
        QVERIFY2(error.contains("not a number"), qPrintable(error));
    else
        QVERIFY2(error.isEmpty(), qPrintable(error));
    // No end-of-file record after a failure.
    QCOMPARE(buffer.data().endsWith(Eof), fault.isEmpty());
    // After a success or a failure alike, the data set's controls are enabled again, the record
    // and the current row are still 40, and both scroll bars are back where they were.
    QVERIFY(!s.q->controlsDisabled());
    QCOMPARE(s.q->recNo(), 40);
    QCOMPARE(s.grid.view()->selectionModel()->currentIndex().row(), 40);
    QCOMPARE(vbar->value(), v);
    QCOMPARE(hbar->value(), h);
}

void TestXlsExport::files()
{
    OrderSheet s({ "insert into t values ('A1', 'a', 1, 1)" });
    QTemporaryDir dir;
    const QString path = dir.filePath("订单.xls");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // 5000 bytes is longer than the new export, so the byte comparison below also proves the
        // old tail was not left behind.
        old.write(QByteArray(5000, 'z'));
    }
    // An existing file is replaced without a question.
    ExportGridToFile(exporterClass<TXlsGridExporter>(), &s.grid, path, true);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QCOMPARE(bytes, exportToBytes(s.grid));
    QVERIFY(bytes.startsWith(Bof) && bytes.endsWith(Eof));

    auto failure = [&](const QString &fileName) {
        try {
            ExportGridToFile(exporterClass<TXlsGridExporter>(), &s.grid, fileName, true);
        } catch (const FileError &e) {
            return e.text();
        }
        return QString();
    };
    // The message names the full path of a relative name.
    const QString oldDir = QDir::currentPath();
    // The relative name resolves against the temporary folder; the old current folder is restored
    // before anything else can fail.
    QDir::setCurrent(dir.path());
    const QString message = failure("no such folder/x.xls");
    QDir::setCurrent(oldDir);
    QCOMPARE(message,
        QString("Cannot create file \"%1\". No such file or directory")
            .arg(QDir(dir.path()).filePath("no such folder/x.xls")));
    // Writes to /dev/full fail for lack of space; the check is skipped where that device does not
    // exist.
    if (QFile::exists("/dev/full"))
        QCOMPARE(failure("/dev/full"), QStringLiteral("Stream write error"));
}

// An export onto a named pipe is refused at once instead of waiting for a reader.
void TestXlsExport::pipeRefused()
{
    OrderSheet s({ "insert into t values ('A1', 'a', 1, 1)" });
    QTemporaryDir dir;
    const QString path = dir.filePath("订单.xls");
    // A FIFO, so a plain open for writing would block until a reader appeared.
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    alarm(20); // a writer waiting in open() ends the test instead of hanging it
    QString message;
    try {
        ExportGridToFile(exporterClass<TXlsGridExporter>(), &s.grid, path, true);
    } catch (const FileError &e) {
        message = e.text();
    }
    // Cancels the pending alarm once the export has returned.
    alarm(0);
    QCOMPARE(message,
        QString("Cannot create file \"%1\". It is a named pipe or a socket, not a file.")
            .arg(path));
    // The pipe is still there and has not been replaced by a regular file.
    QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
}

void TestXlsExport::rowLimit()
{
    // 65534 records, the title row and one footer row fill the sheet's 65536 rows.
    const QString fill = "with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                         "%1) insert into t select 'c', 'n', i, 0.5 from n";
    {
        OrderSheet s({ fill.arg(65534) });
        const QByteArray out = exportToBytes(s.grid);
        QVERIFY(out.endsWith(Eof));
        // The four footer records plus Eof: 16 bytes for the 合计 label, 12 for the empty label, 18
        // for each number and 4 for Eof.
        const QList<Record> footer = records(out.right(16 + 12 + 18 + 18 + 4));
        QCOMPARE(footer.size(), 5);
        QCOMPARE(footer[0].row, 65535);
        // 65534 amounts of 0.5 add up to 32767.
        QCOMPARE(numberValue(footer[3]), 32767.0);
    }
    // One more record would wrap round to row 0: refused before anything is written.
    OrderSheet s({ fill.arg(65535) });
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TXlsGridExporter exporter;
    exporter.setGrid(&s.grid);
    // The refusal comes before anything is written, not even Bof.
    QVERIFY_THROWS_EXCEPTION(FileError, exporter.WriteGridToStream(&buffer, true));
    QVERIFY(buffer.data().isEmpty());
    // The refusal names the way out.
    QString message;
    try {
        // The same exporter refuses again on a second call, which lets the message be caught and
        // checked.
        exporter.WriteGridToStream(&buffer, true);
    } catch (const FileError &e) {
        message = e.text();
    }
    QVERIFY2(message.endsWith("An .xlsx workbook holds more."), qPrintable(message));
}

namespace {
enum class Failure { ReadOnlyFolder, RowLimit, WriteFails };
}

void TestXlsExport::failedExportKeepsOlderFile_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("read-only folder")
        << Failure::ReadOnlyFolder << QStringLiteral("Cannot create file \"%1\". ");
    QTest::newRow("too many rows") << Failure::RowLimit << QStringLiteral("Too many rows");
    QTest::newRow("write fails") << Failure::WriteFails << QStringLiteral("Stream write error");
}

void TestXlsExport::failedExportKeepsOlderFile()
{
    QFETCH(Failure, failure);
    QFETCH(QString, message);
    const QString fill = "with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                         "%1) insert into t select 'c', 'n', i, 0.5 from n";
    // Only the row-limit case needs 65535 rows; the other cases export a single record.
    OrderSheet s({ failure == Failure::RowLimit ? fill.arg(65535)
                                                : QStringLiteral("insert into t values ('A1', "
                                                                 "'a', 1, 1)") });
    QTemporaryDir dir;
    const QString path = dir.filePath("订单.xls");
    const QByteArray older = QByteArray("an older export ") + QByteArray(4000, 'x');
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write(older), older.size());
    }

    QString text;
    auto run = [&] {
        try {
            ExportGridToFile(exporterClass<TXlsGridExporter>(), &s.grid, path, true);
        } catch (const FileError &e) {
            text = e.text();
        }
    };
    if (failure == Failure::ReadOnlyFolder) {
        // Write permission is taken from the folder. If a probe file can still be created, as it
        // can for some users, the permission is restored and the case is skipped.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(dir.filePath("probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(
                dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user may write into a read-only folder");
        }
        run();
        // Permission is restored right after the export, so the checks below and the deletion of
        // the temporary folder can proceed.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The expected message names the absolute path and is only a prefix, since the reason
        // follows it.
        message = message.arg(QFileInfo(path).absoluteFilePath());
    } else if (failure == Failure::WriteFails) {
        // Less than one title row fits.
        FileSizeLimit limit(40);
        // With the limit in place, the export is expected to fail with a stream write error.
        QVERIFY(limit.isSet());
        run();
    } else {
        run();
    }

    // The error text starts with the expected message, and the older file still holds exactly its
    // old bytes.
    QVERIFY2(text.startsWith(message), qPrintable(text));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), older);
    // No partial or temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
        QStringList { "订单.xls" });

    // The same export succeeds once nothing stands in its way, with the bytes of a
    // stream export.
    if (failure != Failure::RowLimit) {
        // Once the obstacle is gone, the export replaces the older file with exactly the bytes of
        // a stream export.
        ExportGridToFile(exporterClass<TXlsGridExporter>(), &s.grid, path, true);
        QFile fresh(path);
        QVERIFY(fresh.open(QIODevice::ReadOnly));
        QCOMPARE(fresh.readAll(), exportToBytes(s.grid));
    }
}

QTEST_MAIN(TestXlsExport)
#include "tst_xlsexport.moc"

// The order side against its floors, each measured in the same run (minimum of
// several rounds; the figure is the ratio ours / floor):
//  - export of 65,534 order lines to .xls, against reading the same rows through the
//    SQLite C API, encoding the same BIFF records and writing them (the floor's bytes
//    are checked to be the file's bytes, so both sides do the same work);
//  - the preview of 10,000 lines until every sheet is laid out, against drawing the
//    same cell texts and lines into QPicture sheets, in the same font at the same
//    resolution;
//  - posting 1,000 orders through "订阅" with the window shown, against the C API
//    inserting the same rows, each committed;
//  - "清空" of 1,000 lines, against the C API deleting the same rows in one
//    transaction;
//  - the longest gap between two turns of the event loop (a 10 ms timer) during the
//    posting and during "清空", against 100 ms (with the floor's slowest commit, for the
//    disk's share).
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "SqliteBaseline.h"
#include "app/HpKh.h"
#include "app/pMain.h"
#include "app/pOrder.h"
#include "data/Query.h"
#include "data/Tables.h"
#include "grid/ColumnFooter.h"
#include "grid/FixedPoint.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"
#include "grid/export/XlsGridExporter.h"
#include "grid/print/GridPrinter.h"
#include "grid/print/PreviewForm.h"
#include "grid/print/PrinterPreview.h"
#include "grid/print/SheetPicture.h"
#include "platform/DialogService.h"
#include "tools/DbTool.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int ExportLines = 65534; // with the title and the footer, a full sheet
constexpr int PreviewLines = 10000;
constexpr int Orders = 1000;

void report(const char *what, double ours, double base, double goal)
{
    std::printf("%-62s ratio %6.2f  goal <= %.1f  (ours %.1f ms, floor %.1f ms)\n", what,
        ours / base, goal, ours * 1e3, base * 1e3);
    std::fflush(stdout);
}

double minimum(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

// An order list of `rows` lines as the order grid shows it.
std::unique_ptr<Connection> makeOrderTable(const QString &path, int rows)
{
    return makeBenchDatabase(path,
        QStringLiteral("code TEXT, name TEXT, copies INTEGER, period TEXT, amount REAL"),
        QStringLiteral("'1-' || i, '人民日报' || (i % 97), i % 10 + 1, '2027.04.01-12.31', "
                       "i * 0.37"),
        rows);
}

void setUpGrid(TRecordGrid &grid, Query *q)
{
    grid.setDataSet(q);
    TGridColumn *code = grid.addColumn(QStringLiteral("code"), QStringLiteral("报刊代号"), 66);
    grid.addColumn(QStringLiteral("name"), QStringLiteral("报刊名称"), 250);
    grid.addColumn(QStringLiteral("copies"), QStringLiteral("份数"), 50)
        ->footer()
        ->setValueType(fvtSum);
    grid.addColumn(QStringLiteral("period"), QStringLiteral("订期"), 130);
    TGridColumn *amount = grid.addColumn(QStringLiteral("amount"), QStringLiteral("金额"), 60);
    amount->setDisplayFormat(QStringLiteral("0.00"));
    amount->footer()->setValueType(fvtSum);
    grid.setFooterRowCount(1);
    code->footer()->setValueType(fvtStaticText);
    code->footer()->setValue(QStringLiteral("合计"));
}

// --- the export floor: the same BIFF records, straight from the C API.
class BiffFloor
{
public:
    explicit BiffFloor(QByteArray &out)
        : m_out(out)
        , m_encoder("GBK")
    {
    }
    void put16(quint16 v)
    {
        const quint16 le = qToLittleEndian(v);
        m_out.append(reinterpret_cast<const char *>(&le), 2);
    }
    void header(quint16 type, quint16 length, quint16 format)
    {
        put16(type);
        put16(length);
        put16(quint16(m_row));
        put16(quint16(m_col));
        put16(format);
        if (++m_col == 5) {
            m_col = 0;
            ++m_row;
        }
    }
    void label(const char *utf8, int size)
    {
        const QByteArray bytes = m_encoder.encode(QString::fromUtf8(utf8, size));
        header(0x0204, quint16(8 + bytes.size()), 0);
        put16(quint16(bytes.size()));
        m_out.append(bytes);
    }
    void rk(qint64 v)
    {
        header(0x027E, 10, 0);
        const quint32 le = qToLittleEndian((quint32(qint32(v)) << 2) | 2u);
        m_out.append(reinterpret_cast<const char *>(&le), 4);
    }
    void number(double v)
    {
        header(0x0203, 14, 0);
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        const quint64 le = qToLittleEndian(bits);
        m_out.append(reinterpret_cast<const char *>(&le), 8);
    }

private:
    QByteArray &m_out;
    QStringEncoder m_encoder;
    int m_row = 0, m_col = 0;
};

void exportFloor(sqlite3 *db, const QString &path)
{
    QByteArray out;
    out.reserve(64 * 1024);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    BiffFloor biff(out);
    biff.put16(0x0809);
    biff.put16(8);
    biff.put16(0);
    biff.put16(0x0010);
    biff.put16(0);
    biff.put16(0);
    for (const char *title : { "报刊代号", "报刊名称", "份数", "订期", "金额" })
        biff.label(title, int(std::strlen(title)));
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "select code, name, copies, period, amount from t", -1, &st, nullptr);
    qint64 copies = 0, amount = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c : { 0, 1, 3 }) {
            if (c == 3) {
                const qint64 n = sqlite3_column_int64(st, 2);
                biff.rk(n);
                copies = FixedPoint::add(copies, double(n));
            }
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            biff.label(text, sqlite3_column_bytes(st, c));
        }
        const double a = sqlite3_column_double(st, 4);
        biff.number(a);
        amount = FixedPoint::add(amount, a);
        if (out.size() >= 64 * 1024) {
            file.write(out);
            out.clear();
        }
    }
    sqlite3_finalize(st);
    biff.label("合计", int(std::strlen("合计")));
    biff.label("", 0);
    biff.number(double(copies) / 10000.0);
    biff.label("", 0);
    biff.number(double(amount) / 10000.0);
    biff.put16(0x000A);
    biff.put16(0);
    file.write(out);
}

// --- the preview floor: the same texts and lines drawn into sheets like the preview's
// (its resolution and printable area; a font shapes at the pixel size it has on the
// sheet), in the grid's font, with the cells scaled from screen pixels as the sheets'.
int previewFloor(
    sqlite3 *db, int rowsPerSheet, const QFont &font, const TPrinterPreview &paper, int screenDpi)
{
    const int dpi = qMin(paper.ResolutionX(), paper.ResolutionY());
    const double scale = double(dpi) / double(screenDpi);
    const auto scaled = [&](int screen) { return int(std::lround(screen * scale)); };
    const int widths[] = { scaled(66), scaled(250), scaled(50), scaled(130), scaled(60) };
    const int rowH = scaled(18);
    const int padX = scaled(2), padY = scaled(1);
    std::vector<std::unique_ptr<TSheetPicture>> sheets;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "select code, name, copies, period, amount from t", -1, &st, nullptr);
    std::unique_ptr<QPainter> painter;
    int row = rowsPerSheet;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (row == rowsPerSheet) {
            if (painter)
                painter->end();
            sheets.push_back(std::make_unique<TSheetPicture>(dpi, paper.PrintableWidth(),
                paper.PrintableHeight(), paper.PrintableWidthMM(), paper.PrintableHeightMM()));
            painter = std::make_unique<QPainter>(sheets.back().get());
            painter->setFont(font);
            row = 0;
        }
        int x = 0;
        const int y = row * rowH;
        for (int c = 0; c < 5; ++c) {
            QString text;
            if (c == 4)
                text = QString::number(sqlite3_column_double(st, c), 'f', 2);
            else
                text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                    sqlite3_column_bytes(st, c));
            const QRect cell(x, y, widths[c], rowH);
            painter->drawText(
                cell.adjusted(padX, padY, -padX, -padY), Qt::AlignLeft | Qt::AlignVCenter, text);
            painter->drawLine(cell.topRight(), cell.bottomRight());
            painter->drawLine(cell.bottomLeft(), cell.bottomRight());
            x += widths[c];
        }
        ++row;
    }
    if (painter)
        painter->end();
    sqlite3_finalize(st);
    return int(sheets.size());
}

// Answers every question and dialog with OK, showing nothing.
class YesDialogs : public DialogService
{
public:
    int messageBox(QWidget *, const QString &, const QString &, MessageFlags::Flags) override
    {
        return IdOk;
    }
    QString getSaveFileName(QWidget *, const SaveRequest &) override { return {}; }
    int execModal(QDialog *) override { return IdOk; }
    bool printDialog(QWidget *, QPrinter *, int, int, int *, int *) override { return false; }
    bool printerSetupDialog(QWidget *, PrinterSetup *) override { return false; }
};

struct Program
{
    TfMain main;
    TfOrder order { &main };
    TfKh customer { &main };
    Program() { main.setDialogs(&order, &customer); }
};

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    constexpr int Rounds = 7;
    // With arguments, only the named figures run: export, preview, post, clear.
    const QStringList only = app.arguments().mid(1);
    const auto wanted
        = [&](const char *name) { return only.isEmpty() || only.contains(QLatin1String(name)); };

    // --- export of 65,534 lines.
    if (wanted("export")) {
        auto c = makeOrderTable(dir.filePath(QStringLiteral("export.db")), ExportLines);
        Query q;
        q.setConnection(c.get());
        q.setSql({ QStringLiteral("select * from t") });
        q.open();
        TRecordGrid grid;
        setUpGrid(grid, &q);
        const QString ours = dir.filePath(QStringLiteral("ours.xls"));
        const QString floor = dir.filePath(QStringLiteral("floor.xls"));
        std::vector<double> o, b;
        for (int i = 0; i < Rounds; ++i) {
            b.push_back(seconds([&] { exportFloor(c->handle(), floor); }));
            o.push_back(seconds(
                [&] { ExportGridToFile(exporterClass<TXlsGridExporter>(), &grid, ours, true); }));
        }
        QFile f(ours), g(floor);
        f.open(QIODevice::ReadOnly);
        g.open(QIODevice::ReadOnly);
        const bool same = f.readAll() == g.readAll();
        char what[128];
        std::snprintf(what, sizeof what, "export of %d lines to .xls (floor's bytes %s)",
            ExportLines, same ? "equal" : "DIFFER");
        report(what, minimum(o), minimum(b), 1.5);
    }

    // --- preview of 10,000 lines until every sheet is laid out.
    if (wanted("preview")) {
        auto c = makeOrderTable(dir.filePath(QStringLiteral("preview.db")), PreviewLines);
        Query q;
        q.setConnection(c.get());
        q.setSql({ QStringLiteral("select * from t") });
        q.open();
        TRecordGrid grid;
        setUpGrid(grid, &q);
        TGridPrinter printer;
        printer.SetGrid(&grid);
        TPrinterPreview *preview = PreviewPrinter(); // made once per program
        std::vector<double> o, b;
        int sheets = 0;
        for (int i = 0; i < Rounds; ++i) {
            o.push_back(seconds([&] {
                printer.ShowPreview();
                while (preview->IsPrinting())
                    QCoreApplication::processEvents();
            }));
            sheets = preview->RecordedPageCount();
            const int perSheet = (PreviewLines + sheets - 1) / qMax(1, sheets);
            b.push_back(seconds([&] {
                previewFloor(c->handle(), perSheet, grid.font(), *preview, grid.logicalDpiY());
            }));
            settle();
        }
        char what[128];
        std::snprintf(
            what, sizeof what, "preview of %d lines, all %d sheets laid out", PreviewLines, sheets);
        report(what, minimum(o), minimum(b), 1.5);
    }

    // --- posting and clearing through the main window.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("ortiwen.gdb"));
    DbTool::createDatabase(path);
    DbTool::generate(path, 1000);
    QDir::setCurrent(dir.path());
    YesDialogs dialogs;
    DialogService::setInstance(&dialogs);
    GapWatch gaps;
    double gapPost = 0, gapClear = 0;
    if (wanted("post")) {
        std::vector<double> o, b;
        double slowest = 0, slowestCommand = 0;
        double slowestCommit[2] = {}; // the floor's, without and with work between commits
        int slowestAt = -1;
        std::vector<double> commandShare; // of each round, the time in the commands
        constexpr int PostRounds = 3;
        std::vector<double> busyFloor;
        // The C API inserting the orders, each committed; `work` seconds of computing
        // between two commits.
        const auto floorInserts = [&](double work) {
            DbTool::execute(path, QStringLiteral("delete from tOrder"));
            sqlite3 *db = SqliteBaseline::connect(path);
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db, SqliteBaseline::InsertOrderLine, -1, &st, nullptr);
            const double took = seconds([&] {
                QElapsedTimer each;
                for (int k = 0; k < Orders; ++k) {
                    each.start();
                    SqliteBaseline::insertOrderLine(st, 1, "2027.04.01-12.31", 405);
                    double &worst = slowestCommit[work == 0 ? 0 : 1];
                    worst = std::max(worst, double(each.nsecsElapsed()) / 1e9);
                    each.start();
                    volatile double spin = 0;
                    while (double(each.nsecsElapsed()) / 1e9 < work)
                        spin = spin + 1;
                }
            });
            sqlite3_finalize(st);
            sqlite3_close(db);
            return took;
        };
        for (int i = 0; i < PostRounds; ++i) {
            b.push_back(floorInserts(0));
            // The same with a millisecond of work between the commits, more than the
            // window now does for an order: on a disk with a write cache in a virtual
            // machine the syncs then take longer, and the floor with them.
            busyFloor.push_back(floorInserts(0.001));
            DbTool::execute(path, QStringLiteral("delete from tOrder"));
            Program p;
            p.main.show();
            settle();
            gaps.start();
            o.push_back(seconds([&] {
                QElapsedTimer each;
                double inCommands = 0;
                for (int k = 0; k < Orders; ++k) {
                    each.start();
                    p.main.GlgBtn1Click();
                    const double command = double(each.nsecsElapsed()) / 1e9;
                    inCommands += command;
                    // The window shows each new line, as the user would see it.
                    QCoreApplication::processEvents();
                    const double t = double(each.nsecsElapsed()) / 1e9;
                    if (t > slowest) {
                        slowest = t;
                        slowestCommand = command;
                        slowestAt = k;
                    }
                }
                commandShare.push_back(inCommands);
            }));
            gapPost = std::max(gapPost, gaps.stop());
            if (p.main.qOrder->recordCount() != Orders) {
                std::printf("posting failed: %d lines\n", p.main.qOrder->recordCount());
                return 1;
            }
        }
        report("posting 1,000 orders with the window shown", minimum(o), minimum(b), 2);
        report("longest event-loop gap, posting 1,000 orders", gapPost, 0.1, 1);
        std::printf("  of it in the commands (the rest shows them): %.1f ms; slowest single "
                    "order: %.1f ms, %.1f ms of it in the command (order %d of a round)\n",
            minimum(commandShare) * 1e3, slowest * 1e3, slowestCommand * 1e3, slowestAt + 1);
        // A commit waits for the disk; when the disk stalls, the floor's commits stall
        // as long and the window cannot turn its event loop meanwhile.
        std::printf("  the floor's slowest single commit: %.1f ms (%.1f ms with 1 ms of work "
                    "between commits); the floor with 1 ms of work after each commit: %.1f ms\n",
            slowestCommit[0] * 1e3, slowestCommit[1] * 1e3, minimum(busyFloor) * 1e3);
    }
    if (wanted("clear")) {
        std::vector<double> o, b;
        constexpr int ClearRounds = 5;
        const QString fill = QStringLiteral(
            "insert into tOrder (报刊代号, 报刊名称, 份数, 报刊类型, 订期, 全年价, 金额) "
            "select 报刊代号, 报刊名称, 1 + rowid % 5, 0, '2027.04.01-12.31', 全年价, "
            "全年价 * (1 + rowid % 5) from POST limit %1")
                                 .arg(Orders);
        for (int i = 0; i < ClearRounds; ++i) {
            DbTool::execute(path, QStringLiteral("delete from tOrder"));
            DbTool::execute(path, fill);
            {
                sqlite3 *db = SqliteBaseline::connect(path);
                std::vector<qint64> ids;
                sqlite3_stmt *st = nullptr;
                sqlite3_prepare_v2(db, "select rowid from tOrder", -1, &st, nullptr);
                while (sqlite3_step(st) == SQLITE_ROW)
                    ids.push_back(sqlite3_column_int64(st, 0));
                sqlite3_finalize(st);
                sqlite3_prepare_v2(db, "delete from tOrder where rowid=?", -1, &st, nullptr);
                b.push_back(seconds([&] {
                    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
                    for (const qint64 id : ids) {
                        sqlite3_bind_int64(st, 1, id);
                        sqlite3_step(st);
                        sqlite3_reset(st);
                    }
                    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
                }));
                sqlite3_finalize(st);
                sqlite3_close(db);
            }
            DbTool::execute(path, fill);
            Program p;
            p.main.show();
            settle();
            if (p.main.qOrder->recordCount() != Orders) {
                std::printf("clear: %d lines listed\n", p.main.qOrder->recordCount());
                return 1;
            }
            gaps.start();
            // The command runs from the event loop, as a click would start it; its
            // time ends when it returns, its gap when the loop has turned again.
            QElapsedTimer clock;
            double took = 0;
            QTimer::singleShot(0, &p.main, [&] {
                clock.start();
                p.main.GlgBtn7Click();
                took = double(clock.nsecsElapsed()) / 1e9;
            });
            while (took == 0)
                QCoreApplication::processEvents();
            settle();
            o.push_back(took);
            gapClear = std::max(gapClear, gaps.stop());
            if (p.main.qOrder->recordCount() != 0) {
                std::printf("clear failed: %d lines left\n", p.main.qOrder->recordCount());
                return 1;
            }
        }
        report("清空 of 1,000 lines", minimum(o), minimum(b), 2);
        report("longest event-loop gap, 清空 of 1,000 lines", gapClear, 0.1, 1);
    }
    DialogService::setInstance(nullptr);
    return 0;
}

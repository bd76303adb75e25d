// The main window over a large POST table (1,000,000 rows by default; set
// TESSIVAL_BENCH_ROWS for another size, 0 to skip), against the SQLite C API on the
// same file in the same run:
//  - start-up: FormShow until page 0's first screen is painted, against connecting
//    (key included) and stepping the first 100 rows of "select * from POST";
//  - a partial search on 报刊名称: the complete result against a full scan with the
//    same LIKE, and its first screen painted against stepping to the 30th hit (for
//    "报", whose hits come at once, plus a plain QTableView of the grid's size
//    painting those rows);
//  - the longest gap between two turns of the event loop (a 10 ms timer) during
//    start-up, the search and a page switch, against 100 ms;
//  - the heap growth of holding the whole table's result, in bytes per row.
// The file is made once and kept in the working directory (the build directory)
// between runs; making it is not timed.
#include "BenchSupport.h"
#include "SqliteBaseline.h"
#include "app/HpKh.h"
#include "app/pMain.h"
#include "app/pOrder.h"
#include "controls/EditN.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "data/Tables.h"
#include "grid/RecordGrid.h"
#include "product/Product.h"
#include "tools/DbTool.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Repeats = 5;

using SqliteBaseline::stepRows;

// A catalogue whose POST table has `rows` rows: generated rows doubled in the engine.
void makeFile(const QString &path, int rows)
{
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    DbTool::createDatabase(part);
    const int doublings = rows >= 4096 ? 10 : 0;
    const int base = (rows + (1 << doublings) - 1) >> doublings;
    DbTool::generate(part, base);
    const QString columns = QStringLiteral("报刊代号, 报刊名称, 出版地, 分类, 出版日期, 单价, "
                                           "月价, 全年价, 备注, 刊期, 报刊种类, 国内统一刊号");
    for (int i = 0; i < doublings; ++i)
        DbTool::execute(
            part, QStringLiteral("insert into POST (%1) select %1 from POST").arg(columns));
    DbTool::execute(part, QStringLiteral("delete from POST where rowid > %1").arg(rows));
    QFile::rename(part, path);
}

struct Program
{
    TfMain main;
    TfOrder order { &main };
    TfKh customer { &main };
    Program() { main.setDialogs(&order, &customer); }
};

// Watches the paints of a grid's cells: how many rows the data set held at the
// latest one, and whether that paint filled the view (rows reached its bottom edge).
// A grid paints nothing new when rows arrive below a full screen, so "a screen of 30
// rows" is judged by the rows the view holds, not by the rows the data set holds.
class PaintWatch : public QObject
{
public:
    PaintWatch(QTableView *view, Query *q)
        : m_view(view)
        , m_q(q)
    {
        view->viewport()->installEventFilter(this);
    }
    int rowsAtPaint = -1;
    bool filledAtPaint = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            rowsAtPaint = m_q->recordCount();
            filledAtPaint = m_view->rowAt(m_view->viewport()->height() - 1) >= 0;
        }
        return false;
    }

private:
    QTableView *m_view;
    Query *m_q;
};

void report(const char *what, double ours, double base, double goal)
{
    std::printf("%-58s ratio %6.2f  goal <= %.1f  (ours %.1f ms, baseline %.1f ms)\n", what,
        ours / base, goal, ours * 1e3, base * 1e3);
    std::fflush(stdout);
}

// Runs the event loop until `done` holds.
template <typename Done> void loopUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A screen of 30 rows, or as many as the view holds when fewer fit, or the whole
// result when it is shorter, has been painted.
bool firstScreenShown(Query *q, const PaintWatch &watch)
{
    return watch.rowsAtPaint >= 30 || watch.filledAtPaint
        || (!q->isFetching() && watch.rowsAtPaint == q->recordCount());
}

// The floor of a first screen: stepping to the 30th hit, its rows into a plain
// model, and a plain view of the grid's size painting them.
double plainFirstScreen(sqlite3 *db, const char *sql, const char *pattern, QTableView &view)
{
    return seconds([&] {
        QStandardItemModel model;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        sqlite3_bind_text(st, 1, pattern, -1, SQLITE_STATIC);
        const int n = sqlite3_column_count(st);
        model.setColumnCount(n);
        for (int rows = 0; rows < 30 && sqlite3_step(st) == SQLITE_ROW; ++rows) {
            QList<QStandardItem *> items;
            for (int c = 0; c < n; ++c)
                items << new QStandardItem(
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                        sqlite3_column_bytes(st, c)));
            model.appendRow(items);
        }
        sqlite3_finalize(st);
        view.setModel(&model);
        view.viewport()->repaint();
        view.setModel(nullptr);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rows = qEnvironmentVariableIsSet("TESSIVAL_BENCH_ROWS")
        ? qEnvironmentVariableIntValue("TESSIVAL_BENCH_ROWS")
        : 1000000;
    if (rows <= 0) {
        std::printf("bench_large: skipped (TESSIVAL_BENCH_ROWS=0)\n");
        return 0;
    }
    const QString dir
        = QDir::current().absoluteFilePath(QStringLiteral("bench-catalogue-%1").arg(rows));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("ortiwen.gdb"));
    if (!QFile::exists(path)) {
        std::printf(
            "bench_large: making a %d-row POST table in %s (once)...\n", rows, qPrintable(dir));
        std::fflush(stdout);
        makeFile(path, rows);
    }
    std::printf("bench_large: POST has %d rows\n", rows);
    QDir::setCurrent(dir);
    GapWatch gaps;
    double gapStart = 0, gapSearch = 0, gapSwitch = 0;

    // --- start-up to page 0's first screen.
    {
        std::vector<double> ours, base;
        for (int i = 0; i < Repeats; ++i) {
            base.push_back(seconds([&] {
                sqlite3 *db = SqliteBaseline::connect(path);
                stepRows(db, "select * from POST", nullptr, 100);
                sqlite3_close(db);
            }));
            Program p;
            PaintWatch watch(p.main.PostGrid->view(), p.main.qPost);
            gaps.start();
            ours.push_back(seconds([&] {
                p.main.show(); // runs FormShow
                loopUntil([&] { return firstScreenShown(p.main.qPost, watch); });
            }));
            loopUntil([&] { return !p.main.qPost->isFetching(); });
            gapStart = std::max(gapStart, gaps.stop());
            if (p.main.qPost->recordCount() != rows) {
                std::printf("start-up failed: %d rows\n", p.main.qPost->recordCount());
                return 1;
            }
        }
        report("start-up to page 0's first screen painted", median(ours), median(base), 3);
    }

    // --- partial searches on 报刊名称: complete, and first screen. "报" is in a third
    // of the names; one whole name is in one row of about a thousand, so its 30th hit
    // lies deep in the table.
    {
        Program p;
        p.main.show();
        loopUntil([&] { return !p.main.qPost->isFetching(); });
        p.main.ComboBox1->setCurrentIndex(1);
        p.main.cMh->setChecked(true);
        sqlite3 *db = SqliteBaseline::connect(path);
        const char *sql = "select * from POST where 报刊名称 like ? escape '\\'";
        struct Search
        {
            const char *keyword, *pattern;
            bool timeComplete;
        };
        const Search searches[]
            = { { "报", "%报%", true }, { "上海中医周报", "%上海中医周报%", false } };
        for (const Search &search : searches) {
            p.main.EditN1->setText(QString::fromUtf8(search.keyword));
            std::vector<double> fullOurs, fullBase, firstOurs, firstBase, heldOurs, paintedBase;
            int found = 0;
            QTableView plain;
            plain.resize(p.main.PostGrid->view()->size());
            plain.show();
            for (int i = 0; i < Repeats; ++i) {
                if (search.timeComplete) {
                    fullBase.push_back(seconds([&] { stepRows(db, sql, search.pattern); }));
                    paintedBase.push_back(plainFirstScreen(db, sql, search.pattern, plain));
                }
                firstBase.push_back(seconds([&] { stepRows(db, sql, search.pattern, 30); }));
                PaintWatch watch(p.main.PostGrid->view(), p.main.qPost);
                gaps.start();
                QElapsedTimer clock;
                clock.start();
                p.main.GlgBtn6Click();
                if (p.main.qPost->recordCount() >= 30)
                    heldOurs.push_back(double(clock.nsecsElapsed()) / 1e9);
                loopUntil([&] { return firstScreenShown(p.main.qPost, watch); });
                firstOurs.push_back(double(clock.nsecsElapsed()) / 1e9);
                loopUntil([&] { return !p.main.qPost->isFetching(); });
                fullOurs.push_back(double(clock.nsecsElapsed()) / 1e9);
                gapSearch = std::max(gapSearch, gaps.stop());
                found = p.main.qPost->recordCount();
            }
            char what[128];
            if (search.timeComplete) {
                std::snprintf(what, sizeof what,
                    "partial search \"%s\", complete result (%d rows found)", search.keyword,
                    found);
                report(what, median(fullOurs), median(fullBase), 1.2);
            }
            if (search.timeComplete) {
                std::snprintf(what, sizeof what,
                    "search \"%s\" first screen painted / C API 30th hit + QTableView",
                    search.keyword);
                report(what, median(firstOurs), median(paintedBase), 1.5);
            } else {
                std::snprintf(what, sizeof what,
                    "partial search \"%s\" (%d found), first screen painted", search.keyword,
                    found);
                report(what, median(firstOurs), median(firstBase), 3);
            }
            // The window paints in the next turn of the event loop; this is the part
            // before it.
            if (heldOurs.size() == std::size_t(Repeats)) {
                std::snprintf(
                    what, sizeof what, "  of it: the search command returns with 30 rows");
                report(what, median(heldOurs), median(firstBase), 3);
            }
        }
        sqlite3_close(db);

        // A page switch while page 0 is still arriving, and back.
        p.main.EditN1->setText(QString());
        p.main.GlgBtn6Click();
        gaps.start();
        p.main.PageControl1->setCurrentIndex(1);
        loopUntil([&] { return !p.main.qPostN->isFetching(); });
        p.main.PageControl1->setCurrentIndex(0);
        loopUntil([&] { return !p.main.qPost->isFetching(); });
        gapSwitch = gaps.stop();
    }
    report("longest event-loop gap, start-up", gapStart, 0.1, 1);
    report("longest event-loop gap, search", gapSearch, 0.1, 1);
    report("longest event-loop gap, page switch and back", gapSwitch, 0.1, 1);

    // --- heap growth of holding the whole table's result.
    {
        Connection connection;
        connection.setConnectionString(Product::connectionText(dir));
        connection.open();
        Query q;
        q.setConnection(&connection);
        q.setIncremental(true);
        q.setSql({ QStringLiteral("select * from POST") });
        const std::size_t before = mallinfo2().uordblks;
        q.open();
        q.fetchAll();
        const std::size_t after = mallinfo2().uordblks;
        const double perRow = double(after - before) / q.recordCount();
        std::printf("%-58s %6.1f bytes a row  goal <= 32  (%d rows)\n",
            "heap growth of holding the result", perRow, q.recordCount());
    }
    return 0;
}

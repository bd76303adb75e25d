// Laying out an order list of 10,000 lines into the preview, with a print queue
// installed against the same with none, measured in one run: the figure is the
// ratio of the two CPU times. Each case runs in a child process of its own, since
// the print system's client is set up once per process; the queue comes from a
// private cupsd (own socket and folders) that this bench starts and stops.

#include "BenchDatabase.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "grid/ColumnFooter.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"
#include "grid/print/GridPrinter.h"
#include "grid/print/PreviewForm.h"
#include "grid/print/PrinterPreview.h"
#include "platform/PrinterService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// Number of rows generated into the bench table, and the line count shown in every printed figure.
constexpr int Lines = 10000;

double cpuSeconds()
{
    // Sums user and system CPU time of this process, adding seconds to microseconds over 1e6. For
    // example, 1 s + 250000 µs user and 0 s + 500000 µs system gives 1.75. Only differences of two
    // readings are used, so where the count starts does not matter.
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The print system, counting how often it is asked.
class CountingPrinterService : public SystemPrinterService
{
public:
    // Each call bumps the counter, then returns the base class answer unchanged. That lets the
    // child report how often layout asked the print system.
    QStringList printerNames() const override
    {
        ++queries;
        return SystemPrinterService::printerNames();
    }
    int defaultIndex() const override
    {
        ++queries;
        return SystemPrinterService::defaultIndex();
    }
    // Mutable because both counting overrides are const.
    mutable int queries = 0;
};

std::unique_ptr<Connection> makeDatabase(const QString &path)
{
    // Row i gets code 'R'||i, copies i % 10 + 1 (always 1 to 10) and amount i * 0.37. For example,
    // i = 7 gives R7, 8 copies and 2.59.
    return makeBenchDatabase(path,
        QStringLiteral("code TEXT, name TEXT, copies INTEGER, amount REAL"),
        QStringLiteral("'R' || i, '人民日报' || i, i % 10 + 1, i * 0.37"), Lines);
}

// One case: lays the list out into the preview and prints "cpu-seconds queries
// sheets has-printer".
int layoutChild()
{
    // Installed before the query, grid and preview are built, so every print-system call made
    // while laying out goes through the counter.
    CountingPrinterService service;
    PrinterService::setInstance(&service);
    QTemporaryDir dir;
    auto c = makeDatabase(dir.filePath(QStringLiteral("b.db")));
    Query q;
    q.setConnection(c.get());
    q.setSql({ QStringLiteral("select * from t") });
    q.open();
    TRecordGrid grid;
    grid.setDataSet(&q);
    TGridColumn *code = grid.addColumn(QStringLiteral("code"), QStringLiteral("报刊代号"), 80);
    grid.addColumn(QStringLiteral("name"), QStringLiteral("报刊名称"), 160);
    grid.addColumn(QStringLiteral("copies"), QStringLiteral("份数"), 50)
        ->footer()
        ->setValueType(fvtSum);
    grid.addColumn(QStringLiteral("amount"), QStringLiteral("金额"), 60)
        ->footer()
        ->setValueType(fvtSum);
    // One footer row: the copies and amount columns show sums, and the code column shows a fixed
    // label.
    grid.setFooterRowCount(1);
    code->footer()->setValueType(fvtStaticText);
    code->footer()->setValue(QStringLiteral("合计"));
    TGridPrinter printer;
    printer.SetGrid(&grid);

    // Called before the clock starts, so creating the preview printer and its device stays out of
    // the timed span.
    PreviewPrinter(); // made once per program, with its device
    const double start = cpuSeconds();
    printer.ShowPreview();
    // Runs work that ShowPreview queued, so it is counted before the clock stops.
    QCoreApplication::processEvents();
    const double used = cpuSeconds() - start;
    // Four space-separated fields on one line, in the order runChild parses them.
    std::printf("%.3f %d %d %d\n", used, service.queries, PreviewPrinter()->RecordedPageCount(),
        PreviewPrinter()->HasPrinter() ? 1 : 0);
    return 0;
}

struct Result
{
    double cpu = 0;
    int queries = 0, sheets = 0;
    bool printer = false;
    // Set only after the child exited 0 and all four fields were read.
    bool ok = false;
};

Result runChild(const QString &cupsServer)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the child's print client at the given socket. For the no-queue case nothing listens
    // there. The offscreen platform lets the child run without a display.
    env.insert(QStringLiteral("CUPS_SERVER"), cupsServer);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    // Starts this same program again with --layout, which main sends to layoutChild.
    p.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--layout") });
    Result r;
    // Waits up to 600000 ms (10 minutes). A timeout or a non-zero exit leaves ok false.
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return r;
    const QStringList f = QString::fromLatin1(p.readAllStandardOutput()).split(' ');
    if (f.size() < 4)
        return r;
    r.cpu = f.at(0).toDouble();
    r.queries = f.at(1).toInt();
    r.sheets = f.at(2).toInt();
    // trimmed drops the newline that ends the child's output.
    r.printer = f.at(3).trimmed() == QLatin1String("1");
    r.ok = true;
    return r;
}

// A cupsd of our own with one cups-pdf queue, stopped when this goes.
class PrivateCups
{
public:
    PrivateCups()
    {
        const QString cupsd = QStandardPaths::findExecutable(
            QStringLiteral("cupsd"), { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin") });
        const QString lpadmin = QStandardPaths::findExecutable(
            QStringLiteral("lpadmin"), { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin") });
        const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
        // Without cupsd, lpadmin, the cups-pdf PPD or a usable temp folder, no process starts and
        // ready stays false, so main skips the queue case.
        if (cupsd.isEmpty() || lpadmin.isEmpty() || !QFile::exists(ppd) || !m_dir.isValid())
            return;
        const QString root = m_dir.path();
        // cups-files.conf names these folders, so they must exist before cupsd starts.
        for (const char *sub : { "spool", "tmp", "cache", "state", "log" })
            QDir(root).mkpath(QString::fromLatin1(sub));
        m_socket = root + QStringLiteral("/cups.sock");
        // cupsd listens only on a socket inside the temp folder and allows all on / and /admin, so
        // lpadmin can add a queue without logging in.
        write(QStringLiteral("cupsd.conf"),
            QStringLiteral("Listen %1\nLogLevel warn\n<Location />\n  Order allow,deny\n"
                           "  Allow all\n</Location>\n<Location /admin>\n  Order allow,deny\n"
                           "  Allow all\n</Location>\n")
                .arg(m_socket));
        write(QStringLiteral("cups-files.conf"),
            QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\n"
                           "CacheDir %1/cache\nStateDir %1/state\nErrorLog %1/log/error_log\n"
                           "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                           "Sandboxing Relaxed\n")
                .arg(root));
        // -f keeps cupsd in the foreground, so this QProcess owns it and the destructor can stop
        // it.
        m_cupsd.start(cupsd,
            { QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf") });
        if (!m_cupsd.waitForStarted())
            return;
        // Polls up to 50 × 100 ms (about 5 s) for the socket. If it never appears, lpadmin fails
        // and ready stays false.
        for (int i = 0; i < 50 && !QFile::exists(m_socket); ++i)
            QThread::msleep(100);
        // Adds and enables (-E) a queue named PDF using the cups-pdf backend and the PPD.
        // lpadmin's exit code 0 is taken as readiness.
        const int rc = QProcess::execute(lpadmin,
            { QStringLiteral("-h"), m_socket, QStringLiteral("-p"), QStringLiteral("PDF"),
                QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-P"), ppd,
                QStringLiteral("-E") });
        m_ready = rc == 0;
    }
    ~PrivateCups()
    {
        if (m_cupsd.state() != QProcess::NotRunning) {
            // Asks cupsd to stop, then kills it if it has not ended within 5 s.
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(5000))
                m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }
    bool ready() const { return m_ready; }
    QString socket() const { return m_socket; }

private:
    void write(const QString &name, const QString &text)
    {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }
    // Declared before m_cupsd, so the folder is removed only after the process object is gone.
    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_socket;
    bool m_ready = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--layout") == 0)
        return layoutChild();

    QTemporaryDir none;
    // The no-queue case runs before the private cupsd exists, with CUPS_SERVER set to a socket
    // path in an empty folder.
    const Result without = runChild(none.filePath(QStringLiteral("no-cupsd.sock")));
    PrivateCups cups;
    // Without a queue, only the no-queue figure is printed and the run still counts as success.
    if (!cups.ready()) {
        std::printf("print layout: skipped the queue figure (no cupsd or cups-pdf here)\n");
        if (without.ok)
            std::printf("  %d lines, no queue: %.3f s CPU, %d sheets, %d print-system queries\n",
                Lines, without.cpu, without.sheets, without.queries);
        return 0;
    }
    const Result with = runChild(cups.socket());
    // The ratio needs the no-queue case to see no printer and the queue case to see one. Any other
    // outcome, or a failed child, exits 1.
    if (!without.ok || !with.ok || without.printer || !with.printer) {
        std::printf("print layout: a case failed (no queue ok %d printer %d, queue ok %d "
                    "printer %d)\n",
            without.ok, without.printer, with.ok, with.printer);
        return 1;
    }
    std::printf("print layout of %d lines into the preview (CPU time):\n", Lines);
    std::printf("  no queue:   %.3f s, %d sheets, %d print-system queries\n", without.cpu,
        without.sheets, without.queries);
    std::printf("  one queue:  %.3f s, %d sheets, %d print-system queries\n", with.cpu, with.sheets,
        with.queries);
    // qMax avoids dividing by zero. For example, 0.55 s against 0.50 s prints 1.10.
    std::printf("  ratio queue / none: %.2f (goal <= 1.2)\n", with.cpu / qMax(1e-9, without.cpu));
    return 0;
}

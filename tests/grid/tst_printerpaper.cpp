#include "GridTestDb.h"
#include "support/FakeDialogService.h"

#include "grid/RecordGrid.h"
#include "grid/print/GridPrinter.h"
#include "grid/print/PreviewForm.h"
#include "grid/print/PrinterPreview.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The list is laid out on the paper of the printer it goes to, here a real CUPS queue
// whose PPD defaults to Letter. The test runs a print server of its own: its files,
// its socket and its queues live in a temporary folder, so it never meets the
// system's server nor another copy of this test.
class TestPrinterPaper : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void laidOutOnThePrintersPaper();
    void printDialogPaperLaysOutAgain();

private:
    QTemporaryDir m_dir { QStringLiteral("/tmp/tst_printerpaper-XXXXXX") };
    QProcess m_cupsd;
};

namespace {
void write(const QString &path, const QByteArray &text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
}

// The PDF queue's description with another default paper.
QByteArray ppdWithDefault(const QByteArray &paper)
{
    QFile f(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray out;
    for (QByteArray line : f.readAll().split('\n')) {
        for (const char *key : { "*DefaultPageSize:", "*DefaultPageRegion:",
                 "*DefaultImageableArea:", "*DefaultPaperDimension:" })
            if (line.startsWith(key))
                line = QByteArray(key) + ' ' + paper;
        out += line + '\n';
    }
    return out;
}

// True once a server accepts connections on the local socket.
bool accepts(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof(address.sun_path)) {
        ::close(fd);
        return false;
    }
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

// The lowest row of a sheet that holds ink, in device pixels from the paper's top.
int lowestInk(TPrinterPreview *preview, int sheet)
{
    const int scale = 4;
    QImage image(
        preview->PaperWidth() / scale, preview->PaperHeight() / scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(1.0 / scale, 1.0 / scale);
    p.translate(preview->OffsetX(), preview->OffsetY());
    preview->DrawRecordedPage(&p, sheet);
    p.end();
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).lightness() < 128)
                return (y + 1) * scale;
    return 0;
}
} // namespace

void TestPrinterPaper::initTestCase()
{
    const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
    if (!QFile::exists(cupsd) || !QFile::exists("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"))
        QSKIP("cupsd or the CUPS-PDF driver is not installed");
    QVERIFY(m_dir.isValid());
    const QString root = m_dir.path();
    for (const char *sub : { "conf/ppd", "spool", "cache", "state", "log", "tmp" })
        QVERIFY(QDir().mkpath(root + '/' + sub));
    const QString socket = root + QStringLiteral("/cups.sock");
    write(root + "/conf/cupsd.conf",
        QStringLiteral("Listen %1\nLogLevel warn\nBrowsing Off\nDefaultAuthType None\n"
                       "WebInterface No\n<Location />\n  Order allow,deny\n  Allow all\n"
                       "</Location>\n")
            .arg(socket)
            .toUtf8());
    write(root + "/conf/cups-files.conf",
        QStringLiteral("ServerRoot %1/conf\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                       "StateDir %1/state\nTempDir %1/tmp\nErrorLog %1/log/error_log\n"
                       "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                       "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n")
            .arg(root)
            .toUtf8());
    write(root + "/conf/ppd/Letter.ppd", ppdWithDefault("Letter"));
    write(root + "/conf/ppd/Office.ppd", ppdWithDefault("A4"));
    const QByteArray queue = "Info %1\nDeviceURI file:///dev/null\nState Idle\nStateTime 0\n"
                             "Accepting Yes\nShared No\n";
    write(root + "/conf/printers.conf",
        "<DefaultPrinter Letter>\n" + queue + "</DefaultPrinter>\n<Printer Office>\n" + queue
            + "</Printer>\n");

    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.start(
        cupsd, { "-f", "-c", root + "/conf/cupsd.conf", "-s", root + "/conf/cups-files.conf" });
    if (!m_cupsd.waitForStarted(5000))
        QSKIP("cupsd could not be started");
    bool listening = false;
    for (int i = 0; i < 100 && !listening && m_cupsd.state() == QProcess::Running; ++i) {
        listening = accepts(socket);
        if (!listening)
            QTest::qWait(100);
    }
    if (!listening)
        QSKIP(qPrintable("cupsd did not start: " + m_cupsd.readAll()));
    // The print system's client reads its server here, at its first use.
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    const QStringList printers = PreviewPrinter()->DeviceList();
    QCOMPARE(printers, (QStringList { "Letter", "Office" }));
}

void TestPrinterPaper::cleanupTestCase()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000))
            m_cupsd.kill();
        m_cupsd.waitForFinished(2000);
    }
}

// The default queue prints on Letter: the sheets have its size, and the last row of
// a full sheet ends 2 cm above Letter's bottom edge, not A4's.
void TestPrinterPaper::laidOutOnThePrintersPaper()
{
    TPrinterPreview *preview = PreviewPrinter();
    QCOMPARE(preview->DeviceIndex(), 0);
    const int dpiY = preview->ResolutionY();
    QVERIFY(qAbs(preview->PaperWidth() - 8.5 * preview->ResolutionX()) < 0.02 * dpiY);
    QVERIFY(qAbs(preview->PaperHeight() - 11.0 * dpiY) < 0.02 * dpiY);

    GridTestDb db({ "create table t (code TEXT)",
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
        "insert into t select 'c' || i from n" });
    auto q = db.query("select * from t");
    TRecordGrid grid;
    grid.setDataSet(q.get());
    grid.addColumn("code", "报刊代号", 80);
    TGridPrinter printer;
    printer.SetGrid(&grid);
    printer.ShowPreview();
    QVERIFY(preview->RecordedPageCount() > 1);
    const int bottomMargin = qRound(2 / 2.54 * dpiY);
    const int lowest = lowestInk(preview, 1);
    QVERIFY2(lowest <= qRound(11.0 * dpiY) - bottomMargin + 4,
        qPrintable(QString("ink down to %1 of %2 px").arg(lowest).arg(11.0 * dpiY)));
    // A full sheet: the next row would have crossed the margin.
    QVERIFY(lowest > qRound(11.0 * dpiY) - bottomMargin - dpiY / 2);
}

// Another paper chosen in the print dialog: the sheets are laid out again on it
// before they are printed.
void TestPrinterPaper::printDialogPaperLaysOutAgain()
{
    GridTestDb db({ "create table t (code TEXT)",
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
        "insert into t select 'c' || i from n" });
    auto q = db.query("select * from t");
    TRecordGrid grid;
    grid.setDataSet(q.get());
    grid.addColumn("code", "报刊代号", 80);
    TGridPrinter printer;
    printer.SetGrid(&grid);
    int runs = 0;
    printer.OnBeforePrint = [&] { ++runs; };
    printer.ShowPreview();
    TPrinterPreview *preview = PreviewPrinter();
    const int letterSheets = preview->RecordedPageCount();

    FakeDialogService dialogs;
    dialogs.printAccept = true;
    const QString pdf = m_dir.filePath("printed.pdf");
    dialogs.onPrint = [&](QPrinter *device) {
        device->setPageSize(QPageSize(QPageSize::A5));
        device->setOutputFileName(pdf);
    };
    auto *form
        = qobject_cast<TPreviewForm *>(dynamic_cast<TPreviewBox *>(preview->View())->window());
    QVERIFY(form);
    form->tbtPrint->click();
    QCOMPARE(dialogs.printRequests.size(), 1);
    QCOMPARE(runs, 2);
    const int dpiY = preview->ResolutionY();
    QVERIFY(qAbs(preview->PaperHeight() - 210 / 25.4 * dpiY) < 0.02 * dpiY);
    QVERIFY(preview->RecordedPageCount() > letterSheets);
    QVERIFY(lowestInk(preview, 1) <= preview->PaperHeight() - qRound(2 / 2.54 * dpiY) + 4);
    QVERIFY(QFile::exists(pdf));
}

QTEST_MAIN(TestPrinterPaper)
#include "tst_printerpaper.moc"

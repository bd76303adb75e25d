#include "support/MainFixture.h"

#include "controls/GlgBtn.h"
#include "data/Query.h"
#include "grid/RecordGrid.h"
#include "grid/print/GridPrinter.h"
#include "grid/print/PageSetupDialog.h"
#include "grid/print/PreviewForm.h"
#include "grid/print/PrinterPreview.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

// "打印": the common start, the page header it composes and the sheets it records.
class tst_Print : public QObject
{
    Q_OBJECT
private slots:
    void header_data();
    void header();
    void noLinesNoRun();
    void printerSettings();
    void commandsWaitForTheRun();
};

void tst_Print::header_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("customer");
    QTest::addColumn<QString>("title");
    QTest::newRow("page 0") << 0 << QStringList { "某公司", "北京路1号", "123" }
                            << "报刊订阅清单（邮发报刊）";
    QTest::newRow("page 2") << 2 << QStringList { "某公司", "北京路1号", "123" }
                            << "报刊订阅清单（涉外报刊）";
    // Stored with blanks outside the program: printed as they are.
    QTest::newRow("blanks kept") << 1 << QStringList { " 甲 ", "路 ", " 1" }
                                 << "报刊订阅清单（自办发行报刊）";
}

void tst_Print::header()
{
    QFETCH(int, page);
    QFETCH(QStringList, customer);
    QFETCH(QString, title);
    TestDatabase db;
    db.fillSample();
    for (int i = 0; i < 3; ++i)
        db.addOrder(page, QStringLiteral("%1-1").arg(i + 1), 2, 240);
    db.addCustomer(customer[0], customer[1], customer[2]);
    MainFixture f(db);
    f.start();
    TfMain &w = *f.main;
    w.PageControl1->setCurrentIndex(page);
    w.OrderPrinter->PageHeader.CenterText = QStringList { "上次的标题" };
    w.qOrder->setRecNo(2);
    w.GlgBtn5->click();

    QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.value(0).text));
    QCOMPARE(f.dialogs.modalCount, 0);
    const TPageColontitle &h = w.OrderPrinter->PageHeader;
    QCOMPARE(h.CenterText, QStringList { title });
    QCOMPARE(h.LeftText,
        (QStringList { "", "客户名称：" + customer[0], "客户地址：" + customer[1],
            "联系电话：" + customer[2] }));
    QVERIFY(h.RightText.isEmpty());
    QCOMPARE(h.Font.family(), QStringLiteral("Tahoma"));
    QCOMPARE(h.Font.pixelSize(), 11);
    QCOMPARE(w.OrderPrinter->Units(), MM);
    QCOMPARE(w.OrderPrinter->Page.LeftMargin, qint64(20000));

    // The list went into the preview printer, and the grid is back where it was.
    TPrinterPreview *preview = PreviewPrinter();
    QCOMPARE(preview->RecordedPageCount(), 1);
    QVERIFY(!preview->IsPrinting());
    QCOMPARE(preview->JobTitle(), QStringLiteral("Tabular information"));
    QCOMPARE(w.qOrder->recNo(), 2);
    QVERIFY(!w.qOrder->controlsDisabled());
}

void tst_Print::noLinesNoRun()
{
    TestDatabase db;
    db.fillSample();
    db.addOrder(1, "1-1", 2, 240); // not on page 0
    db.addCustomer("某公司", "北京路1号", "123");
    MainFixture f(db);
    f.start();
    f.main->GlgBtn5->click();

    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("温馨提示：没有订阅资料"));
    QVERIFY(f.main->OrderPrinter->PageHeader.CenterText.isEmpty());
    QVERIFY(f.main->OrderPrinter->PageHeader.LeftText.isEmpty());
}

// The page-setup dialog of the preview edits the printer's settings; a margin that is
// not a number is refused and changes nothing.
void tst_Print::printerSettings()
{
    TestDatabase db;
    db.fillSample();
    MainFixture f(db);
    TGridPrinter *p = f.main->OrderPrinter;
    QStringList shown;
    const auto answer = [&](const QString &top, bool colored, int result) {
        return [&shown, top, colored, result](QDialog *d) {
            auto *s = qobject_cast<TPageSetupDialog *>(d);
            if (!s)
                return int(IdCancel);
            shown << s->TopEdit->text() + "/" + s->LeftEdit->text();
            s->TopEdit->setText(top);
            s->Colored->setChecked(colored);
            s->FitWidth->setChecked(true);
            s->ChangeWidths->setChecked(true);
            s->FontName->setText("SimSun");
            return result;
        };
    };
    f.dialogs.onModal = answer("1.5", true, IdCancel);
    QVERIFY(!p->EditPageSetup());
    QCOMPARE(p->Page.TopMargin, qint64(20000));
    QCOMPARE(p->Options.toInt(), 0);

    f.dialogs.onModal = answer("abc", true, IdOk);
    QVERIFY(!p->EditPageSetup());
    QCOMPARE(p->Page.TopMargin, qint64(20000));
    QCOMPARE(p->PrintFontName, QString());

    // Margins that leave no paper to print on are refused like a text.
    f.dialogs.onModal = answer("1e300", true, IdOk);
    QVERIFY(!p->EditPageSetup());
    QCOMPARE(p->Page.TopMargin, qint64(20000));

    f.dialogs.onModal = answer("1.23456", true, IdOk);
    QVERIFY(p->EditPageSetup());
    QCOMPARE(p->Page.TopMargin, qint64(12346));
    QCOMPARE(p->Page.LeftMargin, qint64(20000));
    QCOMPARE(p->Options,
        TGridPrinter::gpColored | TGridPrinter::gpFitGridToPageWidth
            | TGridPrinter::gpFitByColWidths);
    QCOMPARE(p->PrintFontName, QStringLiteral("SimSun"));
    // The dialog shows the margins in general number format.
    QCOMPARE(shown, (QStringList { "2/2", "2/2", "2/2", "2/2" }));
}

namespace {
// The recorded sheets, drawn at a quarter of their size.
QList<QImage> recordedSheets()
{
    TPrinterPreview *preview = PreviewPrinter();
    QList<QImage> sheets;
    for (int n = 1; n <= preview->RecordedPageCount(); ++n) {
        QImage image(preview->PaperWidth() / 4, preview->PaperHeight() / 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(0.25, 0.25);
        preview->DrawRecordedPage(&p, n);
        sheets << image;
    }
    return sheets;
}
} // namespace

// A run lets window messages through after every cell. Meanwhile the commands that
// change the order list, move its current line, switch the page or start another
// output do nothing: the database, the export folder and the sheets are as without
// them, and once the run has ended the commands act on the line the user chose.
void tst_Print::commandsWaitForTheRun()
{
    TestDatabase db;
    db.fillSample();
    db.execute("insert into tOrder (报刊代号, 报刊名称, 份数, 报刊类型, 订期, 全年价, 金额) "
               "with recursive n(i) as (select 1 union all select i + 1 from n where i < 150) "
               "select '1-' || i, '报' || i, 1 + i % 3, 0, '2008.01.01-12.31', 120, "
               "40 * (1 + i % 3) from n");
    db.addOrder(1, "101-1", 2, 240);
    db.addCustomer("某公司", "北京路1号", "123");
    const QString lines = "select rowid, * from tOrder order by rowid";
    const QStringList stored = db.rows(lines);
    MainFixture f(db);
    f.start();
    TfMain &w = *f.main;
    w.qOrder->setRecNo(3);
    w.GlgBtn5->click();
    const QList<QImage> alone = recordedSheets();
    QVERIFY(alone.size() > 2);

    const QString exported = QDir(db.dir()).filePath("export.xls");
    f.dialogs.saveAnswer = exported;
    f.dialogs.onModal = [&](QDialog *d) {
        if (d != f.order)
            return int(IdCancel);
        f.order->EditN4->setText("5");
        f.order->EditN5->setText("4");
        f.order->EditN6->setText("12");
        return int(IdOk);
    };
    QStringList during;
    QTimer::singleShot(0, &w, [&] {
        during << (w.OrderPrinter->isPrinting() ? "running" : "not running");
        for (TGlgBtn *b : { w.GlgBtn2, w.GlgBtn7, w.GlgBtn1, w.GlgBtn3, w.GlgBtn4, w.GlgBtn5 })
            b->click();
        QTableView *view = w.OrderGrid->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
            view->visualRect(view->model()->index(1, 1)).center());
        QTest::keyClick(view, Qt::Key_Down);
        QTabBar *tabs = w.PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        w.PageControl1->setCurrentIndex(2);
        during << QString::number(w.activePage()) << QString::number(w.qOrder->recordCount());
    });
    w.GlgBtn5->click();
    QCOMPARE(during, (QStringList { "running", "0", "150" }));
    QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.value(0).text));
    QCOMPARE(f.dialogs.modalCount, 0);
    QVERIFY(f.dialogs.saveRequests.isEmpty());
    QVERIFY(!QFile::exists(exported));
    QCOMPARE(db.rows(lines), stored);
    QCOMPARE(w.OrderPrinter->PageHeader.CenterText, QStringList { "报刊订阅清单（邮发报刊）" });
    const QList<QImage> withCommands = recordedSheets();
    QCOMPARE(withCommands.size(), alone.size());
    for (int i = 0; i < alone.size(); ++i)
        QVERIFY2(withCommands[i] == alone[i], qPrintable(QString("sheet %1 differs").arg(i + 1)));

    // After the run: enabled again, and "退订" removes the line chosen before it.
    QCOMPARE(w.qOrder->recNo(), 3);
    QVERIFY(w.GlgBtn2->isEnabled() && w.OrderGrid->isEnabled());
    QVERIFY(w.PageControl1->isTabEnabled(1));
    w.GlgBtn2->click();
    QStringList expected = stored;
    expected.removeAt(3);
    QCOMPARE(db.rows(lines), expected);
}

QTEST_MAIN(tst_Print)
#include "tst_print.moc"

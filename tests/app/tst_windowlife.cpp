#include "support/MainFixture.h"

#include "grid/RecordGrid.h"
#include "grid/print/PreviewForm.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// Where the windows come up, and what ends the program.
class tst_WindowLife : public QObject
{
    Q_OBJECT
private slots:
    void closingTheMainWindowEndsTheProgram();
    void dialogsCentredOnTheScreenEveryTime();
    void restoredMainWindowFitsTheScreen();
    void narrowedOrderGridScrollsSideways();
};

namespace {
QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TPreviewForm *previewWindow()
{
    PreviewPrinter();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TPreviewForm *>(w))
            return form;
    return nullptr;
}
}

// The preview, open beside the main window, does not keep the program running.
void tst_WindowLife::closingTheMainWindowEndsTheProgram()
{
    TestDatabase db;
    db.fillSample();
    MainFixture f(db);
    f.start();
    TPreviewForm *preview = previewWindow();
    QVERIFY(preview);
    preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview));

    // The program's event loop ends when the main window closes; the watchdog ends
    // it with another status if it does not.
    QTimer::singleShot(0, f.main.get(), [&f] { f.main->close(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(2); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

// Both dialogs open in the middle of the screen, the first time as every later time,
// wherever the main window is.
void tst_WindowLife::dialogsCentredOnTheScreenEveryTime()
{
    TestDatabase db;
    db.fillSample();
    MainFixture f(db);
    f.start();
    TfMain &w = *f.main;
    w.setGeometry(QRect(available().topLeft() + QPoint(10, 10), QSize(500, 400)));
    QCoreApplication::processEvents();

    QList<QPoint> centres;
    f.dialogs.onModal = [&centres](QDialog *d) {
        d->show();
        QCoreApplication::processEvents();
        centres << d->frameGeometry().center();
        d->hide();
        return int(IdCancel);
    };
    for (int i = 0; i < 2; ++i) {
        w.GlgBtn1Click();
        w.GlgBtn10Click();
        w.move(w.pos() + QPoint(40, 30));
        QCoreApplication::processEvents();
    }
    QCOMPARE(centres.size(), 4);
    const QPoint middle = available().center();
    for (const QPoint &c : std::as_const(centres)) {
        QVERIFY2((c - middle).manhattanLength() <= 2,
            qPrintable(QStringLiteral("centre (%1, %2), screen middle (%3, %4)")
                           .arg(c.x())
                           .arg(c.y())
                           .arg(middle.x())
                           .arg(middle.y())));
    }
}

// The main window's restored size is the design's 992 x 593 where the screen has room
// for it, and no more than the screen's available area where it has not.
void tst_WindowLife::restoredMainWindowFitsTheScreen()
{
    TestDatabase db;
    MainFixture f(db);
    TfMain &w = *f.main;
    const QRect area = available();
    if (area.width() >= 992 && area.height() >= 593) {
        QCOMPARE(w.size(), QSize(992, 593));
    } else {
        QVERIFY(w.width() <= area.width());
        QVERIFY(w.height() <= area.height());
    }
    w.showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY2(area.contains(w.frameGeometry()),
        qPrintable(QStringLiteral("%1x%2 on %3x%4")
                       .arg(w.frameGeometry().width())
                       .arg(w.frameGeometry().height())
                       .arg(area.width())
                       .arg(area.height())));
}

// Narrowed, the order grid's columns reach beyond its edge: its sideways scroll bar is
// there at once, at every width, and reaches the last column.
void tst_WindowLife::narrowedOrderGridScrollsSideways()
{
    TestDatabase db;
    db.fillSample();
    db.addOrder(0, "1-1", 1, 480);
    MainFixture f(db);
    f.main->showMaximized();
    TfMain &w = *f.main;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(200);
    w.showNormal();
    QTest::qWait(200);
    QScrollBar *bar = nullptr;
    for (QScrollBar *b : w.OrderGrid->findChildren<QScrollBar *>(Qt::FindDirectChildrenOnly))
        if (b->orientation() == Qt::Horizontal)
            bar = b;
    QVERIFY(bar);
    for (int width : { 992, 880, 700, 960, 620, 1200 }) {
        w.resize(width, 593);
        QTest::qWait(200);
        const QTableView *view = w.OrderGrid->view();
        const int needed = view->horizontalHeader()->length();
        const int room = view->viewport()->width();
        QVERIFY2(bar->isVisible() == (needed > room),
            qPrintable(QStringLiteral("window %1: columns %2, room %3, bar shown %4")
                           .arg(width)
                           .arg(needed)
                           .arg(room)
                           .arg(bar->isVisible())));
        if (needed > room)
            QCOMPARE(bar->maximum(), needed - room);
    }
}

QTEST_MAIN(tst_WindowLife)
#include "tst_windowlife.moc"

#include "GridTestDb.h"
#include "support/FakeDialogService.h"

#include "grid/GridFooter.h"
#include "grid/GridScrollBar.h"
#include "grid/RecordGrid.h"
#include "grid/RecordGridModel.h"
#include "grid/RowIndicator.h"
#include "platform/SysColor.h"

#include <QHeaderView>
#include <QImage>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

namespace {

const QString Create = GridTestDb::orderTable();

QStringList fiveRows()
{
    return { Create, "insert into t values ('A1', 1, 12.5, 0)",
        "insert into t values ('B2', 2, null, 0)", "insert into t values ('C3', 3, 0.125, 1)",
        "insert into t values ('D4', null, 7, 1)", "insert into t values ('E5', 5, 1.23456, 0)" };
}

struct GridFixture
{
    GridTestDb db;
    std::unique_ptr<Query> q;
    TRecordGrid grid;
    TGridColumn *code, *copies, *amount;

    explicit GridFixture(const QStringList &statements = fiveRows())
        : db(statements)
    {
        q = db.query("select * from t");
        grid.setDataSet(q.get());
        code = grid.addColumn("code", "Code", 66);
        copies = grid.addColumn("copies", "Copies", 50);
        amount = grid.addColumn("amount", "Amount", 60);
        amount->setDisplayFormat("0.00");
    }
    QString cell(int row, int col) const { return grid.model()->index(row, col).data().toString(); }
    int viewRow() const { return grid.view()->selectionModel()->currentIndex().row(); }
    // Appends and posts a line with this code, as the order list takes a new line.
    void appendLine(const QString &code)
    {
        q->append();
        q->fieldByName("code").setAsString(code);
        q->post();
    }
};

// What the window shows of a widget, as last painted (grab() would paint afresh).
QImage shownPixels(QWidget *widget)
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QWidget *window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage freshPixels(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The area a widget paints, counted over its paint events.
struct PaintedArea : QObject
{
    qint64 pixels = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            for (const QRect &r : static_cast<QPaintEvent *>(e)->region())
                pixels += qint64(r.width()) * r.height();
        return false;
    }
};

} // namespace

class TestRecordGrid : public QObject
{
    Q_OBJECT
private slots:
    void cellsComeFromTheDataSet_data();
    void cellsComeFromTheDataSet();
    void alternateRowsAndAlignment();
    void currentRowFollowsBothWays();
    void disabledControlsSuspendTheRows();
    void manyMissedChangesEndInOneReset();
    void nestedSuspensionResumesOnce();
    void cellsLookAsTheStyleDrawsThem();
    void rowsAddedBelowRepaintNothingShown_data();
    void rowsAddedBelowRepaintNothingShown();
    void scrollBarRepaintsOnlyWhenItsLookChanges_data();
    void scrollBarRepaintsOnlyWhenItsLookChanges();
    void switchingTheDataSet();
    void columnWidthsSurviveAReset();
    void onlyShownRowsAreRead();
    void footerPaintedUnderItsColumn();
    void footerTooWideIsElided();
    void cellParamsForTheCurrentRecord();
    void positionAndSidewaysScrollKept();
    void destroyedDataSetLeavesAnEmptyGrid();
    void partsGoWhileTheGridIsWhole();
    void columnsForAllFields();
    void sidewaysScrollBarFollowsEveryResize();
    void rowsFooterAndScrollBarStackAfterEveryResize();
};

void TestRecordGrid::cellsComeFromTheDataSet_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << 0 << 0 << "A1";
    QTest::newRow("integer") << 1 << 1 << "2";
    QTest::newRow("float with 0.00") << 0 << 2 << "12.50";
    QTest::newRow("null float") << 1 << 2 << "";
    QTest::newRow("null integer") << 3 << 1 << "";
    QTest::newRow("rounded to two") << 4 << 2 << "1.23";
    QTest::newRow("half") << 2 << 2 << "0.13";
}

void TestRecordGrid::cellsComeFromTheDataSet()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    GridFixture fx;
    QCOMPARE(fx.grid.model()->rowCount(), 5);
    QCOMPARE(fx.grid.model()->columnCount(), 3);
    QCOMPARE(fx.cell(row, column), text);
    QCOMPARE(fx.grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Amount"));
    // Without a format a column shows the field's own display text.
    fx.amount->setDisplayFormat(QString());
    QCOMPARE(fx.cell(0, 2), fx.q->displayTextAt(0, 2));
}

void TestRecordGrid::alternateRowsAndAlignment()
{
    GridFixture fx;
    const QColor odd = fx.grid.model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>();
    const QColor even = fx.grid.model()->index(2, 0).data(Qt::BackgroundRole).value<QColor>();
    QCOMPARE(odd, QColor(235, 245, 245));
    QCOMPARE(SysColor::toQColor(16119275), QColor(235, 245, 245));
    QCOMPARE(even, fx.grid.cellColor());
    QVERIFY(even != odd);
    auto align = [&](int col) {
        return Qt::Alignment(fx.grid.model()->index(0, col).data(Qt::TextAlignmentRole).toInt())
            & Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(align(0), Qt::AlignLeft);
    QCOMPARE(align(1), Qt::AlignRight);
    QCOMPARE(align(2), Qt::AlignRight);
    QCOMPARE(fx.grid.model()->index(0, 0).flags() & Qt::ItemIsEditable, Qt::ItemFlags());
}

void TestRecordGrid::currentRowFollowsBothWays()
{
    FakeDialogService dialogs;
    GridFixture fx;
    fx.grid.resize(400, 300);
    fx.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.grid));
    QCOMPARE(fx.viewRow(), 0);

    fx.q->setRecNo(3);
    QCOMPARE(fx.viewRow(), 3);
    QCOMPARE(static_cast<TRowIndicator *>(fx.grid.view()->verticalHeader())->currentRow(), 3);

    // A click on a row moves the data set.
    QTableView *view = fx.grid.view();
    const QRect rowRect = view->visualRect(fx.grid.model()->index(1, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowRect.center());
    QCOMPARE(fx.q->recNo(), 1);
    QCOMPARE(fx.viewRow(), 1);
    // The whole row is selected.
    QCOMPARE(view->selectionModel()->selectedIndexes().size(), 3);

    // Deleting and appending move the selection with the data set.
    fx.q->deleteRecord();
    QCOMPARE(fx.grid.model()->rowCount(), 4);
    QCOMPARE(fx.viewRow(), fx.q->recNo());
    fx.appendLine("F6");
    QCOMPARE(fx.grid.model()->rowCount(), 5);
    QCOMPARE(fx.viewRow(), 4);
    QCOMPARE(fx.cell(4, 0), QStringLiteral("F6"));
    QVERIFY(dialogs.messages.isEmpty());
}

void TestRecordGrid::disabledControlsSuspendTheRows()
{
    GridFixture fx;
    TRecordGridModel *model = fx.grid.model();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    fx.q->disableControls();
    fx.q->setRecNo(0);
    fx.q->deleteRecord();
    fx.q->deleteRecord();
    fx.q->edit();
    fx.q->fieldByName("code").setAsString("ZZ");
    fx.q->post();
    fx.q->setRecNo(2);
    // Nothing announced, and the rows the view knows of still read safely.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(fx.cell(4, 0), QString());

    // Resuming hands over the two removals and the change, row by row: the view
    // keeps its state and reads only what changed.
    fx.q->enableControls();
    QCOMPARE(resets.count(), 0);
    QCOMPARE(removed.count(), 2);
    QVERIFY(changed.count() >= 1);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(fx.cell(0, 0), QStringLiteral("ZZ"));
    QCOMPARE(fx.viewRow(), 2);
}

void TestRecordGrid::manyMissedChangesEndInOneReset()
{
    GridFixture fx;
    TRecordGridModel *model = fx.grid.model();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    fx.q->disableControls();
    for (int i = 0; i < 100; ++i) {
        fx.q->setRecNo(i % 5);
        fx.q->edit();
        fx.q->fieldByName("code").setAsString(QStringLiteral("E%1").arg(i));
        fx.q->post();
    }
    fx.q->setRecNo(1);
    fx.appendLine(QStringLiteral("NEW"));
    fx.q->enableControls();
    // Too many to follow one by one: the view reads everything again, once.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model->rowCount(), 6);
    QCOMPARE(fx.cell(4, 0), QStringLiteral("E99"));
    QCOMPARE(fx.cell(5, 0), QStringLiteral("NEW"));
    QCOMPARE(fx.viewRow(), 5);
}

void TestRecordGrid::nestedSuspensionResumesOnce()
{
    GridFixture fx;
    TRecordGridModel *model = fx.grid.model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);

    fx.q->disableControls();
    fx.q->disableControls();
    fx.appendLine(QStringLiteral("A1"));
    fx.q->enableControls();
    QCOMPARE(inserted.count(), 0); // still suspended by the outer call
    fx.q->append();
    fx.q->cancel(); // a row that came and went
    fx.q->first();
    fx.q->enableControls();
    QCOMPARE(resets.count(), 0);
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(model->rowCount(), 6);
    QCOMPARE(fx.cell(5, 0), QStringLiteral("A1"));
    QCOMPARE(fx.viewRow(), 0);
}

void TestRecordGrid::cellsLookAsTheStyleDrawsThem()
{
    // The grid keeps its laid-out cell texts; whatever changes, its cells must look
    // exactly as the style's own delegate paints them.
    GridFixture fx({ Create, "insert into t values ('人民日报', 1, 12.5, 0)",
        "insert into t values ('a code far too long for its column', 22, 960.5, 0)",
        "insert into t values ('', 3, null, 1)", "insert into t values ('W', 4, 7, 1)" });
    fx.grid.resize(400, 200);
    fx.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.grid));
    QAbstractItemView *view = fx.grid.view();
    view->activateWindow();
    view->setFocus();
    fx.q->setRecNo(1);
    QAbstractItemDelegate *own = view->itemDelegate();
    QStyledItemDelegate styled;
    const auto differing = [&] {
        const QImage ours = view->viewport()->grab().toImage();
        view->setItemDelegate(&styled);
        const QImage theirs = view->viewport()->grab().toImage();
        view->setItemDelegate(own);
        if (ours.size() != theirs.size())
            return -1;
        int n = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x)
                n += ours.pixel(x, y) != theirs.pixel(x, y) ? 1 : 0;
        return n;
    };
    QCOMPARE(differing(), 0);

    fx.q->edit();
    fx.q->fieldByName("code").setAsString(QStringLiteral("光明日报"));
    fx.q->post();
    QCOMPARE(differing(), 0);
    fx.code->setWidth(40);
    fx.amount->setWidth(90);
    QCOMPARE(differing(), 0);
    QFont bigger = fx.code->font();
    bigger.setPointSize(bigger.pointSize() + 5);
    fx.code->setFont(bigger);
    fx.q->setRecNo(3);
    QCOMPARE(differing(), 0);
}

void TestRecordGrid::rowsAddedBelowRepaintNothingShown_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("repaints");
    QTest::newRow("rows fill the view") << 40 << false;
    QTest::newRow("rows end above the bottom") << 2 << true;
}

void TestRecordGrid::rowsAddedBelowRepaintNothingShown()
{
    // Rows added below the last one shown leave what is shown as it is painted; what
    // the window shows is then still what a fresh paint gives, before and after
    // scrolling down to the new rows.
    QFETCH(int, rows);
    QFETCH(bool, repaints);
    QStringList statements { Create };
    for (int i = 0; i < rows; ++i)
        statements << QStringLiteral("insert into t values ('R%1', %1, %1.5, 0)").arg(i);
    GridFixture fx(statements);
    fx.grid.resize(300, 200);
    fx.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.grid));
    QAbstractItemView *view = fx.grid.view();
    QWidget *viewport = view->viewport();
    QScrollBar *bar = view->verticalScrollBar();
    QCOMPARE(shownPixels(viewport), freshPixels(viewport));

    PaintedArea counter;
    viewport->installEventFilter(&counter);
    for (int i = 0; i < 3; ++i) {
        // As the order list takes a new line: suspended, appended, back to the first.
        fx.q->disableControls();
        fx.appendLine(QStringLiteral("NEW%1").arg(i));
        fx.q->first();
        fx.q->enableControls();
        QCoreApplication::processEvents();
    }
    QCOMPARE(fx.grid.model()->rowCount(), rows + 3);
    const QImage shown = shownPixels(viewport);
    viewport->removeEventFilter(&counter); // a fresh grab paints too
    QCOMPARE(shown, freshPixels(viewport));
    QCOMPARE(counter.pixels > 0, repaints);
    // A few rows leave the scroll bar hidden.
    QCOMPARE(bar->isVisible(), rows + 3 > 8);
    if (bar->isVisible())
        QCOMPARE(shownPixels(bar), freshPixels(bar));
    view->scrollToBottom();
    QCOMPARE(shownPixels(viewport), freshPixels(viewport));
    if (bar->isVisible())
        QCOMPARE(shownPixels(bar), freshPixels(bar));
    QCOMPARE(fx.cell(rows + 2, 0), QStringLiteral("NEW2"));
}

void TestRecordGrid::scrollBarRepaintsOnlyWhenItsLookChanges_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("newMaximum");
    QTest::addColumn<int>("newPageStep");
    QTest::addColumn<bool>("repaints");
    // A long range: the handle is as short as it gets and one more row moves no pixel.
    QTest::newRow("a row more, handle at the top") << 100000 << 0 << 100001 << 10 << false;
    QTest::newRow("a row more, handle in the middle") << 100000 << 50000 << 100001 << 10 << false;
    QTest::newRow("a longer page, shortest handle") << 100000 << 0 << 100000 << 11 << false;
    QTest::newRow("at the end, then not") << 100000 << 100000 << 100001 << 10 << true;
    QTest::newRow("short range, handle shrinks") << 10 << 0 << 20 << 10 << true;
    QTest::newRow("short range, longer page") << 10 << 0 << 10 << 20 << true;
    QTest::newRow("no range, then one") << 0 << 0 << 5 << 10 << true;
    QTest::newRow("range shrinks under the value") << 100000 << 100000 << 50000 << 10 << true;
}

void TestRecordGrid::scrollBarRepaintsOnlyWhenItsLookChanges()
{
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, newMaximum);
    QFETCH(int, newPageStep);
    QFETCH(bool, repaints);
    TGridScrollBar bar(Qt::Vertical);
    bar.setRange(0, maximum);
    bar.setPageStep(10);
    bar.setValue(value);
    bar.resize(bar.sizeHint().width(), 300);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(shownPixels(&bar), freshPixels(&bar));
    PaintedArea counter;
    bar.installEventFilter(&counter);
    bar.setMaximum(newMaximum);
    bar.setPageStep(newPageStep);
    const QImage shown = shownPixels(&bar);
    bar.removeEventFilter(&counter);
    QCOMPARE(counter.pixels > 0, repaints);
    // Whether painted or not, it shows what a fresh paint shows.
    QCOMPARE(shown, freshPixels(&bar));
}

void TestRecordGrid::switchingTheDataSet()
{
    GridFixture fx;
    fx.grid.setFooterRowCount(1);
    fx.copies->footer()->setValueType(fvtSum);
    fx.grid.sumList()->setActive(true);
    QCOMPARE(fx.grid.footerValueText(0, fx.copies), QStringLiteral("11"));

    auto other = fx.db.query("select * from t where kind=1");
    other->setRecNo(1);
    fx.grid.setDataSet(other.get());
    QCOMPARE(fx.grid.model()->rowCount(), 2);
    QCOMPARE(fx.cell(0, 0), QStringLiteral("C3"));
    QCOMPARE(fx.grid.footerValueText(0, fx.copies), QStringLiteral("3"));
    QCOMPARE(fx.grid.sumList()->dataSet(), other.get());
    QCOMPARE(fx.viewRow(), other->recNo());

    // The old data set no longer drives the rows, the selection or the totals.
    const int walks = fx.grid.sumList()->walkCount();
    fx.q->setRecNo(0);
    fx.q->deleteRecord();
    fx.q->setFilter("kind=0");
    fx.q->setFiltered(true);
    QCOMPARE(fx.grid.model()->rowCount(), 2);
    QCOMPARE(fx.grid.sumList()->walkCount(), walks);
    QCOMPARE(fx.grid.footerValueText(0, fx.copies), QStringLiteral("3"));

    // And back.
    fx.grid.setDataSet(fx.q.get());
    QCOMPARE(fx.grid.model()->rowCount(), fx.q->recordCount());
    QCOMPARE(fx.grid.footerValueText(0, fx.copies), QStringLiteral("7"));
}

void TestRecordGrid::columnWidthsSurviveAReset()
{
    GridFixture fx;
    fx.copies->setVisible(false);
    QCOMPARE(fx.grid.view()->columnWidth(0), 66);
    QVERIFY(fx.grid.view()->isColumnHidden(1));
    fx.grid.view()->horizontalHeader()->resizeSection(2, 90); // as the user drags it
    QCOMPARE(fx.amount->width(), 90);
    fx.q->close();
    fx.q->open();
    QCOMPARE(fx.grid.view()->columnWidth(0), 66);
    QCOMPARE(fx.grid.view()->columnWidth(2), 90);
    QVERIFY(fx.grid.view()->isColumnHidden(1));
    QCOMPARE(fx.grid.visibleColumns(), (QList<TGridColumn *> { fx.code, fx.amount }));
}

void TestRecordGrid::onlyShownRowsAreRead()
{
    GridTestDb db({ Create,
        "insert into t with recursive n(i) as (select 1 union all select i + 1 from n "
        "where i < 100000) select 'R' || i, i % 10, i * 0.5, i % 3 from n" });
    auto q = db.query("select * from t");
    QCOMPARE(q->recordCount(), 100000);
    TRecordGrid grid;
    grid.setDataSet(q.get());
    grid.addColumn("code", "Code", 80);
    grid.addColumn("amount", "Amount", 80)->setDisplayFormat("0.00");
    grid.resize(300, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCoreApplication::processEvents();
    const int visibleRows = grid.view()->viewport()->height() / grid.view()->rowHeight(0) + 2;
    qint64 cellReads = 0;
    RecordGridTestHook::cellRead = [&](const TRecordGridModel *model) {
        if (model == grid.model())
            ++cellReads;
    };
    const auto unhook = qScopeGuard([] { RecordGridTestHook::cellRead = nullptr; });

    grid.view()->scrollToBottom();
    grid.view()->viewport()->repaint();
    QVERIFY(cellReads > 0);
    QVERIFY2(cellReads <= qint64(visibleRows) * 2 * 3, qPrintable(QString::number(cellReads)));

    // Moving the data set to its last record scrolls there and reads little more.
    cellReads = 0;
    q->last();
    grid.view()->viewport()->repaint();
    QCOMPARE(grid.view()->selectionModel()->currentIndex().row(), 99999);
    QVERIFY(cellReads <= qint64(visibleRows) * 2 * 3);
}

void TestRecordGrid::footerPaintedUnderItsColumn()
{
    GridFixture fx;
    const QColor paleYellow = SysColor::toQColor(12121084);
    QCOMPARE(paleYellow, QColor(252, 243, 184));
    fx.grid.setFooterRowCount(1);
    fx.grid.setFooterColor(paleYellow);
    fx.code->footer()->setValueType(fvtStaticText);
    fx.code->footer()->setValue("Total");
    fx.amount->footer()->setValueType(fvtSum);
    fx.amount->footer()->setColor(Qt::blue); // a footer's own colour wins
    fx.grid.sumList()->setActive(true);
    fx.grid.addColumn("kind", "Kind", 400); // wide enough to scroll sideways
    fx.grid.resize(300, 200);
    fx.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.grid));
    QCoreApplication::processEvents();

    TGridFooter *footer = fx.grid.footerWidget();
    QVERIFY(footer->isVisible());
    const QRect viewRect = fx.grid.view()->geometry();
    QVERIFY(footer->geometry().top() >= viewRect.bottom()); // under the rows

    auto pixelAt = [&](int col, int dx) {
        const QImage image = fx.grid.grab().toImage();
        const QRect cell = footer->cellRect(0, col).translated(footer->pos());
        return QColor(image.pixel(cell.left() + dx, cell.bottom() - 2));
    };
    // Near the right edge of the copies cell, away from any text.
    const QRect copiesCell = footer->cellRect(0, 1);
    QCOMPARE(pixelAt(1, copiesCell.width() - 4), paleYellow);
    QCOMPARE(pixelAt(2, 3), QColor(Qt::blue));
    // The cells line up with the column headers.
    const QHeaderView *header = fx.grid.view()->horizontalHeader();
    QCOMPARE(footer->mapTo(&fx.grid, copiesCell.topLeft()).x(),
        header->mapTo(&fx.grid, QPoint(header->sectionViewportPosition(1), 0)).x()
            + header->viewport()->x());

    // Scrolling sideways takes the footer cells along.
    QScrollBar *bar = fx.grid.view()->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    const int before = footer->cellRect(0, 1).left();
    bar->setValue(40);
    QCOMPARE(footer->cellRect(0, 1).left(), before - 40);

    // No footer rows: no footer.
    fx.grid.setFooterRowCount(0);
    QVERIFY(!footer->isVisible());
}

// A right-aligned total wider than its cell ends in an ellipsis; it is never drawn
// from further left, where its first digits would be lost or cover the next cell.
void TestRecordGrid::footerTooWideIsElided()
{
    GridFixture fx({ Create, "insert into t values ('A1', 1, 150045.775, 0)" });
    fx.grid.setFooterRowCount(1);
    fx.grid.setFooterColor(Qt::white);
    fx.amount->footer()->setValueType(fvtSum);
    fx.grid.sumList()->setActive(true);
    fx.grid.resize(400, 200);
    fx.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.grid));
    QCOMPARE(fx.grid.footerValueText(0, fx.amount), QStringLiteral("150045.775"));

    TGridFooter *footer = fx.grid.footerWidget();
    // The text area of the amount footer and the image of the footer.
    const auto shown = [&](int width, QRect *area) {
        fx.amount->setWidth(width);
        QCoreApplication::processEvents();
        *area = footer->cellRect(0, 2).adjusted(2, 2, -3, -2);
        return footer->grab().toImage();
    };
    QRect wideArea, narrowArea;
    const QImage wide = shown(200, &wideArea);
    const QImage narrow = shown(60, &narrowArea);
    QVERIFY(
        QFontMetrics(fx.grid.footerFont()).horizontalAdvance("150045.775") > narrowArea.width());

    int ink = 0;
    for (int x = narrowArea.left(); x <= narrowArea.right(); ++x)
        for (int y = narrowArea.top(); y <= narrowArea.bottom(); ++y)
            ink += QColor(narrow.pixel(x, y)).lightness() < 128 ? 1 : 0;
    QVERIFY(ink > 0);
    // Cut at its start, the narrow cell would show the end of the whole text as the
    // wide cell draws it, right-aligned: "50045.775" with the "1" lost.
    const QImage tail = wide.copy(wideArea.right() - narrowArea.width() + 1, wideArea.top(),
        narrowArea.width(), narrowArea.height());
    QVERIFY(narrow.copy(narrowArea) != tail);
}

void TestRecordGrid::cellParamsForTheCurrentRecord()
{
    GridFixture fx;
    QFont bold = fx.grid.font();
    bold.setBold(true);
    fx.amount->setFont(bold);
    fx.amount->setColor(Qt::yellow);
    fx.q->setRecNo(4);
    TCellParams params;
    fx.amount->fillCellParams(params);
    QCOMPARE(params.text, QStringLiteral("1.23"));
    QCOMPARE(params.alignment, Qt::AlignRight);
    QCOMPARE(params.background, QColor(Qt::yellow));
    QVERIFY(params.font.bold());
    QCOMPARE(params.imageIndex, -1);
    QCOMPARE(params.row, -1);
    fx.code->fillCellParams(params);
    QCOMPARE(params.text, QStringLiteral("E5"));
    QCOMPARE(params.alignment, Qt::AlignLeft);
    QCOMPARE(fx.code->displayText(), QStringLiteral("E5"));
    fx.q->close();
    QCOMPARE(fx.code->displayText(), QString());
}

void TestRecordGrid::positionAndSidewaysScrollKept()
{
    GridFixture fx;
    fx.grid.addColumn("kind", "Kind", 500);
    fx.grid.resize(250, 120);
    fx.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.grid));
    QScrollBar *sideways = fx.grid.view()->horizontalScrollBar();
    sideways->setValue(60);
    fx.q->setRecNo(4);
    QCOMPARE(sideways->value(), 60);
    QCOMPARE(fx.viewRow(), 4);

    const TRecordGrid::Position saved = fx.grid.savePosition();
    fx.q->first();
    sideways->setValue(0);
    fx.grid.restorePosition(saved);
    QCOMPARE(fx.q->recNo(), 4);
    QCOMPARE(fx.viewRow(), 4);
    QCOMPARE(sideways->value(), 60);
}

void TestRecordGrid::destroyedDataSetLeavesAnEmptyGrid()
{
    GridFixture fx;
    fx.grid.setFooterRowCount(1);
    fx.copies->footer()->setValueType(fvtSum);
    fx.grid.sumList()->setActive(true);
    fx.grid.resize(300, 200);
    fx.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.grid));
    fx.q.reset();
    QCOMPARE(fx.grid.dataSet(), nullptr);
    QCOMPARE(fx.grid.model()->rowCount(), 0);
    QCOMPARE(fx.grid.footerValueText(0, fx.copies), QStringLiteral("0"));
    QVERIFY(!fx.grid.grab().isNull());
}

// The view, the model, the footer and the scroll bar go in the grid's own destructor,
// while its columns still exist: nothing of theirs can reach a grid that is gone.
void TestRecordGrid::partsGoWhileTheGridIsWhole()
{
    auto fx = std::make_unique<GridFixture>();
    fx->grid.addColumn("kind", "Kind", 500);
    fx->grid.setFooterRowCount(1);
    fx->copies->footer()->setValueType(fvtSum);
    fx->grid.sumList()->setActive(true);
    fx->grid.resize(250, 120);
    fx->grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx->grid));
    QVERIFY(fx->grid.view()->horizontalScrollBar()->maximum() > 0);

    TRecordGrid *grid = &fx->grid;
    QStringList whole; // the parts that went while the grid was still a whole grid
    auto watch = [&](QObject *part, const char *name) {
        connect(part, &QObject::destroyed, [&whole, grid, name] {
            if (qobject_cast<TRecordGrid *>(grid) && grid->columnCount() == 4)
                whole << QString::fromLatin1(name);
        });
    };
    watch(grid->view(), "view");
    watch(grid->model(), "model");
    watch(grid->footerWidget(), "footer");
    fx.reset();
    QCOMPARE(whole, (QStringList { "view", "model", "footer" }));
}

void TestRecordGrid::columnsForAllFields()
{
    GridFixture fx;
    fx.amount->footer()->setValueType(fvtSum);
    fx.grid.sumList()->setActive(true);
    QCOMPARE(fx.grid.sumList()->sumCollection()->count(), 1);
    fx.grid.addColumnsForAllFields();
    QCOMPARE(fx.grid.columnCount(), 4);
    QCOMPARE(fx.grid.model()->columnCount(), 4);
    QCOMPARE(fx.grid.column(3)->title(), QStringLiteral("kind"));
    QCOMPARE(fx.grid.columnByField("KIND"), fx.grid.column(3));
    QCOMPARE(fx.cell(2, 3), QStringLiteral("1"));
    // The old columns' totals went with them.
    QCOMPARE(fx.grid.sumList()->sumCollection()->count(), 0);
}

// Narrowing a grid below its columns' width brings the scroll bar under the footer at
// once, widening it takes it away again, whatever was done before.
void TestRecordGrid::sidewaysScrollBarFollowsEveryResize()
{
    GridFixture f;
    f.q->open();
    f.grid.setFooterRowCount(1);
    f.copies->footer()->setValueType(fvtSum);
    f.grid.resize(400, 200);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QScrollBar *bar = nullptr;
    for (QScrollBar *b : f.grid.findChildren<QScrollBar *>(Qt::FindDirectChildrenOnly))
        if (b->orientation() == Qt::Horizontal)
            bar = b;
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());
    // Columns 176 pixels wide in all, beside the row indicator.
    const int widths[] = { 150, 120, 400, 130, 90, 500, 300 };
    for (int w : widths) {
        f.grid.resize(w, 200);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const int needed = f.grid.view()->horizontalHeader()->length();
        const int room = f.grid.view()->viewport()->width();
        QVERIFY2(bar->isVisible() == (needed > room),
            qPrintable(QStringLiteral("width %1: columns %2, room %3, bar %4")
                           .arg(w)
                           .arg(needed)
                           .arg(room)
                           .arg(bar->isVisible())));
        if (bar->isVisible()) {
            QCOMPARE(bar->maximum(), needed - room);
        }
        // The footer stays directly under the rows, the scroll bar under it.
        if (bar->isVisible())
            QVERIFY(
                bar->geometry().top() >= f.grid.findChild<TGridFooter *>()->geometry().bottom());
    }
}

// Whenever the sideways scroll bar comes or goes, the rows, the footer and the bar
// share the grid's height without a gap: the bar gets its full height, the footer
// sits directly under the rows and the bar directly under the footer.
void TestRecordGrid::rowsFooterAndScrollBarStackAfterEveryResize()
{
    GridFixture f;
    f.q->open();
    f.grid.setFooterRowCount(1);
    f.grid.resize(400, 200);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QScrollBar *bar = nullptr;
    for (QScrollBar *b : f.grid.findChildren<QScrollBar *>(Qt::FindDirectChildrenOnly))
        if (b->orientation() == Qt::Horizontal)
            bar = b;
    QVERIFY(bar);
    const QWidget *view = f.grid.view();
    const QWidget *footer = f.grid.footerWidget();
    // Columns 176 pixels wide in all, beside the row indicator.
    for (int w : { 400, 150, 300, 120, 500, 100 }) {
        f.grid.resize(w, 200);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const bool sideways
            = f.grid.view()->horizontalHeader()->length() > f.grid.view()->viewport()->width();
        const QString where = QStringLiteral("width %1: rows %2-%3, footer %4-%5, bar %6 %7-%8")
                                  .arg(w)
                                  .arg(view->geometry().top())
                                  .arg(view->geometry().bottom())
                                  .arg(footer->geometry().top())
                                  .arg(footer->geometry().bottom())
                                  .arg(bar->isVisible() ? "shown" : "hidden")
                                  .arg(bar->geometry().top())
                                  .arg(bar->geometry().bottom());
        QVERIFY2(bar->isVisible() == sideways, qPrintable(where));
        QVERIFY2(footer->geometry().top() == view->geometry().bottom() + 1, qPrintable(where));
        const int last = sideways ? bar->geometry().bottom() : footer->geometry().bottom();
        QVERIFY2(last == f.grid.contentsRect().bottom(), qPrintable(where));
        if (sideways) {
            QVERIFY2(bar->geometry().top() == footer->geometry().bottom() + 1, qPrintable(where));
            QVERIFY2(bar->height() == bar->sizeHint().height(), qPrintable(where));
        }
    }
}

QTEST_MAIN(TestRecordGrid)
#include "tst_recordgrid.moc"

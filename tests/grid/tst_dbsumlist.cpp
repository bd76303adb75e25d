/*
 * Checks the running totals of TDBSumListProducer, both alone and behind a TRecordGrid's footers,
 * over a SQLite table t whose rows carry code, copies, amount and kind. Totals are read as qint64
 * in units of 1/10000, so copies 1 + 2 read as 30000. SumFixture builds the usual setup: a query
 * over t, sum items for copies and amount, then activation. Each test edits, filters, closes or
 * reopens the query and compares the totals either with fixed numbers or with plainSum's walk over
 * the visible rows. walkCount shows whether the list recounted from scratch or adjusted its totals
 * step by step.
 */
#include "GridTestDb.h"
#include "data/DatabaseError.h"

#include "grid/DBSumList.h"
#include "grid/FixedPoint.h"
#include "grid/RecordGrid.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

namespace {

// The statement that creates t, put first in every database built here; insertRow fills its
// columns by position as code, copies, amount, kind.
const QString Create = GridTestDb::orderTable();

// Only code is quoted. copies and amount go into the SQL as written, so callers pass "null",
// "'abc'" or "9e999" to store a null, a text or an out-of-range real. kind is filled by a second
// arg() call, which takes the one marker left, %4.
QString insertRow(const QString &code, const QString &copies, const QString &amount, int kind)
{
    return QStringLiteral("insert into t values ('%1', %2, %3, %4)")
        .arg(code, copies, amount)
        .arg(kind);
}

// A sum list over t with a sum of copies and of amount.
struct SumFixture
{
    // Held by pointer so the database is built inside the constructor body from the rows given.
    std::unique_ptr<GridTestDb> db;
    // A test may reset this pointer to destroy the data set while the list still refers to it.
    // Members are destroyed in reverse order, so the list goes first, then the query, then the
    // database.
    std::unique_ptr<Query> q;
    TDBSumListProducer list;

    explicit SumFixture(const QStringList &rows)
    {
        db = std::make_unique<GridTestDb>(QStringList { Create } + rows);
        q = db->query(QStringLiteral("select * from t"));
        list.setDataSet(q.get());
        // The copies and amount items are added together between beginUpdate and endUpdate. The
        // list is only activated afterwards, so its first count already covers both fields.
        TDBSumCollection *items = list.sumCollection();
        items->beginUpdate();
        TDBSum *copies = items->add();
        copies->setFieldName(QStringLiteral("copies"));
        TDBSum *amount = items->add();
        amount->setFieldName(QStringLiteral("amount"));
        items->endUpdate();
        list.setActive(true);
    }
    // The item is found as "COPIES" although its field name is lower case, so the lookup by field
    // name ignores case.
    qint64 copies() const { return list.runningTotal(goSum, QStringLiteral("COPIES")); }
    qint64 amount() const { return list.runningTotal(goSum, QStringLiteral("amount")); }
};

// The totals a plain walk over the rows the data set shows gives (values with at
// most four decimals, so the order of additions does not matter).
qint64 plainSum(const Query &q, const QString &field)
{
    // Each non-null value is scaled by 10000 and rounded half away from zero. A text such as 'abc'
    // converts to 0 and adds nothing, which matches the list skipping it.
    const int f = q.fieldIndex(field);
    qint64 total = 0;
    for (int row = 0; row < q.recordCount(); ++row) {
        const QVariant v = q.valueAt(row, f);
        if (v.isValid() && !v.isNull())
            total += std::llround(v.toDouble() * 10000);
    }
    return total;
}

} // namespace

class TestDBSumList : public QObject
{
    Q_OBJECT
private slots:
    void totalsFollowTheFilter();
    void additionsRoundToFourDecimals_data();
    void additionsRoundToFourDecimals();
    void stepUpdatesNeverWalk_data();
    void stepUpdatesNeverWalk();
    void settingActiveTwiceDoesNothing();
    void detachingKeepsEarlierListeners();
    void closeClearsAndDestroyedDataSetIsForgotten();
    void averageAndCount();
    void randomOperationsMatchRecount();
    void footerTexts_data();
    void footerTexts();
    void footersCreateAndRemoveSumItems();
    void failedDeleteKeepsTheRecordCounted();
    void textInANumberColumnIsSkipped();
    void nonFiniteAmountIsSkipped_data();
    void nonFiniteAmountIsSkipped();
};

// The amount column holds the text 'abc' in row b. Totals start at amount 1.5 → 15000 and copies 1
// + 2 → 30000. Posting copies 5 on row b gives 1 + 5 → 60000, with amount still 15000 because the
// text row added nothing before or after. Deleting row b leaves copies 1 → 10000.
void TestDBSumList::textInANumberColumnIsSkipped()
{
    SumFixture fx({ insertRow("a", "1", "1.5", 0), insertRow("b", "2", "'abc'", 0) });
    QCOMPARE(fx.amount(), qint64(15000));
    QCOMPARE(fx.copies(), qint64(30000));
    fx.q->setRecNo(1);
    fx.q->edit();
    fx.q->fieldByName(QStringLiteral("copies")).setAsInteger(5);
    fx.q->post();
    QCOMPARE(fx.amount(), qint64(15000));
    QCOMPARE(fx.copies(), qint64(60000));
    fx.q->deleteRecord();
    QCOMPARE(fx.amount(), qint64(15000));
    QCOMPARE(fx.copies(), qint64(10000));
}

void TestDBSumList::nonFiniteAmountIsSkipped_data()
{
    // Another program can store infinities in a REAL column (SQLite turns NaN into null).
    QTest::addColumn<QString>("amount");
    // The literal is too large for a double, so SQLite stores it as infinity.
    QTest::newRow("infinity") << "9e999";
    QTest::newRow("minus infinity") << "-9e999";
    QTest::newRow("null") << "null";
}

void TestDBSumList::nonFiniteAmountIsSkipped()
{
    QFETCH(QString, amount);
    // Row b's amount is infinite, or null in the last case. Either way the amount is 1.5 + 2.25 →
    // 37500 and copies 1 + 2 + 3 → 60000. Changing row b's copies to 4 gives 80000, and deleting
    // it gives 1 + 3 → 40000. The amount never moves, because row b never counted.
    SumFixture fx({ insertRow("a", "1", "1.5", 0), insertRow("b", "2", amount, 0),
        insertRow("c", "3", "2.25", 0) });
    QCOMPARE(fx.amount(), qint64(37500));
    QCOMPARE(fx.copies(), qint64(60000));
    // Posting and deleting the row keep the total of the finite values.
    fx.q->setRecNo(1);
    fx.q->edit();
    fx.q->fieldByName(QStringLiteral("copies")).setAsInteger(4);
    fx.q->post();
    QCOMPARE(fx.amount(), qint64(37500));
    QCOMPARE(fx.copies(), qint64(80000));
    fx.q->deleteRecord();
    QCOMPARE(fx.amount(), qint64(37500));
    QCOMPARE(fx.copies(), qint64(40000));
}

void TestDBSumList::failedDeleteKeepsTheRecordCounted()
{
    SumFixture fx({ insertRow("a", "1", "1.5", 0), insertRow("b", "2", "2.25", 0) });
    // The trigger aborts every delete on t, so deleteRecord throws. The totals must still include
    // row b: copies 1 + 2 → 30000.
    fx.db->connection()->execute(QStringLiteral(
        "create trigger keep before delete on t begin select raise(abort, 'kept'); end"));
    fx.q->setRecNo(1);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, fx.q->deleteRecord());
    QCOMPARE(fx.q->recordCount(), 2);
    QCOMPARE(fx.copies(), plainSum(*fx.q, QStringLiteral("copies")));
    QCOMPARE(fx.amount(), plainSum(*fx.q, QStringLiteral("amount")));
    QCOMPARE(fx.copies(), qint64(30000));
}

void TestDBSumList::totalsFollowTheFilter()
{
    // Unfiltered, copies are 1+2+3+4 → 100000 and amounts 1.5+2.25+3+10 → 167500. With kind=0,
    // rows a and c give 4 → 40000 and 4.5 → 45000. With kind=1, rows b and d give 6 → 60000 and
    // 12.25 → 122500.
    SumFixture fx({ insertRow("a", "1", "1.5", 0), insertRow("b", "2", "2.25", 1),
        insertRow("c", "3", "3", 0), insertRow("d", "4", "10", 1) });
    QCOMPARE(fx.copies(), qint64(100000));
    QCOMPARE(fx.amount(), qint64(167500));

    // Four walks are expected after this point: turning the filter on, each of the two changes of
    // filter text while filtered, and turning it off. So setting the filter text while unfiltered
    // does not recount.
    const int walks = fx.list.walkCount();
    fx.q->setFilter(QStringLiteral("kind=0"));
    fx.q->setFiltered(true);
    QCOMPARE(fx.copies(), qint64(40000));
    QCOMPARE(fx.amount(), qint64(45000));
    QCOMPARE(fx.q->recNo(), 0);

    fx.q->setFilter(QStringLiteral("kind=1"));
    QCOMPARE(fx.copies(), qint64(60000));
    QCOMPARE(fx.amount(), qint64(122500));
    QCOMPARE(fx.list.recordedFilterText(), QStringLiteral("kind=1"));

    fx.q->setFilter(QStringLiteral("kind=0"));
    QCOMPARE(fx.copies(), qint64(40000));

    fx.q->setFiltered(false);
    QCOMPARE(fx.copies(), qint64(100000));
    QVERIFY(!fx.list.recordedFilterOn());
    // One walk per change of filter, no more.
    QCOMPARE(fx.list.walkCount() - walks, 4);
    // Moving about without a filter change recounts nothing.
    fx.q->setRecNo(2);
    fx.q->last();
    QCOMPARE(fx.list.walkCount() - walks, 4);
}

void TestDBSumList::additionsRoundToFourDecimals_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<qint64>("total");
    // Each 0.125 is 1250 units, giving 2500. 1.23456 is 12345.6 units and rounds to 12346. Three
    // 0.1 each round to 1000, so the binary error of 0.1 never shows and the total is exactly
    // 3000. With no rows the total is 0.
    QTest::newRow("eighths") << QStringList { "0.125", "0.125" } << qint64(2500);
    QTest::newRow("five decimals") << QStringList { "1.23456" } << qint64(12346);
    QTest::newRow("null skipped") << QStringList { "null", "2.5", "null" } << qint64(25000);
    QTest::newRow("tenths") << QStringList { "0.1", "0.1", "0.1" } << qint64(3000);
    QTest::newRow("empty") << QStringList {} << qint64(0);
}

void TestDBSumList::additionsRoundToFourDecimals()
{
    QFETCH(QStringList, amounts);
    QFETCH(qint64, total);
    QStringList rows;
    for (const QString &a : amounts)
        rows << insertRow("x", "1", a, 0);
    SumFixture fx(rows);
    QCOMPARE(fx.amount(), total);
}

// Passed through the data table as an int so the table column needs no registered enum type.
enum Operation {
    EditPost,
    EditToNullPost,
    AppendPost,
    AppendNullPost,
    Delete,
    CancelEdit,
    CancelInsert,
    DeleteWhileEditing
};

void TestDBSumList::stepUpdatesNeverWalk_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<qint64>("copies");
    QTest::addColumn<qint64>("amount");
    // Start: copies 1 + 2 + 3, amounts 1.5 + 2.25 + null; the current row is the second.
    QTest::newRow("edit and post") << int(EditPost) << qint64(90000) << qint64(207500);
    QTest::newRow("edit to null and post") << int(EditToNullPost) << qint64(40000) << qint64(15000);
    QTest::newRow("append and post") << int(AppendPost) << qint64(110000) << qint64(87500);
    QTest::newRow("append null and post") << int(AppendNullPost) << qint64(60000) << qint64(37500);
    QTest::newRow("delete") << int(Delete) << qint64(40000) << qint64(15000);
    QTest::newRow("cancel edit") << int(CancelEdit) << qint64(60000) << qint64(37500);
    QTest::newRow("cancel insert") << int(CancelInsert) << qint64(60000) << qint64(37500);
    QTest::newRow("delete while editing")
        << int(DeleteWhileEditing) << qint64(40000) << qint64(15000);
}

void TestDBSumList::stepUpdatesNeverWalk()
{
    QFETCH(int, operation);
    QFETCH(qint64, copies);
    QFETCH(qint64, amount);
    SumFixture fx({ insertRow("a", "1", "1.5", 0), insertRow("b", "2", "2.25", 0),
        insertRow("c", "3", "null", 0) });
    QCOMPARE(fx.amount(), qint64(37500));
    fx.q->setRecNo(1);
    // The walk count must not change, so every case here is handled by adjusting the totals, and
    // the result must still equal a fresh plainSum.
    const int walks = fx.list.walkCount();
    QSignalSpy changed(&fx.list, &TDBSumListProducer::SumListChanged);
    Query &q = *fx.q;
    switch (Operation(operation)) {
    case EditPost:
        q.edit();
        q.fieldByName("copies").setAsInteger(5);
        q.fieldByName("amount").setAsFloat(19.25);
        q.post();
        break;
    case EditToNullPost:
        q.edit();
        q.fieldByName("copies").clear();
        q.fieldByName("amount").clear();
        q.post();
        break;
    case AppendPost:
        q.append();
        q.fieldByName("copies").setAsInteger(5);
        q.fieldByName("amount").setAsFloat(5);
        q.post();
        break;
    case AppendNullPost:
        q.append();
        q.fieldByName("code").setAsString("n");
        q.post();
        break;
    case Delete:
        q.deleteRecord();
        break;
    case CancelEdit:
        q.edit();
        q.fieldByName("copies").setAsInteger(50);
        q.cancel();
        break;
    case CancelInsert:
        q.append();
        q.fieldByName("copies").setAsInteger(50);
        q.cancel();
        break;
    case DeleteWhileEditing:
        q.edit();
        q.fieldByName("amount").setAsFloat(100);
        q.deleteRecord();
        break;
    }
    QCOMPARE(fx.copies(), copies);
    QCOMPARE(fx.amount(), amount);
    QCOMPARE(fx.list.walkCount(), walks);
    QCOMPARE(fx.copies(), plainSum(q, "copies"));
    QCOMPARE(fx.amount(), plainSum(q, "amount"));
    // A cancelled edit or insert leaves nothing to report, so no SumListChanged is expected. Every
    // other case emits it at least once.
    if (operation == CancelEdit || operation == CancelInsert)
        QCOMPARE(changed.count(), 0);
    else
        QVERIFY(changed.count() > 0);
}

// Re-activating an active list neither walks nor signals. Deactivating zeroes the totals and emits
// SumListChanged once, and a second deactivation emits nothing. Activating again walks once, and
// copies come back as 1 → 10000.
void TestDBSumList::settingActiveTwiceDoesNothing()
{
    SumFixture fx({ insertRow("a", "1", "1", 0) });
    QSignalSpy changed(&fx.list, &TDBSumListProducer::SumListChanged);
    QSignalSpy recalc(&fx.list, &TDBSumListProducer::RecalcAll);
    const int walks = fx.list.walkCount();
    fx.q->setRecNo(0);
    fx.list.setActive(true);
    QCOMPARE(fx.list.walkCount(), walks);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(recalc.count(), 0);

    fx.list.setActive(false);
    QCOMPARE(fx.copies(), qint64(0));
    QCOMPARE(changed.count(), 1);
    fx.list.setActive(false);
    QCOMPARE(changed.count(), 1);
    fx.list.setActive(true);
    QCOMPARE(fx.copies(), qint64(10000));
    QCOMPARE(fx.list.walkCount(), walks + 1);
}

void TestDBSumList::detachingKeepsEarlierListeners()
{
    GridTestDb db({ Create, insertRow("a", "1", "1", 0), insertRow("b", "2", "2", 1) });
    auto q = db.query("select * from t");
    int earlierScrolls = 0;
    QList<QString> order;
    // These handlers are connected before the list attaches, so on reopen "earlier" is recorded
    // before the list's RecalcAll.
    QObject::connect(q.get(), &Query::afterOpen, [&] { order << "earlier"; });
    QObject::connect(q.get(), &Query::afterScroll, [&] { ++earlierScrolls; });
    TDBSumListProducer list;
    list.setDataSet(q.get());
    list.sumCollection()->add()->setFieldName("copies");
    list.setActive(true);
    connect(&list, &TDBSumListProducer::RecalcAll, [&] { order << "list"; });

    q->close();
    q->open();
    QCOMPARE(order, (QList<QString> { "earlier", "list" }));
    QCOMPARE(list.runningTotal(goSum, "copies"), qint64(30000));

    // While inactive, the list neither walks on a filter change or reopen nor emits RecalcAll, so
    // the last entry stays "earlier". The query's own signals still reach the handlers connected
    // earlier, and the total reads 0.
    list.setActive(false);
    const int walks = list.walkCount();
    const int scrolls = earlierScrolls;
    q->setFilter("kind=1");
    q->setFiltered(true);
    q->close();
    q->open();
    QCOMPARE(list.walkCount(), walks); // ours are gone
    QVERIFY(earlierScrolls > scrolls); // theirs stay
    QCOMPARE(order.last(), QStringLiteral("earlier"));
    QCOMPARE(list.runningTotal(goSum, "copies"), qint64(0));
}

void TestDBSumList::closeClearsAndDestroyedDataSetIsForgotten()
{
    // Closing the query zeroes copies and leaves the list not recounting. Reopening recounts 4 →
    // 40000. Destroying the query makes the list drop its data set and detach, and the totals read
    // 0.
    SumFixture fx({ insertRow("a", "4", "1", 0) });
    QCOMPARE(fx.copies(), qint64(40000));
    fx.q->close();
    QCOMPARE(fx.copies(), qint64(0));
    QVERIFY(!fx.list.recounting());
    fx.q->open();
    QCOMPARE(fx.copies(), qint64(40000));
    fx.q.reset();
    QCOMPARE(fx.list.dataSet(), nullptr);
    QCOMPARE(fx.copies(), qint64(0));
    QVERIFY(!fx.list.attached());
}

void TestDBSumList::averageAndCount()
{
    // The amounts are 1, null and 2. Their average is (1+2)/2 → 15000. A count with no field
    // counts rows: 3 → 30000. A count on amount counts non-null values: 2 → 20000.
    SumFixture fx({ insertRow("a", "1", "1", 0), insertRow("b", "2", "null", 0),
        insertRow("c", "4", "2", 0) });
    TDBSumCollection *items = fx.list.sumCollection();
    TDBSum *avg = items->add();
    avg->setGroupOperation(goAvg);
    avg->setFieldName("amount");
    TDBSum *count = items->add();
    count->setGroupOperation(goCount);
    TDBSum *countAmount = items->add();
    countAmount->setGroupOperation(goCount);
    countAmount->setFieldName("amount");
    QCOMPARE(avg->runningTotal(), qint64(15000)); // nulls are not averaged
    QCOMPARE(count->runningTotal(), qint64(30000));
    QCOMPARE(countAmount->runningTotal(), qint64(20000));

    // Setting row b's amount to 6 makes the average (1+6+2)/3 = 3 → 30000 and counts 3 non-null
    // values. Deleting row b brings the average back to 1.5 and both counts to 2. None of this
    // walks.
    const int walks = fx.list.walkCount();
    fx.q->setRecNo(1);
    fx.q->edit();
    fx.q->fieldByName("amount").setAsFloat(6);
    fx.q->post();
    QCOMPARE(avg->runningTotal(), qint64(30000));
    QCOMPARE(count->runningTotal(), qint64(30000));
    QCOMPARE(countAmount->runningTotal(), qint64(30000));
    fx.q->deleteRecord();
    QCOMPARE(avg->runningTotal(), qint64(15000));
    QCOMPARE(count->runningTotal(), qint64(20000));
    QCOMPARE(countAmount->runningTotal(), qint64(20000));
    QCOMPARE(fx.list.walkCount(), walks);
}

void TestDBSumList::randomOperationsMatchRecount()
{
    QStringList rows;
    for (int i = 0; i < 20; ++i)
        rows << insertRow(QString::number(i), QString::number(i % 5),
            i % 7 == 0 ? QStringLiteral("null") : QString::number(i * 1.25), i % 3);
    SumFixture fx(rows);
    Query &q = *fx.q;
    // A fixed seed makes the 400 steps the same on every run, so a failure can be repeated.
    QRandomGenerator rng(20261210);
    int stepOps = 0;
    for (int step = 0; step < 400; ++step) {
        // Draws 0–2 append, 3–5 edit (a quarter of them cancelled), 6–7 delete, 8 sets a random
        // kind filter, and 9 clears it. New amounts have at most four decimals, so the list and
        // plainSum round them alike.
        const int op = rng.bounded(10);
        const int walksBefore = fx.list.walkCount();
        if (op < 3) {
            q.append();
            q.fieldByName("copies").setAsInteger(rng.bounded(10));
            if (rng.bounded(4) != 0)
                q.fieldByName("amount").setAsFloat(rng.bounded(100000) / 10000.0);
            q.fieldByName("kind").setAsInteger(rng.bounded(3));
            q.post();
            ++stepOps;
        } else if (op < 6 && q.recordCount() > 0) {
            q.setRecNo(rng.bounded(q.recordCount()));
            q.edit();
            if (rng.bounded(5) == 0)
                q.fieldByName("amount").clear();
            else
                q.fieldByName("amount").setAsFloat(rng.bounded(100000) / 10000.0);
            q.fieldByName("copies").setAsInteger(rng.bounded(10));
            if (rng.bounded(4) == 0)
                q.cancel();
            else
                q.post();
            ++stepOps;
        } else if (op < 8 && q.recordCount() > 0) {
            q.setRecNo(rng.bounded(q.recordCount()));
            q.deleteRecord();
            ++stepOps;
        } else if (op == 8) {
            q.setFilter(QStringLiteral("kind=%1").arg(rng.bounded(3)));
            q.setFiltered(true);
        } else {
            q.setFiltered(false);
        }
        if (op < 8)
            QCOMPARE(fx.list.walkCount(), walksBefore);
        QCOMPARE(fx.copies(), plainSum(q, "copies"));
        QCOMPARE(fx.amount(), plainSum(q, "amount"));
    }
    // This keeps the run from passing with most steps skipped because the visible set was empty.
    QVERIFY(stepOps > 200);
}

void TestDBSumList::footerTexts_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("copiesText");
    QTest::addColumn<QString>("amountText");
    QTest::addColumn<QString>("firstCell");
    // Copies 3 + 4 give "7" and amounts give "12.5". The footer shows the sum without the column's
    // "0.00" format, while the first cell uses it: 10 → "10.00". An empty set gives "0" sums and
    // an empty first cell. Two 0.125 amounts sum to "0.25", and the cell rounds 0.125 half away
    // from zero to "0.13".
    QTest::newRow("12.5") << QStringList { insertRow("a", "3", "10", 0),
        insertRow("b", "4", "2.5", 0) }
                          << "7"
                          << "12.5"
                          << "10.00";
    QTest::newRow("empty set") << QStringList {} << "0"
                               << "0"
                               << "";
    QTest::newRow("four decimals")
        << QStringList { insertRow("a", "1", "0.125", 0), insertRow("b", "1", "0.125", 0) } << "2"
        << "0.25"
        << "0.13";
}

void TestDBSumList::footerTexts()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, copiesText);
    QFETCH(QString, amountText);
    QFETCH(QString, firstCell);
    GridTestDb db(QStringList { Create } + rows);
    auto q = db.query("select * from t");
    TRecordGrid grid;
    grid.setDataSet(q.get());
    TGridColumn *code = grid.addColumn("code", "Code", 66);
    TGridColumn *copies = grid.addColumn("copies", "Copies", 50);
    TGridColumn *amount = grid.addColumn("amount", "Amount", 60);
    amount->setDisplayFormat("0.00");
    grid.setFooterRowCount(1);
    code->footer()->setValueType(fvtStaticText);
    code->footer()->setValue(QStringLiteral("合计"));
    copies->footer()->setValueType(fvtSum);
    amount->footer()->setValueType(fvtSum);
    grid.sumList()->setActive(true);

    QCOMPARE(grid.footerValueText(0, code), QStringLiteral("合计"));
    QCOMPARE(grid.footerValueText(0, copies), copiesText);
    QCOMPARE(grid.footerValueText(0, amount), amountText);
    QCOMPARE(amount->displayTextAt(0), firstCell);

    // A footer format of its own wins over the general format.
    amount->footer()->setDisplayFormat("0.000");
    // With the footer's own "0.000" format, the first case's 12.5 shows as "12.500", the same as
    // the sum list's total printed with three decimals.
    QCOMPARE(grid.footerValueText(0, amount),
        QString::number(
            FixedPoint::toDouble(grid.sumList()->runningTotal(goSum, "amount")), 'f', 3));
    // No data set, or a closed one: "0".
    q->close();
    QCOMPARE(grid.footerValueText(0, copies), QStringLiteral("0"));
    grid.setDataSet(nullptr);
    QCOMPARE(grid.footerValueText(0, copies), QStringLiteral("0"));
}

// The footers manage the list's sum items. Setting a sum footer creates one item (copies 2 + 3 →
// "5"). Changing its field reuses that item (amounts 1.5 + 1 → "2.5"). Average gives "1.25" and
// count gives "2". Switching to static text removes the item. Two footer rows make two items,
// clearFooters removes both, and row 1 then falls back to the first footer.
void TestDBSumList::footersCreateAndRemoveSumItems()
{
    GridTestDb db({ Create, insertRow("a", "2", "1.5", 0), insertRow("b", "3", "1", 0) });
    auto q = db.query("select * from t");
    TRecordGrid grid;
    grid.setDataSet(q.get());
    grid.sumList()->setActive(true);
    TGridColumn *copies = grid.addColumn("copies");
    TDBSumCollection *items = grid.sumList()->sumCollection();
    QCOMPARE(items->count(), 0);

    copies->footer()->setValueType(fvtSum);
    QCOMPARE(items->count(), 1);
    QCOMPARE(grid.footerValueText(0, copies), QStringLiteral("5"));
    copies->footer()->setFieldName("amount"); // sums another field
    QCOMPARE(items->count(), 1);
    QCOMPARE(grid.footerValueText(0, copies), QStringLiteral("2.5"));
    copies->footer()->setValueType(fvtAvg);
    QCOMPARE(items->item(0)->groupOperation(), goAvg);
    QCOMPARE(grid.footerValueText(0, copies), QStringLiteral("1.25"));
    copies->footer()->setValueType(fvtCount);
    QCOMPARE(grid.footerValueText(0, copies), QStringLiteral("2"));
    copies->footer()->setValueType(fvtStaticText);
    QCOMPARE(items->count(), 0);

    // A second footer row reads Footers[1]; the first row still reads Footers[0].
    grid.setFooterRowCount(2);
    TColumnFooter *row0 = copies->addFooter();
    TColumnFooter *row1 = copies->addFooter();
    row0->setValueType(fvtSum);
    row1->setValueType(fvtCount);
    QCOMPARE(copies->footerFor(1), row1);
    QCOMPARE(grid.footerValueText(0, copies), QStringLiteral("5"));
    QCOMPARE(grid.footerValueText(1, copies), QStringLiteral("2"));
    QCOMPARE(items->count(), 2);
    copies->clearFooters();
    QCOMPARE(items->count(), 0);
    QCOMPARE(copies->footerFor(1), copies->footer());
}

QTEST_MAIN(TestDBSumList)
#include "tst_dbsumlist.moc"

// Incremental catalogue results against a full read of the same generated file.
#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/KeywordSearch.h"
#include "data/Query.h"
#include "data/Tables.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"
#include "product/Product.h"
#include "tools/DbTool.h"

#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

constexpr int Rows = 2500; // well beyond the first screen

const QString AllPost = QStringLiteral("select * from POST");

// A search of the POST table, as the catalogue pages make it.
SqlStatement search(const QString &field, const QString &keyword, KeywordMatch match)
{
    return keywordSearch(AllPost, field, keyword, match);
}

// Calls back on every paint of a widget.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *widget, std::function<void()> onPaint)
        : m_onPaint(std::move(onPaint))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_onPaint();
        return false;
    }

private:
    std::function<void()> m_onPaint;
};

} // namespace

class TestCatalogueResult : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_db;

    std::unique_ptr<Query> query(
        const QStringList &sql, const QVariantList &parameters, bool incremental)
    {
        auto q = std::make_unique<Query>();
        q->setConnection(m_db.get());
        q->setIncremental(incremental);
        q->setSql(sql);
        q->setParameters(parameters);
        return q;
    }

    static bool waitForAll(Query *q)
    {
        if (!q->isFetching())
            return true;
        QSignalSpy finished(q, &Query::fetchFinished);
        return finished.wait(20000);
    }

    // Same rows in the same order with the same values and texts.
    static void compareResults(Query *ours, Query *full)
    {
        QCOMPARE(ours->recordCount(), full->recordCount());
        QCOMPARE(ours->fieldCount(), full->fieldCount());
        for (int c = 0; c < full->fieldCount(); ++c) {
            QCOMPARE(ours->fieldName(c), full->fieldName(c));
            QCOMPARE(ours->fieldKind(c), full->fieldKind(c));
        }
        for (int r = 0; r < full->recordCount(); ++r)
            for (int c = 0; c < full->fieldCount(); ++c) {
                if (ours->valueAt(r, c) != full->valueAt(r, c)
                    || ours->displayTextAt(r, c) != full->displayTextAt(r, c))
                    QFAIL(qPrintable(QStringLiteral("row %1 field %2: '%3' against '%4'")
                                         .arg(r)
                                         .arg(full->fieldName(c), ours->displayTextAt(r, c),
                                             full->displayTextAt(r, c))));
            }
        // Bookmarks address the same rows.
        if (full->recordCount() > 0) {
            full->last();
            ours->last();
            QCOMPARE(ours->bookmark(), full->bookmark());
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("ortiwen.gdb"));
        DbTool::createDatabase(path);
        DbTool::generate(path, Rows);
        // Names a search has to take literally, scattered over the table, and a gap
        // in the rowids.
        DbTool::execute(path,
            QStringLiteral("update POST set 报刊名称 = '50% 折扣' where rowid = 300;"
                           "update POST set 报刊名称 = 'A_B 周刊' where rowid = 1700;"
                           "update POST set 报刊名称 = '读者''s 文摘' where rowid = 2400;"
                           "update POST set 报刊名称 = '  空格  报' where rowid = 20;"
                           "update POST set 备注 = NULL, 月价 = NULL where rowid = 5;"
                           "delete from POST where rowid between 1000 and 1400;"));
        m_db = std::make_unique<Connection>();
        m_db->setConnectionString(Product::connectionText(m_dir.path()));
        m_db->open();
    }
    void cleanupTestCase() { m_db.reset(); }

    void sameAsFullRead_data()
    {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QVariantList>("parameters");
        const QString all = AllPost;
        const auto row = [](const char *name, const SqlStatement &statement) {
            QTest::newRow(name) << statement.lines << statement.parameters;
        };
        const auto partial = [](const QString &field, const QString &keyword) {
            return search(field, keyword, KeywordMatch::Contains);
        };
        const auto exact = [](const QString &field, const QString &keyword) {
            return search(field, keyword, KeywordMatch::Whole);
        };
        QTest::newRow("whole table") << QStringList { all } << QVariantList {};
        QTest::newRow("other table")
            << QStringList { QStringLiteral("select * from POSTFOREIGN") } << QVariantList {};
        row("partial, many hits", partial(QStringLiteral("报刊名称"), QStringLiteral("报")));
        row("partial, blank", partial(QStringLiteral("报刊名称"), QStringLiteral(" ")));
        row("partial, quote", partial(QStringLiteral("报刊名称"), QStringLiteral("'")));
        row("partial, percent", partial(QStringLiteral("报刊名称"), QStringLiteral("%")));
        row("partial, underscore", partial(QStringLiteral("报刊名称"), QStringLiteral("_")));
        row("partial, double quote", partial(QStringLiteral("报刊名称"), QStringLiteral("\"")));
        row("partial, no hit", partial(QStringLiteral("出版地"), QStringLiteral("无此地")));
        row("exact on an indexed field", exact(QStringLiteral("分类"), QStringLiteral("综合")));
        row("exact, quote", exact(QStringLiteral("报刊名称"), QStringLiteral("读者's 文摘")));
        row("exact, blanks inside",
            exact(QStringLiteral("报刊名称"), QStringLiteral("  空格  报")));
        // An index range: the engine's order is the index's, so it is read in full.
        QTest::newRow("index range") << QStringList { all, QStringLiteral(" where 报刊名称 > ?") }
                                     << QVariantList { QStringLiteral("人") };
        QTest::newRow("ordered") << QStringList { all, QStringLiteral(" order by 全年价 desc") }
                                 << QVariantList {};
    }

    void sameAsFullRead()
    {
        QFETCH(QStringList, sql);
        QFETCH(QVariantList, parameters);
        auto full = query(sql, parameters, false);
        full->open();
        auto ours = query(sql, parameters, true);
        ours->open();
        QVERIFY(ours->recordCount() <= full->recordCount());
        QVERIFY(waitForAll(ours.get()));
        QVERIFY(!ours->isFetching());
        compareResults(ours.get(), full.get());
    }

    // The first screen comes at open; the rest is announced row range by row range
    // from the event loop, at the end, until the result is complete.
    void firstScreenThenTheRest()
    {
        auto q = query({ QStringLiteral("select * from POST") }, {}, true);
        QStringList log;
        int announced = 0;
        bool contiguous = true;
        connect(q.get(), &Query::afterOpen, this, [&] { log << QStringLiteral("afterOpen"); });
        connect(q.get(), &Query::afterScroll, this, [&] { log << QStringLiteral("afterScroll"); });
        connect(
            q.get(), &Query::fetchFinished, this, [&] { log << QStringLiteral("fetchFinished"); });
        connect(q.get(), &Query::rowsAppended, this, [&](int first, int last) {
            contiguous = contiguous && first == announced && last >= first;
            announced = last + 1;
        });
        q->open();
        const int atOpen = q->recordCount();
        QVERIFY(atOpen >= 30);
        QVERIFY2(atOpen < Rows / 2, "open read the whole result");
        QVERIFY(q->isFetching());
        QCOMPARE(q->recNo(), 0);
        QCOMPARE(q->fieldByName(QStringLiteral("报刊名称")).asString(), QStringLiteral("人民日报"));
        announced = atOpen;
        QVERIFY(waitForAll(q.get()));
        QVERIFY(contiguous);
        QCOMPARE(announced, q->recordCount());
        QCOMPARE(q->recordCount(), Rows - 401);
        QCOMPARE(log,
            QStringList({ QStringLiteral("afterOpen"), QStringLiteral("afterScroll"),
                QStringLiteral("fetchFinished") }));
        QCOMPARE(q->recNo(), 0);
        // Any row can be reached; moving reads its contents.
        q->setRecNo(q->recordCount() - 1);
        QVERIFY(!q->fieldByName(QStringLiteral("报刊代号")).asString().isEmpty());
    }

    // The grid paints the first screen of a result before any further turn of
    // reading, and the event loop turns in between, also when the command that
    // opened the result was slow to return and the reading is due by then.
    void firstScreenPaintedBeforeReadingOn()
    {
        auto q = query({ QStringLiteral("select * from POST") }, {}, true);
        TRecordGrid grid;
        grid.setDataSet(q.get());
        grid.addColumn(QStringLiteral("报刊名称"), QStringLiteral("报刊名称"), 160);
        grid.resize(400, 600);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        int appended = 0;
        int appendedAtPaint = -1;
        connect(q.get(), &Query::rowsAppended, this, [&] { ++appended; });
        PaintWatch watch(grid.view()->viewport(), [&] {
            if (appendedAtPaint < 0 && q->isActive())
                appendedAtPaint = appended;
        });
        q->open();
        QVERIFY(q->isFetching());
        QThread::msleep(50); // the rest of a slow command: reading is due by now
        for (int pass = 0; pass < 1000 && appendedAtPaint < 0; ++pass)
            QCoreApplication::processEvents();
        QCOMPARE(appendedAtPaint, 0);
        QCOMPARE(appended, 0); // nor in the pass of the loop that painted
        QVERIFY(waitForAll(q.get()));
        QVERIFY(appended > 0);
    }

    // A new statement, a reopen or a close while a result arrives drops the old one:
    // nothing of it is announced afterwards.
    void newSearchDropsTheOldResult_data()
    {
        QTest::addColumn<bool>("reopen");
        QTest::newRow("close") << false;
        QTest::newRow("new search") << true;
    }

    void newSearchDropsTheOldResult()
    {
        QFETCH(bool, reopen);
        auto q = query({ QStringLiteral("select * from POST") }, {}, true);
        q->open();
        QVERIFY(q->isFetching());
        QSignalSpy appended(q.get(), &Query::rowsAppended);
        QSignalSpy finished(q.get(), &Query::fetchFinished);
        if (reopen) {
            const SqlStatement percent
                = search(QStringLiteral("报刊名称"), QStringLiteral("%"), KeywordMatch::Contains);
            q->setSql(percent.lines);
            q->setParameters(percent.parameters);
            q->open();
            QCOMPARE(q->recordCount(), 1);
            QVERIFY(finished.wait(5000) || finished.count() == 1);
        } else {
            q->close();
            QVERIFY(!q->isFetching());
        }
        QTest::qWait(50);
        QCOMPARE(appended.count(), 0);
        QCOMPARE(q->recordCount(), reopen ? 1 : 0);
    }

    // A filter or a write on a result still arriving reads it in full first.
    void filterAndWriteReadInFull()
    {
        auto full = query({ QStringLiteral("select * from POST") }, {}, false);
        full->setFilter(QStringLiteral("全年价>100"));
        full->setFiltered(true);
        full->open();
        auto q = query({ QStringLiteral("select * from POST") }, {}, true);
        q->open();
        QVERIFY(q->isFetching());
        q->setFilter(QStringLiteral("全年价>100"));
        q->setFiltered(true);
        QVERIFY(!q->isFetching());
        compareResults(q.get(), full.get());

        auto w = query({ QStringLiteral("select * from NOPOST") }, {}, true);
        w->open();
        QVERIFY(w->isFetching());
        w->edit();
        w->fieldByName(QStringLiteral("报刊名称")).setAsString(QStringLiteral("改名"));
        w->post();
        QCOMPARE(w->recordCount(), Rows);
        auto check = query({ QStringLiteral("select * from NOPOST where rowid = 1") }, {}, false);
        check->open();
        QCOMPARE(check->fieldByName(QStringLiteral("报刊名称")).asString(), QStringLiteral("改名"));
    }

    // Holding a large result costs a rowid per row; the contents are read when shown.
    void bookmarkReachesRowsNotYetRead()
    {
        auto full = query({ QStringLiteral("select * from POST") }, {}, false);
        full->open();
        full->last();
        const Query::Bookmark last = full->bookmark();
        auto q = query({ QStringLiteral("select * from POST") }, {}, true);
        q->open();
        QVERIFY(q->isFetching());
        QVERIFY(q->gotoBookmark(last));
        QCOMPARE(q->recNo(), full->recNo());
        QCOMPARE(q->fieldByName(QStringLiteral("报刊代号")).asString(),
            full->fieldByName(QStringLiteral("报刊代号")).asString());
    }
};

// A QApplication: one test watches a grid paint.
QTEST_MAIN(TestCatalogueResult)
#include "tst_catalogueresult.moc"

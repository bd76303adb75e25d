// The catalogue search as the engine gets it: the SQL text and the bound keyword, and
// the rows that statement finds.
#include "data/KeywordSearch.h"

#include <QtTest>
#include <sqlite3.h>

// Registers KeywordMatch as a meta-type so QTest data columns can carry it through addColumn and
// QFETCH.
Q_DECLARE_METATYPE(KeywordMatch)

namespace {

// Every expected statement begins with this text unchanged; the search adds at most a second line.
const QString Statement = QStringLiteral("select name from t");
const QString Field = QStringLiteral("name");

// Runs a statement on an in-memory table of the given names, in the order of the
// table, binding its parameters as texts.
QStringList found(const SqlStatement &search, const QStringList &names)
{
    sqlite3 *db = nullptr;
    // An in-memory database, so each call starts from an empty table; the scope guard closes it on
    // every return, the error return included.
    sqlite3_open(":memory:", &db);
    const auto closeDb = qScopeGuard([db] { sqlite3_close(db); });
    sqlite3_exec(db, "create table t (name text)", nullptr, nullptr, nullptr);
    for (const QString &name : names) {
        sqlite3_stmt *insert = nullptr;
        // Each name is bound, not spliced into the SQL, so quotes, percent signs and backslashes
        // are stored literally.
        sqlite3_prepare_v2(db, "insert into t values (?)", -1, &insert, nullptr);
        const QByteArray utf8 = name.toUtf8();
        sqlite3_bind_text(insert, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_finalize(insert);
    }
    sqlite3_stmt *select = nullptr;
    // The lines are joined into one statement; a prepare failure becomes a single "error:" row, so
    // the mismatch shows the engine's message.
    const QByteArray sql = search.lines.join(u'\n').toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr) != SQLITE_OK)
        return { QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db)) };
    QList<QByteArray> bound;
    // Parameters bind by position from 1, each as text whatever its variant type.
    for (int i = 0; i < search.parameters.size(); ++i) {
        bound << search.parameters.at(i).toString().toUtf8();
        sqlite3_bind_text(
            select, i + 1, bound.last().constData(), int(bound.last().size()), SQLITE_TRANSIENT);
    }
    QStringList rows;
    // There is no order by, so the expected lists follow the order of Names.
    while (sqlite3_step(select) == SQLITE_ROW)
        rows << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, 0)));
    sqlite3_finalize(select);
    return rows;
}

const QStringList Names = {
    QStringLiteral("50% 折扣"),
    QStringLiteral("500 折扣"),
    QStringLiteral("A_B 周刊"),
    QStringLiteral("AXB 周刊"),
    QStringLiteral("读者's 文摘"),
    QStringLiteral("C:\\路径"),
    QStringLiteral("C:路径"),
    QStringLiteral("Abc"),
    QStringLiteral("aBC"),
    QStringLiteral("say \"hi\""),
    QStringLiteral("abc 月刊"),
};

} // namespace

class tst_KeywordSearch : public QObject
{
    Q_OBJECT
private slots:
    void statement_data();
    void statement();
    void rowsFound_data();
    void rowsFound();
};

void tst_KeywordSearch::statement_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<KeywordMatch>("match");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QVariantList>("parameters");
    // Contains uses like with backslash as its escape character; Whole compares with = under
    // nocase, unescaped.
    const QString like = QStringLiteral(" where name like ? escape '\\'");
    const QString equal = QStringLiteral(" where name = ? collate nocase");
    // An empty keyword leaves the statement as given, with no parameter, for either match.
    QTest::newRow("empty, contains")
        << "" << KeywordMatch::Contains << QStringList { Statement } << QVariantList {};
    QTest::newRow("empty, whole") << "" << KeywordMatch::Whole << QStringList { Statement }
                                  << QVariantList {};
    QTest::newRow("plain") << "报" << KeywordMatch::Contains << QStringList { Statement, like }
                           << QVariantList { QStringLiteral("%报%") };
    // The keyword is wrapped in percent signs and its own % escaped: 50% becomes %50\%%.
    QTest::newRow("percent") << "50%" << KeywordMatch::Contains << QStringList { Statement, like }
                             << QVariantList { QStringLiteral("%50\\%%") };
    QTest::newRow("underscore") << "A_B" << KeywordMatch::Contains
                                << QStringList { Statement, like }
                                << QVariantList { QStringLiteral("%A\\_B%") };
    QTest::newRow("escape character")
        << "C:\\" << KeywordMatch::Contains << QStringList { Statement, like }
        << QVariantList { QStringLiteral("%C:\\\\%") };
    // Quotes pass through untouched, since the keyword travels as a bound value.
    QTest::newRow("quotes, not escaped")
        << "'s \"" << KeywordMatch::Contains << QStringList { Statement, like }
        << QVariantList { QStringLiteral("%'s \"%") };
    // Whole binds the keyword exactly as typed, wildcards and backslash included.
    QTest::newRow("whole keeps the keyword as typed")
        << "50%_\\'" << KeywordMatch::Whole << QStringList { Statement, equal }
        << QVariantList { QStringLiteral("50%_\\'") };
}

void tst_KeywordSearch::statement()
{
    QFETCH(QString, keyword);
    QFETCH(KeywordMatch, match);
    QFETCH(QStringList, lines);
    QFETCH(QVariantList, parameters);
    const SqlStatement search = keywordSearch(Statement, Field, keyword, match);
    QCOMPARE(search.lines, lines);
    QCOMPARE(search.parameters, parameters);
}

void tst_KeywordSearch::rowsFound_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<KeywordMatch>("match");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("empty lists all") << "" << KeywordMatch::Contains << Names;
    // 0% must find 50% 折扣 but not 500 折扣, which an unescaped % would also match.
    QTest::newRow("percent is literal")
        << "0%" << KeywordMatch::Contains << QStringList { QStringLiteral("50% 折扣") };
    QTest::newRow("underscore is literal")
        << "A_B" << KeywordMatch::Contains << QStringList { QStringLiteral("A_B 周刊") };
    QTest::newRow("escape character is literal")
        << ":\\" << KeywordMatch::Contains << QStringList { QStringLiteral("C:\\路径") };
    QTest::newRow("quote") << "'" << KeywordMatch::Contains
                           << QStringList { QStringLiteral("读者's 文摘") };
    QTest::newRow("double quote") << "\"hi\"" << KeywordMatch::Contains
                                  << QStringList { QStringLiteral("say \"hi\"") };
    // like ignores ASCII case, so bc finds all three spellings of abc.
    QTest::newRow("contains, any case")
        << "bc" << KeywordMatch::Contains
        << QStringList { QStringLiteral("Abc"), QStringLiteral("aBC"), QStringLiteral("abc 月刊") };
    // nocase equality finds Abc and aBC but not the longer abc 月刊.
    QTest::newRow("whole, any case")
        << "ABC" << KeywordMatch::Whole
        << QStringList { QStringLiteral("Abc"), QStringLiteral("aBC") };
    // With = the % is an ordinary character, so no name equals 50%.
    QTest::newRow("whole, no wildcards") << "50%" << KeywordMatch::Whole << QStringList {};
    QTest::newRow("whole, quote") << "读者's 文摘" << KeywordMatch::Whole
                                  << QStringList { QStringLiteral("读者's 文摘") };
}

void tst_KeywordSearch::rowsFound()
{
    QFETCH(QString, keyword);
    QFETCH(KeywordMatch, match);
    QFETCH(QStringList, rows);
    QCOMPARE(found(keywordSearch(Statement, Field, keyword, match), Names), rows);
}

QTEST_APPLESS_MAIN(tst_KeywordSearch)
#include "tst_keywordsearch.moc"

/*
 * Builds database files for tests as copies of one empty file that the catalogue tool's code makes
 * once per process, then fills them with SQL text and reads them back. Row helpers build
 * statements with quote() for texts and QString::arg for numbers and run them through
 * DbTool::execute on the copy's path. rows() and rowsOf() turn a query's result into strings of
 * fields joined by '|', and count() and fileHash() give the numbers and digests tests compare.
 * Each call opens its own connection, so nothing is kept open between calls.
 */
#include "TestDatabase.h"

#include "data/Connection.h"
#include "data/Query.h"
#include "tools/DbTool.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {
// Doubles each single quote and wraps the text in single quotes, so "Reader's Digest 读者" becomes
// 'Reader''s Digest 读者' in the statement.
QString quote(const QString &text)
{
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

const char *tableOf(int page)
{
    // Page 0 is POST and page 1 NOPOST; any other number, negative ones included, falls to
    // POSTFOREIGN.
    return page == 0 ? "POST" : page == 1 ? "NOPOST" : "POSTFOREIGN";
}
}

namespace {
// One empty database made by the tool per test program; every TestDatabase is a copy
// of it. A copy keeps the file's salt, so its key is derived once, not per case.
QString emptyDatabase()
{
    // Being static, the directory and its file last until the program ends, so every later copy
    // can still find them; the lambda runs only on the first call.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = QDir(dir.path()).filePath(QStringLiteral("empty.gdb"));
        DbTool::createDatabase(p);
        return p;
    }();
    return path;
}
}

TestDatabase::TestDatabase(const QString &folder)
    : m_folder(folder)
{
    // The sub-directory must exist before the copy, since QFile::copy does not make directories.
    if (!folder.isEmpty())
        QDir(m_dir.path()).mkdir(folder);
    // QFile::copy does not overwrite, and the target is in a new temporary directory, so a failure
    // means the file could not be made; qFatal ends the whole test program.
    if (!QFile::copy(emptyDatabase(), path()))
        qFatal("TestDatabase: cannot copy the empty database to %s", qPrintable(path()));
}

QString TestDatabase::dir() const
{
    return m_folder.isEmpty() ? m_dir.path() : QDir(m_dir.path()).filePath(m_folder);
}

QString TestDatabase::path() const
{
    return QDir(dir()).filePath(QStringLiteral("ortiwen.gdb"));
}

void TestDatabase::execute(const QString &sql)
{
    DbTool::execute(path(), sql);
}

void TestDatabase::addCatalogue(int page, const QString &code, const QString &name,
    double yearPrice, double monthPrice, const QString &place, const QString &issn)
{
    // Category, frequency, unit price, remarks, kind and unified number are fixed; only code,
    // name, place, prices and the description vary.
    QString columns
        = QStringLiteral("报刊代号, 报刊名称, 出版地, 分类, 出版日期, 单价, 月价, 全年价, "
                         "备注, 刊期, 报刊种类, 国内统一刊号");
    // The three-argument arg fills %1 to %3 in one pass, then each later arg fills the lowest
    // placeholder left: month price %4, year price %5, description %6, e.g. name 人民日报 gives
    // description '人民日报的简介。'.
    QString values
        = QStringLiteral("%1, %2, %3, '综合', '每日', 1.5, %4, %5, %6, '日报', '报纸', 'CN11-0001'")
              .arg(quote(code), quote(name), quote(place))
              .arg(monthPrice)
              .arg(yearPrice)
              .arg(quote(name + QStringLiteral("的简介。")));
    // Only pages above 0 get an ISSN value; page 0 rows name no such column.
    if (page > 0) {
        columns += QStringLiteral(", ISSN");
        values += QStringLiteral(", ") + quote(issn);
    }
    execute(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(QLatin1String(tableOf(page)), columns, values));
}

void TestDatabase::addCustomer(const QString &name, const QString &address, const QString &phone)
{
    // The values go in by position, so the name, address and phone must match KH's column order.
    execute(QStringLiteral("insert into KH values (%1, %2, %3)")
                .arg(quote(name), quote(address), quote(phone)));
}

void TestDatabase::addOrder(int type, const QString &code, int copies, double amount,
    const QString &period, double yearPrice)
{
    // The name is the code with 报 appended, e.g. 1-1 gives 1-1报; the arg calls fill %3 copies, %4
    // type, %5 period, %6 year price and %7 amount, so amount lands in 金额 though it is the fourth
    // parameter.
    execute(QStringLiteral(
        "insert into tOrder (报刊代号, 报刊名称, 份数, 报刊类型, 订期, 全年价, 金额) "
        "values (%1, %2, %3, %4, %5, %6, %7)")
                .arg(quote(code), quote(code + QStringLiteral("报")))
                .arg(copies)
                .arg(type)
                .arg(quote(period))
                .arg(yearPrice)
                .arg(amount));
}

QStringList TestDatabase::rows(const QString &sql) const
{
    return rowsOf(path(), sql);
}

// Each row becomes its fields' texts joined by '|', e.g. name 王五, empty address and phone 8888
// give "王五||8888".
QStringList rowsOf(const QString &path, const QString &sql)
{
    auto connection = DbTool::open(path);
    Query q;
    q.setConnection(connection.get());
    q.setSql({ sql });
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList fields;
        for (int i = 0; i < q.fieldCount(); ++i)
            fields << q.field(i).asString();
        out << fields.join(u'|');
    }
    return out;
}

int TestDatabase::count(const QString &table) const
{
    // An empty result gives value(0) an empty string, which toInt turns into 0.
    return rows(QStringLiteral("select count(*) from ") + table).value(0).toInt();
}

void TestDatabase::fillSample()
{
    // Five POST rows, two NOPOST rows and one POSTFOREIGN row; the names include an apostrophe,
    // which quote() doubles, and a percent sign.
    addCatalogue(0, QStringLiteral("1-1"), QStringLiteral("人民日报"), 480, 40);
    addCatalogue(0, QStringLiteral("2-1"), QStringLiteral("北京日报"), 360, 30);
    addCatalogue(0, QStringLiteral("80-1"), QStringLiteral("Reader's Digest 读者"), 120, 10,
        QStringLiteral("兰州"));
    addCatalogue(
        0, QStringLiteral("80-2"), QStringLiteral("100%健康"), 96, 8, QStringLiteral("上海"));
    addCatalogue(0, QStringLiteral("ab-3"), QStringLiteral("chinese daily"), 240, 20,
        QStringLiteral("北京"));
    addCatalogue(1, QStringLiteral("Z-1"), QStringLiteral("自办周刊"), 60, 5,
        QStringLiteral("广州"), QStringLiteral("1000-0001"));
    addCatalogue(1, QStringLiteral("Z-2"), QStringLiteral("自办月刊"), 36, 3,
        QStringLiteral("深圳"), QStringLiteral("1000-0002"));
    addCatalogue(2, QStringLiteral("W-1"), QStringLiteral("Time"), 1200, 100,
        QStringLiteral("纽约"), QStringLiteral("0040-781X"));
}

// Reads the whole file into memory; a file that cannot be opened gives an empty array, so two
// unreadable files compare equal.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

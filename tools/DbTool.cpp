#include "tools/DbTool.h"

#include "data/Cipher.h"
#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/DatabaseLock.h"
#include "data/Schema.h"
#include "data/Tables.h"
#include "product/Product.h"
#include "tools/CatalogueGenerator.h"
#include "tools/XlsxReader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace DbTool {

namespace {

// Owns one prepared statement.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql)
        : m_db(db)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_handle, nullptr)
            != SQLITE_OK)
            throw DatabaseError(
                QStringLiteral("%1: %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(db))));
    }
    ~Statement() { sqlite3_finalize(m_handle); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *handle() const { return m_handle; }

    void bindText(int i, const QString &v)
    {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(m_handle, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    void bindNull(int i) { sqlite3_bind_null(m_handle, i); }
    void bindDouble(int i, double v) { sqlite3_bind_double(m_handle, i, v); }
    void bindInteger(int i, qint64 v) { sqlite3_bind_int64(m_handle, i, v); }

    // Steps a statement that returns no rows, then makes it ready for the next values.
    void run()
    {
        if (sqlite3_step(m_handle) != SQLITE_DONE) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_reset(m_handle);
            throw DatabaseError(message);
        }
        sqlite3_reset(m_handle);
        sqlite3_clear_bindings(m_handle);
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_handle = nullptr;
};

// Everything inside commits together or not at all.
class Transaction
{
public:
    explicit Transaction(Connection &c)
        : m_connection(c)
    {
        c.execute(QStringLiteral("BEGIN"));
    }
    ~Transaction()
    {
        if (!m_done)
            sqlite3_exec(m_connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit()
    {
        m_connection.execute(QStringLiteral("COMMIT"));
        m_done = true;
    }

private:
    Connection &m_connection;
    bool m_done = false;
};

// The lock a running program holds on its file. A writing command keeps it for its
// whole run, so that the program cannot start on a file the tool is still writing.
std::unique_ptr<DatabaseLock> lockForWriting(const QString &path)
{
    auto lock = std::make_unique<DatabaseLock>();
    if (lock->acquire(path) == DatabaseLock::Result::HeldElsewhere)
        throw ToolError(
            QStringLiteral("%1: Tessival is running with this file; nothing written").arg(path));
    return lock;
}

QString quotedName(const QString &name)
{
    QString s = name;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

QString tableOrThrow(const QString &name)
{
    const QString table = Schema::canonicalTable(name);
    if (table.isEmpty())
        throw ToolError(QStringLiteral("unknown table '%1' (tables: %2)")
                            .arg(name, Schema::tableNames().join(QStringLiteral(", "))));
    return table;
}

qint64 countRows(Connection &c, const QString &table)
{
    Statement st(c.handle(), QStringLiteral("select count(*) from ") + quotedName(table));
    if (sqlite3_step(st.handle()) != SQLITE_ROW)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(c.handle())));
    return sqlite3_column_int64(st.handle(), 0);
}

void refuseFilledCatalogue(Connection &c, const QString &path)
{
    for (const QString &t : Schema::tableNames())
        if (Schema::isCatalogue(t) && countRows(c, t) > 0)
            throw ToolError(
                QStringLiteral("%1: the catalogue already has rows (table %2); nothing written")
                    .arg(path, t));
}

QString insertStatement(const QString &table, const QStringList &fields)
{
    QStringList names;
    for (const QString &f : fields)
        names << quotedName(f);
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(quotedName(table), names.join(u','),
            QStringList(fields.size(), QStringLiteral("?")).join(u','));
}

// Writes counts[page] generated rows to each page's table whose write[page] is set.
// The generator runs through the rows of the pages before a written one, so that a
// table's rows are the same whether it is filled alone or with the others.
void fillCatalogue(const QString &path, const int (&counts)[Product::PageCount],
    const bool (&write)[Product::PageCount])
{
    auto c = open(path);
    QStringList written;
    for (int page = 0; page < Product::PageCount; ++page)
        if (write[page])
            written << Product::page(page).table;
    for (const QString &t : written)
        if (countRows(*c, t) > 0)
            throw ToolError(
                QStringLiteral("%1: the catalogue already has rows (table %2); nothing written")
                    .arg(path, t));
    // The index pages of a large fill are touched in random order: keep them in memory
    // instead of spilling them to the file before the commit.
    c->execute(QStringLiteral("PRAGMA cache_size = -524288"));
    c->execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
    Transaction tx(*c);
    // Building the indexes once after the fill is much cheaper than keeping them up
    // to date row by row; the transaction puts them back if anything fails. Only the
    // catalogue's own indexes are dropped, and they are built again from their known
    // definitions: the text the file's schema holds for an index is never run, since a
    // file can hold any statement there. Other indexes stay and follow row by row.
    QList<Schema::Index> rebuilt;
    {
        Statement st(c->handle(),
            QStringLiteral(
                "select 1 from sqlite_master where type='index' and name=? and tbl_name=?"));
        for (const QString &t : written)
            for (const Schema::Index &index : Schema::indexes(t)) {
                st.bindText(1, index.name);
                st.bindText(2, t);
                const bool present = sqlite3_step(st.handle()) == SQLITE_ROW;
                sqlite3_reset(st.handle());
                if (present)
                    rebuilt << index;
            }
    }
    for (const Schema::Index &index : rebuilt)
        c->execute(QStringLiteral("DROP INDEX ") + quotedName(index.name));
    CatalogueGenerator generator;
    const int lastPage
        = int(std::find(std::rbegin(write), std::rend(write), true).base() - std::begin(write)) - 1;
    for (int page = 0; page <= lastPage; ++page) {
        const QString table = Product::page(page).table;
        QStringList fields;
        for (const Schema::Column &col : Schema::columns(table))
            fields << col.name;
        Statement st(c->handle(), insertStatement(table, fields));
        using namespace Tables::F;
        const int issn = int(fields.indexOf(QString::fromUtf16(Issn)));
        const int serial = int(fields.indexOf(QString::fromUtf16(SerialNo)));
        for (int n = 0; n < counts[page]; ++n) {
            const CatalogueGenerator::Record r = generator.next(page, n);
            if (!write[page])
                continue;
            int i = 1;
            for (const QString *text : { &r.code, &r.name, &r.place, &r.category, &r.publishDate })
                st.bindText(i++, *text);
            st.bindDouble(i++, r.unitPrice);
            st.bindDouble(i++, r.monthPrice);
            st.bindDouble(i++, r.yearPrice);
            st.bindText(i++, r.remarks);
            st.bindText(i++, r.frequency);
            st.bindText(i++, r.kind);
            if (r.serialNo.isEmpty())
                st.bindNull(serial + 1);
            else
                st.bindText(serial + 1, r.serialNo);
            if (issn >= 0)
                st.bindText(issn + 1, r.issn);
            st.run();
        }
    }
    for (const Schema::Index &index : rebuilt)
        c->execute(index.statement);
    tx.commit();
}

// Puts checked rows into one table: the header's field names first, then the rows,
// each a value per field, in one transaction that a refused row takes back whole.
// Both the CSV and the spreadsheet reader feed it. `unit` names a row's place in the
// messages: a line of a CSV text, a row of a sheet.
class RowImporter
{
public:
    RowImporter(const QString &tableName, const QString &unit)
        : m_table(tableOrThrow(tableName))
        , m_columns(Schema::columns(m_table))
        , m_unit(unit)
    {
    }

    // The next field of the header; its name is matched in any letter case.
    void addField(int line, const QString &rawName)
    {
        const QString name = rawName.trimmed();
        int found = -1;
        for (int c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].name.compare(name, Qt::CaseInsensitive) == 0)
                found = c;
        if (found < 0)
            throw ToolError(QStringLiteral("%1 %2: '%3' is not a field of %4")
                                .arg(m_unit)
                                .arg(line)
                                .arg(name, m_table));
        if (m_columnOf.contains(found))
            throw ToolError(
                QStringLiteral("%1 %2: field '%3' named twice").arg(m_unit).arg(line).arg(name));
        m_columnOf << found;
        m_fields << m_columns[found].name;
        m_values << QString();
        m_quoted << false;
    }
    qsizetype fieldCount() const { return m_fields.size(); }
    const Schema::Column &column(qsizetype field) const { return m_columns[m_columnOf[field]]; }

    // Takes the file and starts the transaction; Replace deletes the table's rows in it.
    void begin(const QString &path, ImportMode mode)
    {
        m_lock = lockForWriting(path);
        m_connection = open(path);
        m_transaction = std::make_unique<Transaction>(*m_connection);
        if (mode == ImportMode::Replace)
            m_connection->execute(QStringLiteral("delete from ") + quotedName(m_table));
        m_statement = std::make_unique<Statement>(
            m_connection->handle(), insertStatement(m_table, m_fields));
    }

    // A field's value in the next row. An empty value that was not quoted is null; a
    // quoted empty value is an empty text in a text field.
    void setValue(qsizetype field, const QString &text, bool quoted)
    {
        m_values[field] = text;
        m_quoted[field] = quoted;
    }
    void setNull(qsizetype field) { setValue(field, QString(), false); }

    // Checks the values set and writes them as one row; every field is null again after.
    void insert(int line)
    {
        for (qsizetype f = 0; f < m_fields.size(); ++f)
            bind(line, f);
        try {
            m_statement->run();
        } catch (const DatabaseError &e) {
            throw DatabaseError(QStringLiteral("%1 %2: %3").arg(m_unit).arg(line).arg(e.text()));
        }
        for (qsizetype f = 0; f < m_fields.size(); ++f)
            setNull(f);
        ++m_imported;
    }

    // A row refused for what its reader found in it.
    ToolError refusal(int line, qsizetype field, const QString &why) const
    {
        return ToolError(QStringLiteral("%1 %2, field %3: %4")
                             .arg(m_unit)
                             .arg(line)
                             .arg(column(field).name, why));
    }

    int commit()
    {
        m_transaction->commit();
        return m_imported;
    }

private:
    void bind(int line, qsizetype f)
    {
        const Schema::Column &col = column(f);
        // Blanks around a text are no part of it: an exact search would miss it.
        const QString text = col.kind == FieldKind::Text ? m_values[f].trimmed() : m_values[f];
        const int i = int(f) + 1;
        auto refuse = [&](const QString &why) { return refusal(line, f, why); };
        if (text.contains(QChar(u'\0')))
            throw refuse(QStringLiteral("a NUL character in the text"));
        if (text.isEmpty() && (!m_quoted[f] || col.kind != FieldKind::Text)) {
            m_statement->bindNull(i);
            return;
        }
        bool ok = true;
        switch (col.kind) {
        case FieldKind::Integer:
            m_statement->bindInteger(i, text.trimmed().toLongLong(&ok));
            break;
        case FieldKind::Float: {
            // "inf" and "nan" read as numbers, but no price or amount can be one.
            double v = text.trimmed().toDouble(&ok);
            if (ok && !std::isfinite(v))
                throw refuse(QStringLiteral("'%1' is not a finite number").arg(text));
            // Every number column holds a price or an amount.
            if (ok && v < 0)
                throw refuse(QStringLiteral("'%1' is negative; a price cannot be").arg(text));
            if (v == 0)
                v = 0; // no negative zero
            m_statement->bindDouble(i, v);
            break;
        }
        case FieldKind::Text:
            m_statement->bindText(i, text);
            break;
        }
        if (!ok)
            throw refuse(QStringLiteral("'%1' is not a %2")
                             .arg(text,
                                 col.kind == FieldKind::Integer ? QStringLiteral("whole number")
                                                                : QStringLiteral("number")));
    }

    QString m_table;
    QList<Schema::Column> m_columns;
    QString m_unit;
    QList<int> m_columnOf; // per field, its column of the table
    QStringList m_fields;
    QStringList m_values;
    QList<bool> m_quoted;
    std::unique_ptr<DatabaseLock> m_lock;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Transaction> m_transaction;
    std::unique_ptr<Statement> m_statement;
    int m_imported = 0;
};

// ---- CSV

struct CsvRecord
{
    int line = 0; // physical line on which the record starts (1-based)
    QStringList fields;
    QList<bool> quoted;
};

// The converter's name of an encoding the tool reads. CP936 is Windows' name of GBK;
// GB18030 is its superset.
QString encodingOrThrow(const QString &encoding)
{
    const QString name = encoding.trimmed().toUpper();
    if (name == QStringLiteral("UTF-8") || name == QStringLiteral("UTF8"))
        return QStringLiteral("UTF-8");
    if (name == QStringLiteral("GBK") || name == QStringLiteral("CP936"))
        return QStringLiteral("GBK");
    if (name == QStringLiteral("GB18030"))
        return name;
    throw ToolError(
        QStringLiteral("unknown encoding '%1' (use UTF-8, GBK, CP936 or GB18030)").arg(encoding));
}

// A line that holds nothing but commas and blanks: what a spreadsheet saves for a
// formatted empty row.
bool isBlankRecord(const CsvRecord &rec)
{
    for (qsizetype f = 0; f < rec.fields.size(); ++f)
        if (rec.quoted[f] || !rec.fields[f].trimmed().isEmpty())
            return false;
    return true;
}

// Reads RFC 4180 records from a device a line at a time, so that only the record
// being read is held. In UTF-8, GBK and GB18030 a line-feed byte is never part of
// another character, so every line decodes on its own.
class CsvReader
{
public:
    CsvReader(QIODevice &device, const QString &encoding)
        : m_device(device)
        , m_encoding(encoding)
        , m_decoder(encoding.toLatin1().constData(), QStringDecoder::Flag::Stateless)
    {
        if (!m_decoder.isValid())
            throw ToolError(QStringLiteral("encoding '%1' is not available").arg(encoding));
    }

    // The next record that is not a blank line; false at the end of the text.
    bool next(CsvRecord &rec)
    {
        for (;;) {
            m_text.remove(0, m_pos);
            m_pos = 0;
            if (!has(0))
                return false;
            readRecord(rec);
            if (!isBlankRecord(rec))
                return true;
            ++m_blankLines;
        }
    }

    // Blank lines skipped so far.
    int blankLines() const { return m_blankLines; }

private:
    // True when the text holds position i, reading further lines as needed.
    bool has(qsizetype i)
    {
        while (i >= m_text.size()) {
            if (m_device.atEnd())
                return false;
            const QByteArray bytes = m_device.readLine();
            if (bytes.isEmpty())
                throw ToolError(
                    QStringLiteral("cannot read the CSV text: %1").arg(m_device.errorString()));
            ++m_physicalLine;
            QString text = m_decoder(bytes);
            if (m_decoder.hasError())
                throw ToolError(QStringLiteral("line %1: the CSV text is not valid %2%3")
                                    .arg(m_physicalLine)
                                    .arg(m_encoding, encodingHint(bytes)));
            if (m_physicalLine == 1 && text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            m_text += text;
        }
        return true;
    }

    // What the bytes of a line that is not valid UTF-8 are, when they read as GBK: a
    // file saved by a Chinese Windows program without the option that says so.
    QString encodingHint(const QByteArray &bytes) const
    {
        if (m_encoding != QStringLiteral("UTF-8"))
            return QString();
        QStringDecoder gbk("GBK", QStringDecoder::Flag::Stateless);
        gbk.decode(bytes);
        if (gbk.hasError())
            return QString();
        return QStringLiteral("; its bytes read as GBK: add --encoding gbk");
    }

    // Reads one record at m_pos.
    void readRecord(CsvRecord &rec)
    {
        qsizetype &i = m_pos;
        const QString &text = m_text;
        rec = CsvRecord();
        rec.line = m_line;
        for (;;) {
            QString field;
            bool quoted = false;
            if (has(i) && text[i] == u'"') {
                quoted = true;
                const int startLine = m_line;
                ++i;
                for (;;) {
                    if (!has(i))
                        throw ToolError(
                            QStringLiteral("line %1: a quoted field is not closed").arg(startLine));
                    if (text[i] == u'"') {
                        if (has(i + 1) && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == u'\n')
                        ++m_line;
                    field += text[i++];
                }
                if (has(i) && text[i] != u',' && text[i] != u'\n' && text[i] != u'\r')
                    throw ToolError(QStringLiteral("line %1, field %2: text after a closing quote")
                                        .arg(m_line)
                                        .arg(rec.fields.size() + 1));
            } else {
                while (has(i) && text[i] != u',' && text[i] != u'\n' && text[i] != u'\r') {
                    if (text[i] == u'"')
                        throw ToolError(
                            QStringLiteral("line %1, field %2: a quote inside an unquoted field")
                                .arg(m_line)
                                .arg(rec.fields.size() + 1));
                    field += text[i++];
                }
            }
            rec.fields << field;
            rec.quoted << quoted;
            if (has(i) && text[i] == u',') {
                ++i;
                continue;
            }
            break;
        }
        if (has(i) && text[i] == u'\r')
            ++i;
        if (has(i) && text[i] == u'\n')
            ++i;
        ++m_line;
    }

    QIODevice &m_device;
    QString m_encoding;
    QStringDecoder m_decoder;
    QString m_text; // the lines read and not yet consumed
    qsizetype m_pos = 0;
    int m_line = 1; // line of the parser's position
    int m_physicalLine = 0; // lines read from the device
    int m_blankLines = 0;
};

// A text that starts with a UTF-16 byte-order mark, as Windows programs save "Unicode"
// text, turned into UTF-8; empty for any other text. Such a text is read whole: its
// line feeds are two bytes, so it cannot be split into lines before decoding.
QByteArray utf16AsUtf8(QIODevice &device)
{
    const QByteArray head = device.peek(4);
    if (head.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))
        || head.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        throw ToolError(QStringLiteral("the CSV text is UTF-32 (it starts with that byte-order "
                                       "mark); save it as UTF-8 or GBK"));
    QStringConverter::Encoding encoding;
    if (head.startsWith("\xFF\xFE"))
        encoding = QStringConverter::Utf16LE;
    else if (head.startsWith("\xFE\xFF"))
        encoding = QStringConverter::Utf16BE;
    else
        return QByteArray();
    const QByteArray bytes = device.readAll();
    QStringDecoder decoder(encoding);
    QString text = decoder(bytes);
    if (decoder.hasError())
        throw ToolError(
            QStringLiteral("the CSV text is not valid %1")
                .arg(encoding == QStringConverter::Utf16LE ? QStringLiteral("UTF-16LE")
                                                           : QStringLiteral("UTF-16BE")));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.toUtf8();
}

QString csvField(const QString &text, bool forceQuotes)
{
    if (!forceQuotes && !text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n')
        && !text.contains(u'\r'))
        return text;
    QString s = text;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

} // namespace

QString connectionTextFor(const QString &path)
{
    return QStringLiteral("Data Source=%1;Jet OLEDB:Database Password=%2")
        .arg(path, QString::fromUtf16(Product::Password));
}

std::unique_ptr<Connection> open(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw ToolError(QStringLiteral("%1: no such database file").arg(path));
    auto c = std::make_unique<Connection>();
    c->setConnectionString(connectionTextFor(path));
    c->open();
    return c;
}

void createDatabase(const QString &path)
{
    // The engine takes an empty name for a temporary database: nothing would be made.
    if (path.isEmpty())
        throw ToolError(QStringLiteral("empty file name; nothing written"));
    if (QFileInfo::exists(path)) {
        lockForWriting(path);
        throw ToolError(QStringLiteral("%1: the file already exists; nothing written").arg(path));
    }
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    auto failed = [&](const QString &message) {
        sqlite3_close_v2(db);
        QFile::remove(path);
        throw DatabaseError(QStringLiteral("%1: %2").arg(path, message));
    };
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        failed(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"));
    const QByteArray key = QString::fromUtf16(Product::Password).toUtf8();
    if (Cipher::applyKey(db, key, Cipher::Format::Pinned) != SQLITE_OK)
        failed(QString::fromUtf8(sqlite3_errmsg(db)));
    const QString script = QStringLiteral("BEGIN;") + Schema::createStatements().join(u';')
        + QStringLiteral(";COMMIT;");
    char *message = nullptr;
    if (sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message);
        sqlite3_free(message);
        failed(text);
    }
    sqlite3_close_v2(db);
}

int fillDemo(const QString &path)
{
    const auto lock = lockForWriting(path);
    {
        auto c = open(path);
        refuseFilledCatalogue(*c, path);
    }
    const int counts[Product::PageCount] = { 200, 60, 60 };
    const bool write[Product::PageCount] = { true, true, true };
    fillCatalogue(path, counts, write);
    return counts[0] + counts[1] + counts[2];
}

void generate(const QString &path, int rowsPerTable, const QString &tableName)
{
    if (rowsPerTable < 1 || rowsPerTable > 10000000)
        throw ToolError(QStringLiteral("--rows must be a whole number from 1 to 10000000"));
    const int counts[Product::PageCount] = { rowsPerTable, rowsPerTable, rowsPerTable };
    bool write[Product::PageCount] = { true, true, true };
    if (!tableName.isEmpty()) {
        const QString table = tableOrThrow(tableName);
        if (!Schema::isCatalogue(table))
            throw ToolError(
                QStringLiteral("'%1' is not a catalogue table (POST, NOPOST, POSTFOREIGN)")
                    .arg(tableName));
        for (int page = 0; page < Product::PageCount; ++page)
            write[page] = Product::page(page).table == table;
    }
    const auto lock = lockForWriting(path);
    {
        auto c = open(path);
        if (tableName.isEmpty())
            refuseFilledCatalogue(*c, path);
    }
    fillCatalogue(path, counts, write);
}

int importCsv(const QString &path, const QString &tableName, QIODevice &csv,
    const QString &encoding, ImportMode mode, int *blankLines)
{
    RowImporter importer(tableName, QStringLiteral("line"));
    const QString encodingName = encodingOrThrow(encoding);
    // A byte-order mark says what the text is, whatever the option says.
    const QByteArray fromUtf16 = utf16AsUtf8(csv);
    if (!fromUtf16.isEmpty())
        return importCsv(path, tableName, fromUtf16, QStringLiteral("UTF-8"), mode, blankLines);
    CsvReader reader(csv, encodingName);
    CsvRecord header;
    if (!reader.next(header))
        throw ToolError(QStringLiteral("the CSV text has no header row"));
    for (const QString &name : std::as_const(header.fields))
        importer.addField(header.line, name);

    importer.begin(path, mode);
    CsvRecord rec;
    while (reader.next(rec)) {
        if (rec.fields.size() != header.fields.size())
            throw ToolError(QStringLiteral("line %1: %2 fields, the header has %3")
                                .arg(rec.line)
                                .arg(rec.fields.size())
                                .arg(header.fields.size()));
        for (qsizetype f = 0; f < rec.fields.size(); ++f)
            importer.setValue(f, rec.fields[f], rec.quoted[f]);
        importer.insert(rec.line);
    }
    if (blankLines)
        *blankLines = reader.blankLines();
    return importer.commit();
}

int importCsv(const QString &path, const QString &table, const QByteArray &csv,
    const QString &encoding, ImportMode mode, int *blankLines)
{
    QBuffer buffer;
    buffer.setData(csv);
    buffer.open(QIODevice::ReadOnly);
    return importCsv(path, table, buffer, encoding, mode, blankLines);
}

int importCsvFile(const QString &path, const QString &table, const QString &csvFile,
    const QString &encoding, ImportMode mode, int *blankLines)
{
    QFile file(csvFile);
    if (!file.open(QIODevice::ReadOnly))
        throw ToolError(QStringLiteral("%1: %2").arg(csvFile, file.errorString()));
    return importCsv(path, table, file, encoding, mode, blankLines);
}

bool isXlsxFile(const QString &file)
{
    if (file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return true;
    // A workbook saved under another name is still a zip archive: its local header
    // comes first.
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArrayView("PK\x03\x04", 4);
}

namespace {

// A cell as the text its field reads, as the CSV reader hands it over; quoted is
// false for a value that is no text in the sheet.
struct CellValue
{
    QString text;
    bool quoted = false;
};

CellValue cellValue(const XlsxReader::Cell &cell, FieldKind kind)
{
    using Kind = XlsxReader::Cell::Kind;
    switch (cell.kind) {
    case Kind::Text:
        return { cell.text, true };
    case Kind::Date:
        // A date is text to the catalogue; a number field takes the day number.
        if (kind == FieldKind::Text)
            return { cell.text, true };
        break;
    case Kind::Boolean:
        if (kind == FieldKind::Text)
            return { cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), true };
        return { QString::number(int(cell.number)), false };
    case Kind::Number:
        break;
    case Kind::Error:
    case Kind::NoValue:
        return {};
    }
    // A text field takes the number as the sheet shows it in its general format, a
    // whole number without a point and at most 15 digits; a number field takes the
    // value exactly.
    const double v = cell.number;
    if (std::abs(v) < 1e15 && v == std::trunc(v))
        return { QString::number(qint64(v)), false };
    if (kind == FieldKind::Text)
        return { QString::number(v, 'g', 15), false };
    return { QString::number(v, 'g', QLocale::FloatingPointShortest), false };
}

bool isBlankCell(const XlsxReader::Cell &cell)
{
    return cell.kind == XlsxReader::Cell::Kind::Text && cell.text.trimmed().isEmpty();
}

} // namespace

int importXlsxFile(const QString &path, const QString &tableName, const QString &xlsxFile,
    ImportMode mode, int *blankRows)
{
    RowImporter importer(tableName, QStringLiteral("row"));
    XlsxReader reader(xlsxFile);
    XlsxReader::Row row;
    auto blank = [&row] { return std::all_of(row.cells.cbegin(), row.cells.cend(), isBlankCell); };
    int skipped = 0;
    // The first row with anything in it names the fields; columns without a name are
    // left out, as long as the rows have nothing in them either.
    do {
        if (!reader.next(row))
            throw ToolError(
                QStringLiteral("%1: the sheet '%2' is empty").arg(xlsxFile, reader.sheetName()));
    } while (blank());
    QList<int> fieldOf; // per column of the sheet, its field, or -1
    for (const XlsxReader::Cell &cell : std::as_const(row.cells)) {
        const QString name = cellValue(cell, FieldKind::Text).text;
        if (name.trimmed().isEmpty())
            continue;
        if (cell.kind == XlsxReader::Cell::Kind::Error
            || cell.kind == XlsxReader::Cell::Kind::NoValue)
            throw ToolError(
                QStringLiteral("row %1: cell %2 names no field")
                    .arg(row.number)
                    .arg(XlsxReader::columnName(cell.column) + QString::number(row.number)));
        fieldOf.resize(cell.column + 1, -1);
        fieldOf[cell.column] = int(importer.fieldCount());
        importer.addField(row.number, name);
    }

    importer.begin(path, mode);
    while (reader.next(row)) {
        if (blank()) {
            ++skipped;
            continue;
        }
        for (const XlsxReader::Cell &cell : std::as_const(row.cells)) {
            const int field = fieldOf.value(cell.column, -1);
            if (field < 0) {
                if (isBlankCell(cell))
                    continue;
                const QString column = XlsxReader::columnName(cell.column);
                throw ToolError(QStringLiteral("row %1: cell %2 holds a value, but the header "
                                               "names no field for column %3")
                                    .arg(row.number)
                                    .arg(column + QString::number(row.number), column));
            }
            if (cell.kind == XlsxReader::Cell::Kind::Error)
                throw importer.refusal(row.number, field,
                    QStringLiteral("the cell holds the error %1").arg(cell.text));
            if (cell.kind == XlsxReader::Cell::Kind::NoValue)
                throw importer.refusal(row.number, field,
                    QStringLiteral("a formula whose result the file does not hold; open the file "
                                   "in a spreadsheet program and save it again"));
            const CellValue value = cellValue(cell, importer.column(field).kind);
            importer.setValue(field, value.text, value.quoted);
        }
        importer.insert(row.number);
    }
    if (blankRows)
        *blankRows = skipped;
    return importer.commit();
}

QByteArray exportCsv(const QString &path, const QString &tableName)
{
    const QString table = tableOrThrow(tableName);
    auto c = open(path);
    Statement st(
        c->handle(), QStringLiteral("select * from %1 order by rowid").arg(quotedName(table)));
    const int n = sqlite3_column_count(st.handle());
    QString out;
    QStringList header;
    for (int i = 0; i < n; ++i)
        header << csvField(QString::fromUtf8(sqlite3_column_name(st.handle(), i)), false);
    out += header.join(u',') + QStringLiteral("\r\n");
    int rc;
    while ((rc = sqlite3_step(st.handle())) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st.handle(), i)) {
            case SQLITE_NULL:
                values << QString();
                break;
            case SQLITE_INTEGER:
                values << QString::number(sqlite3_column_int64(st.handle(), i));
                break;
            case SQLITE_FLOAT:
                values << QString::number(
                    sqlite3_column_double(st.handle(), i), 'g', QLocale::FloatingPointShortest);
                break;
            default: {
                const QString text = QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(st.handle(), i)),
                    sqlite3_column_bytes(st.handle(), i));
                // An empty text is quoted so that it reads back as text, not null.
                values << csvField(text, text.isEmpty());
            }
            }
        }
        out += values.join(u',') + QStringLiteral("\r\n");
    }
    if (rc != SQLITE_DONE)
        throw DatabaseError(
            QStringLiteral("%1: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(c->handle()))));
    return out.toUtf8();
}

void execute(const QString &path, const QString &sql)
{
    open(path)->execute(sql);
}

} // namespace DbTool

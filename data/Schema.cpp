/*
 * Describes the database layout built from the names in Tables: a typed column list per table, the
 * indexes on the searchable catalogue fields, and the SQL that creates them. columns() sends the
 * three catalogue tables to catalogueColumns, where they share eleven leading columns and end with
 * SerialNo and/or Issn in a per-table order. indexes() works from columns(), so a field a table
 * lacks gets no index. createStatements() joins both into one list, with every CREATE TABLE ahead
 * of any CREATE INDEX.
 */
#include "data/Schema.h"

#include "data/Tables.h"

namespace Schema {

namespace {

// Each call builds a fresh QString from a constant, so comparisons such as table ==
// s(Tables::Post) are exact and case-sensitive.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

QList<Column> catalogueColumns(const QString &table)
{
    using namespace Tables::F;
    QList<Column> cols = {
        { s(Code), FieldKind::Text },
        { s(Name), FieldKind::Text },
        { s(Place), FieldKind::Text },
        { s(Category), FieldKind::Text },
        { s(PublishDate), FieldKind::Text },
        { s(UnitPrice), FieldKind::Float },
        { s(MonthPrice), FieldKind::Float },
        { s(YearPrice), FieldKind::Float },
        { s(Remarks), FieldKind::Text },
        { s(Frequency), FieldKind::Text },
        { s(Kind), FieldKind::Text },
    };
    // Column order follows the page's grid.
    if (table == s(Tables::Post)) {
        // POST ends with SerialNo only and has no Issn column, so it has 12 columns.
        cols << Column { s(SerialNo), FieldKind::Text };
    } else if (table == s(Tables::NoPost)) {
        // NOPOST puts Issn before SerialNo.
        cols << Column { s(Issn), FieldKind::Text } << Column { s(SerialNo), FieldKind::Text };
    } else {
        // catalogueColumns is only reached after isCatalogue, so this branch serves POSTFOREIGN:
        // 13 columns ending SerialNo, Issn.
        cols << Column { s(SerialNo), FieldKind::Text } << Column { s(Issn), FieldKind::Text };
    }
    return cols;
}

QString typeOf(FieldKind kind)
{
    // Text and any value not listed fall through to TEXT.
    switch (kind) {
    case FieldKind::Integer:
        return QStringLiteral("INTEGER");
    case FieldKind::Float:
        return QStringLiteral("REAL");
    case FieldKind::Text:
        break;
    }
    return QStringLiteral("TEXT");
}

} // namespace

QStringList tableNames()
{
    return { s(Tables::Post), s(Tables::NoPost), s(Tables::PostForeign), s(Tables::Order),
        s(Tables::Customer) };
}

QString canonicalTable(const QString &name)
{
    // Example: "torder" or "TORDER" returns "tOrder"; an unknown name returns a null QString,
    // whose isEmpty() is true.
    for (const QString &t : tableNames())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return QString();
}

bool isCatalogue(const QString &table)
{
    // The match is exact, so "post" gives false; pass names through canonicalTable first.
    return table == s(Tables::Post) || table == s(Tables::NoPost)
        || table == s(Tables::PostForeign);
}

QList<Column> columns(const QString &table)
{
    using namespace Tables::F;
    if (isCatalogue(table))
        return catalogueColumns(table);
    // The order and customer columns get no indexes and, in createStatements, no NOCASE collation,
    // because both are kept for catalogue tables.
    if (table == s(Tables::Order))
        return { { s(Code), FieldKind::Text }, { s(Name), FieldKind::Text },
            { s(Copies), FieldKind::Integer }, { s(Type), FieldKind::Integer },
            { s(Period), FieldKind::Text }, { s(YearPrice), FieldKind::Float },
            { s(Amount), FieldKind::Float }, { s(MonthPrice), FieldKind::Float } };
    if (table == s(Tables::Customer))
        return { { s(CustName), FieldKind::Text }, { s(Address), FieldKind::Text },
            { s(Phone), FieldKind::Text } };
    return {};
}

QList<Index> indexes(const QString &table)
{
    using namespace Tables::F;
    QList<Index> out;
    if (!isCatalogue(table))
        return out;
    const QList<Column> cols = columns(table);
    // Eight candidates are checked against the table's own columns: POST lacks Issn and gets 7
    // indexes, while NOPOST and POSTFOREIGN get 8 each.
    for (const char16_t *f : { Code, Name, Place, Category, Frequency, Kind, SerialNo, Issn }) {
        const QString field = s(f);
        bool present = false;
        for (const Column &c : cols)
            present = present || c.name == field;
        if (present) {
            // Prefixing the table name keeps index names distinct across tables that index the
            // same field.
            const QString name = table + u'_' + field;
            out.push_back({ name,
                QStringLiteral("CREATE INDEX \"%1\" ON \"%2\" (\"%3\")").arg(name, table, field) });
        }
    }
    return out;
}

QStringList createStatements()
{
    QStringList tables, indexStatements;
    for (const QString &table : tableNames()) {
        QStringList defs;
        for (const Column &c : columns(table)) {
            // Quoted so that non-ASCII and mixed-case names are taken verbatim; for example, a
            // Float column yields "name" REAL.
            QString def = u'"' + c.name + QStringLiteral("\" ") + typeOf(c.kind);
            // Exact catalogue search ignores ASCII case, as the design's engine did.
            if (isCatalogue(table) && c.kind == FieldKind::Text)
                def += QStringLiteral(" COLLATE NOCASE");
            defs << def;
        }
        tables << QStringLiteral("CREATE TABLE \"%1\" (%2)")
                      .arg(table, defs.join(QStringLiteral(", ")));
        for (const Index &index : indexes(table))
            indexStatements << index.statement;
    }
    // Tables come first because an index statement fails if its table does not exist yet; this
    // gives 5 table statements followed by 23 index statements.
    return tables + indexStatements;
}

} // namespace Schema

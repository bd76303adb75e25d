#pragma once

// The baselines the window benchmarks measure against: the same statements stepped
// straight through the SQLite C API on the same file.

#include "data/Cipher.h"
#include "data/Tables.h"
#include "product/Product.h"

#include <QString>

#include <sqlite3.h>

#include <climits>
#include <cstddef>

namespace SqliteBaseline {

inline volatile double sink;

// Connecting as the program does: open, key, read the schema once.
inline sqlite3 *connect(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray key = QString::fromUtf16(Product::Password).toUtf8();
    Cipher::applyKey(db, key, Cipher::Format::Pinned);
    sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    return db;
}

// Steps a statement up to `limit` rows and reads every column in its own type
// (numbers as numbers, texts as text): the least a reader of the rows must do.
// Returns the number of rows stepped.
inline int stepRows(sqlite3 *db, const char *sql, const char *param = nullptr, int limit = INT_MAX)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (param)
        sqlite3_bind_text(st, 1, param, -1, SQLITE_STATIC);
    const int n = sqlite3_column_count(st);
    std::size_t total = 0;
    int rows = 0;
    while (rows < limit && sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                total += std::size_t(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                total += std::size_t(sqlite3_column_double(st, c));
                break;
            case SQLITE_NULL:
                break;
            default:
                sqlite3_column_text(st, c);
                total += std::size_t(sqlite3_column_bytes(st, c));
            }
        }
    }
    sqlite3_finalize(st);
    sink = double(total);
    return rows;
}

// One order line of the people's daily, as "订阅" writes it, on a statement prepared
// from InsertOrderLine; committed when no transaction is open.
inline constexpr const char *InsertOrderLine
    = "insert into tOrder (报刊代号,报刊名称,份数,报刊类型,订期,全年价,金额) "
      "values (?,?,?,?,?,?,?)";
inline void insertOrderLine(sqlite3_stmt *st, qint64 copies, const char *period, double amount)
{
    sqlite3_bind_text(st, 1, "1-1", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, "人民日报", -1, SQLITE_STATIC);
    sqlite3_bind_int64(st, 3, copies);
    sqlite3_bind_int64(st, 4, 0);
    sqlite3_bind_text(st, 5, period, -1, SQLITE_STATIC);
    sqlite3_bind_double(st, 6, 540);
    sqlite3_bind_double(st, 7, amount);
    sqlite3_step(st);
    sqlite3_reset(st);
}

} // namespace SqliteBaseline

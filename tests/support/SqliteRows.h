#pragma once

#include <QFile>
#include <QStringList>
#include <initializer_list>
#include <sqlite3.h>

namespace ravelune::testing {

// What the statements read from the database file, one row per line with its columns joined by
// '|': the tables a test compares as they stand on disk, without the store's own reading.
inline QStringList sqliteRows(const QString& path, std::initializer_list<const char*> statements) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList rows;
    for (const char* sql : statements) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                columns << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            rows << columns.join(QLatin1Char('|'));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

} // namespace ravelune::testing

#pragma once

#include "dictionary/store/database.h"

#include <QString>

// The dictionary tables in a database: how a file is made and checked, its
// keys kept to this version's folding, and the importers' bulk statements.
// Every SQL text about the tables' shape stays here or in the table files.
namespace lexora::schema {

// Opens a dictionary database (Database::open) and re-keys a file whose
// keys an older folding made, or one that does not say, in one write
// transaction that records the version. A read-only file keeps its keys, and
// a full disk or a locked file leaves them for the next open; a file keyed
// by a newer version is refused.
void open(Database& db, const QString& path);

// Creates a new, empty dictionary database with the four tables.
void create(const QString& path);

// Checks that a dictionary table is there with its columns and its index
// on zvag; raises an Error naming what is missing.
void checkTable(Database& db, const QString& name);

// Bulk writes of the importers, one of the four dictionary tables each (the
// name is checked against them).
// Deletes every row of the table.
void emptyTable(Database& db, const QString& table);
// A statement that appends one row: ?1 vag, ?2 zvag, ?3 tarjome, and with
// marks ?4 flaq, ?5 cat.
Statement appendStatement(Database& db, const QString& table, bool withMarks);
// A statement that finds the first row (by id) whose key is ?1: its id and
// tarjome.
Statement firstWithKeyStatement(Database& db, const QString& table);
// A statement that sets tarjome to ?2 in the row whose id is ?1.
Statement setTranslationStatement(Database& db, const QString& table);
// How much memory the connection may keep file pages in: a bulk write that
// touches many index pages keeps them instead of writing them out and
// reading them back.
void setPageCacheKiB(Database& db, int kib);
// The number of rows the table holds in the file.
qint64 rowCount(Database& db, const QString& table);

} // namespace lexora::schema

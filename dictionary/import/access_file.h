#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace lexora::import {

// True when the file starts like an Access database (Jet 3, Jet 4 or ACE).
// A missing or unreadable file is not one.
bool isAccessFile(const QString& path);

// What reading found besides the values: characters that the library could
// not convert (it writes "?" in their place) and where the first ones were.
struct AccessReadReport {
    qint64 unconvertedChars = 0;
    QStringList unconvertedPlaces; // "table, row N, column C", the first few
};

// Checks a text or memo value as libmdb converted it against the bytes the
// file holds. libmdb gives one character for each raw character: Jet 3 one
// byte each, later formats UCS-2, optionally compressed (FF FE, then runs of
// one-byte and two-byte characters switched by a zero byte); what it cannot
// convert, it writes as "?". A value with fewer characters was cut, and
// raises an Error naming `where`. Returns how many characters became "?"
// beyond the question marks the raw text itself holds.
qsizetype checkConverted(const QString& converted, const QByteArray& raw, bool jet3,
                         const QString& where);

// An Access database opened for reading through libmdb.
//
// The library has traps that this class closes: it cuts text at its bind
// size without a word, so every text and memo value is converted with room
// for its worst case and its length is checked against the raw bytes; it
// writes "?" for characters it cannot convert, so those are counted against
// the question marks the raw text really holds; and Access 97 (Jet 3) files
// carry text in a single-byte code page that libmdb must be told.
class AccessFile {
public:
    // jet3CodePage: the Windows code page of Jet 3 text (1256 for Arabic);
    // 0 takes the one the file records. Later formats store Unicode.
    explicit AccessFile(const QString& path, int jet3CodePage = 0);
    ~AccessFile();
    AccessFile(const AccessFile&) = delete;
    AccessFile& operator=(const AccessFile&) = delete;

    const QString& path() const { return path_; }
    // 0 for Jet 3 (Access 97), 1 for Jet 4, 2 and up for the ACE formats.
    int version() const;
    QStringList tableNames() const;
    bool hasTable(const QString& table) const;
    // The table's columns in their order.
    QStringList columnNames(const QString& table) const;
    // The number of rows the table's definition records.
    qint64 recordedRowCount(const QString& table) const;

    // Reads the named columns of every row, in the file's order. Values come
    // as text: a null QString is Null, Yes/No is "1" or "0", numbers and dates
    // as libmdb writes them. Table and column names are matched as Access
    // matches them, ignoring letter case. onRow may throw to stop the read.
    // Returns the number of rows read.
    qint64 readRows(const QString& table, const QStringList& columns,
                    const std::function<void(const std::vector<QString>&)>& onRow,
                    AccessReadReport* report = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    QString path_;
};

} // namespace lexora::import

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace lexora::import {

// The lines of a file or of standard input ("-"), read a block at a time so
// that a file of any size costs one block of memory plus its longest line.
class LineReader {
public:
    // Throws an Error naming the file when it cannot be opened.
    explicit LineReader(const QString& path);

    // The next line without its LF (a CR before it is kept); false at the
    // end. The view lasts until the next call.
    bool next(QByteArrayView& line);

    // Bytes handed out so far, and the file's size (0 for a pipe).
    qint64 offset() const { return offset_; }
    qint64 size() const { return size_; }
    const QString& path() const { return path_; }

private:
    bool fill();

    QString path_;
    QFile file_;
    QByteArray buffer_;
    qsizetype start_ = 0;
    qsizetype searched_ = 0;
    bool atEnd_ = false;
    qint64 offset_ = 0;
    qint64 size_ = 0;
};

} // namespace lexora::import

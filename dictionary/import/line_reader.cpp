/*
 * Cuts a file or standard input into lines without copying each one: next() returns views into one
 * buffer, and fill() appends a block when no LF is left in it. Bytes before start_ have been
 * handed out, those from start_ to searched_ are known to hold no LF, and the rest is still to be
 * searched, so start_ <= searched_ <= the buffer's size.
 */
#include "dictionary/import/line_reader.h"

#include "dictionary/lexora_error.h"

#include <cstdio>
#include <cstring>

namespace lexora::import {

namespace {
constexpr qsizetype kBlock = qsizetype(1) << 16;
}

LineReader::LineReader(const QString& path) : path_(path) {
    // Unbuffered: the blocks go straight into the reader's own buffer.
    const auto mode = QIODevice::ReadOnly | QIODevice::Unbuffered;
    const bool ok = path == QLatin1String("-") ? file_.open(stdin, mode)
                                               : (file_.setFileName(path), file_.open(mode));
    if (!ok)
        throw Error(QStringLiteral("cannot read %1: %2").arg(path, file_.errorString()));
    size_ = file_.isSequential() ? 0 : file_.size();
}

bool LineReader::fill() {
    if (atEnd_)
        return false;
    // What is left of the buffer moves to its front before the next block.
    if (start_ > 0) {
        // This shifts the bytes under the view last handed out, and searched_ has to move along to
        // keep its place.
        buffer_.remove(0, start_);
        searched_ -= start_;
        start_ = 0;
    }
    const qsizetype had = buffer_.size();
    buffer_.resize(had + kBlock);
    const qint64 got = file_.read(buffer_.data() + had, kBlock);
    if (got < 0)
        throw Error(QStringLiteral("cannot read %1: %2").arg(path_, file_.errorString()));
    buffer_.resize(had + qsizetype(got));
    if (got == 0)
        atEnd_ = true;
    return got > 0;
}

bool LineReader::next(QByteArrayView& line) {
    for (;;) {
        const char* base = buffer_.constData();
        const void* nl =
            searched_ < buffer_.size()
                ? std::memchr(base + searched_, '\n', size_t(buffer_.size() - searched_))
                : nullptr;
        if (nl) {
            const qsizetype at = static_cast<const char*>(nl) - base;
            line = QByteArrayView(base + start_, at - start_);
            offset_ += at + 1 - start_;
            start_ = searched_ = at + 1;
            return true;
        }
        // Marks these bytes as searched, so a line spanning many blocks is scanned only once.
        searched_ = buffer_.size();
        if (!fill()) {
            // For "ab", LF, "cd" the second call arrives here and gives "cd". After a final LF
            // nothing is left, so no empty line is added.
            if (start_ >= buffer_.size())
                return false;
            // The last line has no line end.
            line = QByteArrayView(buffer_.constData() + start_, buffer_.size() - start_);
            offset_ += buffer_.size() - start_;
            start_ = searched_ = buffer_.size();
            return true;
        }
    }
}

} // namespace lexora::import

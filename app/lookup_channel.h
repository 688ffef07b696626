#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace lexora::app {

// How other programs hand the running window a word to look up
// (lexora --lookup WORD, lexora --lookup-selection): one datagram on a local
// socket in $XDG_RUNTIME_DIR, which only this user may enter, the socket
// itself mode 0600. A datagram that is not a well-formed message - another
// prefix, damaged UTF-8, control characters, an empty or oversized word - is
// ignored.
namespace lookup_channel {

// The socket's path, or an empty string without a usable XDG_RUNTIME_DIR.
QString socketPath();
// The datagram for a word.
QByteArray message(const QString& word);
// The word a datagram carries, if it is well formed.
std::optional<QString> wordOf(const QByteArray& datagram);
// Hands the word to a window listening at the path; false when none is.
bool send(const QString& path, const QString& word);

} // namespace lookup_channel

// The window's end: listens at the path while it lives and emits each word
// handed over. A socket left behind by a window that ended without removing
// it is taken over; one a live window listens at is left to it.
class LookupListener : public QObject {
    Q_OBJECT
public:
    explicit LookupListener(const QString& path, QObject* parent = nullptr);
    ~LookupListener() override;
    bool listening() const { return fd_ >= 0; }

signals:
    void wordArrived(const QString& word);

private:
    void readWaiting();
    QString path_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace lexora::app

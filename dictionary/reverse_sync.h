#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace lexora {

class TableDataset;

// Keeps ar2fa and fa2ar growing together. After an entry of one is posted,
// every word of its translation becomes, or already is, a headword of the
// other whose translation names the posted headword; last, the posted entry's
// key and marks are rewritten.
//
// Between its writes it runs the application's message pump, so other
// handlers - even another post - may run nested inside it. Syncing is set
// around each of its own writes so that their after-post events return at
// once; a post made while it is set is not synchronised.
class ReverseSync {
public:
    explicit ReverseSync(std::function<void()> pump = {}) : pump_(std::move(pump)) {}

    void setPump(std::function<void()> pump) { pump_ = std::move(pump); }

    // The after-post work for a post to `posted`, written into `opposite`.
    void run(TableDataset& posted, TableDataset& opposite);

    // Splits into PostedWords / ReverseWords.
    void myspilit(const QString& text);
    void t_myspilit(const QString& text);
    int PostedWordCount() const { return int(PostedWords.size()); }
    int ReverseWordCount() const { return int(ReverseWords.size()); }

    bool Syncing = false;
    QStringList PostedWords;
    QStringList ReverseWords;

private:
    void pump() {
        if (pump_)
            pump_();
    }
    std::function<void()> pump_;
};

} // namespace lexora

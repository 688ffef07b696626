// A word as met in running text: its entry found by its dictionary form, its
// root or its nearest spelling, from the search box or the memo's selection.

#include "app/desktop_texts.h"
#include "app/main_form.h"
#include "app/texts.h"

#include "dictionary/folding.h"
#include "dictionary/store/dataset.h"
#include "platform/data_controls.h"

#include <QAction>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace lexora::app {

namespace {

// A whole table in memory as the look-up searches it: its rows are in key
// order, so an exact key and the next key are found by halving.
class TableKeys : public KeySource {
public:
    TableKeys(Dataset& table, QHash<qint64, int>& positions)
        : table_(table), rows_(table.rowCount()), positions_(positions) {}

    std::vector<EntryId> idsOf(std::u16string_view key) const override {
        std::vector<EntryId> ids;
        for (int pos = lowerBound(qt(key)); pos < rows_ && keyAt(pos) == key; ++pos)
            ids.push_back(found(pos));
        return ids;
    }
    int keyCount() const override { return rows_; }
    std::u16string_view keyAt(int pos) const override {
        // The walks for the nearest spellings halve the same runs again and
        // again; a key read through the table's layers costs several
        // scattered reads of memory, one kept here a single one.
        Cached& c = cache_[size_t(pos) % kCacheSize];
        if (c.pos != pos)
            c = {pos, u16(table_.keyAt(pos, Column::Zvag))};
        return c.key;
    }

private:
    // Where each entry found stands, so that landing on it needs no search.
    qint64 found(int pos) const {
        const qint64 id = table_.idAt(pos);
        positions_.insert(id, pos);
        return id;
    }
    int lowerBound(QStringView key) const {
        int lo = 0, hi = rows_;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (compareCodePoints(table_.keyAt(mid, Column::Zvag), key) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    static constexpr size_t kCacheSize = 4096;
    struct Cached {
        int pos = -1;
        std::u16string_view key;
    };
    Dataset& table_;
    const int rows_;
    QHash<qint64, int>& positions_;
    mutable std::vector<Cached> cache_ = std::vector<Cached>(kCacheSize);
};

// The headword of an entry where the look-up saw it in the table.
QString headwordAt(const Dataset& table, qint64 id, int seenAt) {
    return seenAt >= 0 && seenAt < table.rowCount() && table.idAt(seenAt) == id
               ? table.keyAt(seenAt, Column::Vag).toString()
               : QString();
}

} // namespace

std::vector<LookupHit> TMainForm::lookUpInShownDictionary(const QString& word, bool thorough) {
    // The start's first rows stand in for the first dictionary only until
    // the whole table is read: a look-up needs all of it.
    if (store.isPartial(MojamType))
        completePartialTable(MojamType, nullptr);
    TableDataset& table = store.table(MojamType);
    // A row being inserted stands outside the key order the look-up halves.
    if (!table.active() || table.state() == Dataset::State::Insert)
        return {};
    if (!stems_)
        stems_ = std::make_unique<HunspellStems>();
    lookupPositions_.clear();
    return lookUp(word, MojamType, TableKeys(table, lookupPositions_), stems_.get(), 10, thorough);
}

void TMainForm::LookUpWordExecute() {
    QString word = DBMemo2->textCursor().selectedText();
    if (word.trimmed().isEmpty())
        word = Edit3->text();
    lookUpWord(word);
}

void TMainForm::lookUpHandedWord(const QString& word) {
    // Another program asked: the window comes to the front on the entry.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    lookUpWord(word);
}

void TMainForm::lookUpWord(const QString& given) {
    const QString word = trimControls(given);
    if (word.isEmpty())
        return;
    lookupHits_ = lookUpInShownDictionary(word, true);
    if (stems_ && stems_->missing())
        setStatus(0, QStringLiteral("Hunspell: %1").arg(stems_->affixFile()));
    if (lookupHits_.empty()) {
        setStatus(0, texts::kLookUpFoundNothing.of(FarsiUi).toString().arg(word));
        if (lookupList_)
            lookupList_->hide();
        return;
    }
    landOnEntry(lookupHits_.front().id, lookupPositions_.value(lookupHits_.front().id, -1));
    if (lookupHits_.size() > 1)
        showLookupList();
    else if (lookupList_)
        lookupList_->hide();
}

void TMainForm::showLookupList() {
    if (!lookupList_) {
        lookupList_ = new QListWidget(this);
        lookupList_->setObjectName(QStringLiteral("LookupList"));
        lookupList_->setWindowFlags(Qt::Popup);
        lookupList_->setLayoutDirection(Qt::RightToLeft);
        lookupList_->setAccessibleName(texts::kLookupListName.of(FarsiUi).toString());
        lookupList_->setAccessibleDescription(texts::kLookupListDescription.of(FarsiUi).toString());
        connect(lookupList_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
            const qint64 id = item->data(Qt::UserRole).toLongLong();
            landOnEntry(id, lookupPositions_.value(id, -1));
            lookupList_->hide();
        });
        connect(lookupList_, &QListWidget::itemClicked, lookupList_, &QListWidget::itemActivated);
    }
    lookupList_->clear();
    const TableDataset& table = store.table(MojamType);
    for (const LookupHit& h : lookupHits_) {
        QString how = texts::kReached[int(h.how)].of(FarsiUi).toString();
        if (!h.via.empty())
            how += u' ' + qt(h.via).toString();
        auto* item = new QListWidgetItem(headwordAt(table, h.id, lookupPositions_.value(h.id, -1)) +
                                             QStringLiteral(" \u2014 ") + how,
                                         lookupList_);
        item->setData(Qt::UserRole, h.id);
    }
    lookupList_->setCurrentRow(0);
    lookupList_->setFont(Edit3->font());
    const int rows = std::min(lookupList_->count(), 10);
    lookupList_->resize(std::max(Edit3->width(), 220),
                        rows * lookupList_->sizeHintForRow(0) + 2 * lookupList_->frameWidth());
    lookupList_->move(Edit3->mapToGlobal(QPoint(0, Edit3->height())));
    lookupList_->show();
}

void TMainForm::hintLookUp(bool searchFound) {
    QString hint;
    const QString text = trimControls(Edit3->text());
    // Only for what the user types: the box's prompt is no word to look up.
    if (!searchFound && !text.isEmpty() && Edit3->hasFocus()) {
        // Only what the index answers at once: no Hunspell, no reading of
        // every key while the user types.
        const std::vector<LookupHit> hits = lookUpInShownDictionary(text, false);
        if (!hits.empty()) {
            const LookupHit& best = hits.front();
            QString how = texts::kReached[int(best.how)].of(FarsiUi).toString();
            if (!best.via.empty())
                how += u' ' + qt(best.via).toString();
            hint = texts::kLookUpWouldFind.of(FarsiUi).toString().arg(
                headwordAt(store.table(MojamType), best.id, lookupPositions_.value(best.id, -1)),
                how);
        }
    }
    // The hint of an earlier text goes; a pointer's hint written since stays.
    if (!hint.isEmpty())
        setStatus(0, hint);
    else if (!lookupHint_.isEmpty() && StatusPanels[0]->text() == lookupHint_)
        setStatus(0, QString());
    lookupHint_ = hint;
}

} // namespace lexora::app

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace lexora {

// The columns a dictionary row can have. Monolingual tables have the first three.
enum class Column : uint8_t { Vag, Zvag, Tarjome, Flaq, Cat };

// Column names as the tables spell them; returns false for an unknown name.
bool columnFromName(QStringView name, Column* out);
const char* columnName(Column c);

// The key every write stores for a headword: the headword trimmed and folded.
// The one place that decides it, so that a post, an import and a re-keying
// of an old file agree.
QString storedKey(const QString& headword);

// A value exactly as the database engine holds it: its type, and its bytes
// or number.
struct EngineValue {
    enum class Type : uint8_t { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes; // Text and Blob
    friend bool operator==(const EngineValue&, const EngineValue&) = default;
};

// The values of a row's columns that memory cannot hold exactly, as the file
// holds them: text that is not UTF-8 or not text at all, a mark other than 0
// and 1, a category that is not a whole number. An optimistic write names
// these, and a column the write leaves as it was keeps them; the other
// columns are as memory holds them. Other programs write such rows, and
// every one of them must still be editable and deletable.
struct StoredValues {
    std::optional<EngineValue> column[5]; // by Column; empty where memory is exact
    bool empty() const {
        for (const auto& c : column)
            if (c)
                return false;
        return true;
    }
    friend bool operator==(const StoredValues&, const StoredValues&) = default;
};

// One entry. A null QString (or QByteArray) is a Null column (SQLite NULL),
// which reads as the empty text; an empty non-null one is an empty text.
//
// Rows read from the file keep their texts in the store's arena: vag and zvag
// as UTF-16 (they are compared and sorted), the translation as UTF-8 (it is
// read only for the current entry, and UTF-8 halves its memory). So the
// fields are the row store's alone; everyone else reads a row through text(),
// which returns an independent copy, and the store's own comparisons through
// key(). A row built outside the store (an edit buffer, values to write) owns
// its texts.
class Row {
public:
    qint64 id() const { return id_; }   // 0 for a row not yet written
    bool live() const { return live_; } // false for a row being inserted or one deleted

    QString text(Column c) const;
    // vag or zvag as stored, for comparisons inside the store; it may point
    // into the store's arena.
    const QString& key(Column c) const;
    // The translation as stored (UTF-8); null when Null or not yet read.
    QByteArrayView translationUtf8() const { return tarjome_; }
    // flaq as 0 or 1, or cat; 0 for Null.
    qint64 number(Column c) const;
    bool isNull(Column c) const;
    bool sameValues(const Row& other) const;
    // Whether a column holds the same value as in another row (Null apart
    // from empty), as memory holds it.
    bool sameValue(const Row& other, Column c) const;
    // The file's own values of the columns memory cannot hold exactly; null
    // when it holds every column exactly, or for a row that is not the
    // store's full row (RowStore::fullRow).
    const std::shared_ptr<const StoredValues>& stored() const { return stored_; }

    // A new entry's values, not yet written: what Dataset::insertEntry takes.
    // A mark given as nullopt is Null; the key is the post's to store.
    static Row entry(const QString& vag, const QString& tarjome,
                     std::optional<bool> flaq = std::nullopt,
                     std::optional<qint64> cat = std::nullopt);

    // Its headword, translation and marks alone, in texts of its own: what
    // a new entry takes from a row, the translation's bytes as they are.
    Row entryValues() const;

    // Edits of a row outside the store; a null text is Null.
    void setKey(Column c, const QString& value); // vag or zvag
    void setTarjome(const QString& value);
    void setFlaq(std::optional<bool> value);
    void setCat(std::optional<qint64> value);

private:
    friend class RowStore;

    qint64 id_ = 0; // filled by the database
    QString vag_;
    QString zvag_;
    QByteArray tarjome_; // UTF-8
    qint64 cat_ = 0;
    bool flaq_ = false;
    bool flaqNull_ = true;
    bool catNull_ = true;
    bool live_ = false;
    std::shared_ptr<const StoredValues> stored_;
};

// A typed change to an existing entry, or to the row being edited: the
// columns it gives are written, the others keep their values. A null QString
// writes Null. The key is not among them: every post stores the folded
// headword (storedKey).
struct EntryChange {
    std::optional<QString> vag{};
    std::optional<QString> tarjome{};
    std::optional<bool> flaq{};
    std::optional<qint64> cat{};

    void applyTo(Row& row) const;
};

} // namespace lexora

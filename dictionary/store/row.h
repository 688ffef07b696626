#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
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
};

} // namespace lexora

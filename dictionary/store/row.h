#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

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
// read only for the current entry, and UTF-8 halves its memory). So the fields
// are for the store's own use; everyone else reads a row through text(),
// which returns an independent copy.
struct Row {
    qint64 id = 0; // filled by the database; 0 for a row not yet written
    QString vag;
    QString zvag;
    QByteArray tarjome; // UTF-8
    qint64 cat = 0;
    bool flaq = false;
    bool flaqNull = true;
    bool catNull = true;
    bool live = false; // false for a row being inserted or one deleted

    QString text(Column c) const;
    // vag or zvag as stored, for comparisons inside the store.
    const QString& key(Column c) const;
    void setTarjome(const QString& value);
    bool isNull(Column c) const;
    bool sameValues(const Row& other) const;
};

} // namespace lexora

#pragma once

#include <QString>
#include <cstdint>

namespace lexora {

// The columns a dictionary row can have. Monolingual tables have the first three.
enum class Column : uint8_t { Vag, Zvag, Tarjome, Flaq, Cat };

// Column names as the tables spell them; returns false for an unknown name.
bool columnFromName(QStringView name, Column* out);
const char* columnName(Column c);

// One entry. A null QString is a Null column (SQLite NULL), which reads as the
// empty text; an empty non-null QString is an empty text stored as such.
struct Row {
    qint64 id = 0; // filled by the database; 0 for a row not yet written
    QString vag;
    QString zvag;
    QString tarjome;
    qint64 cat = 0;
    bool flaq = false;
    bool flaqNull = true;
    bool catNull = true;
    bool live = false; // false for a row being inserted or one deleted

    QString text(Column c) const;
    const QString& key(Column c) const; // vag, zvag or tarjome as stored
    bool sameValues(const Row& other) const;
};

} // namespace lexora

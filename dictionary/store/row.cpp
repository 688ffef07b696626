#include "dictionary/store/row.h"

#include "dictionary/folding.h"
#include "dictionary/store/utf8.h"

namespace lexora {

bool columnFromName(QStringView name, Column* out) {
    static const struct {
        const char16_t* name;
        Column column;
    } kNames[] = {{u"vag", Column::Vag},
                  {u"zvag", Column::Zvag},
                  {u"tarjome", Column::Tarjome},
                  {u"flaq", Column::Flaq},
                  {u"cat", Column::Cat}};
    for (const auto& n : kNames) {
        if (name == QStringView(n.name)) {
            *out = n.column;
            return true;
        }
    }
    return false;
}

const char* columnName(Column c) {
    switch (c) {
    case Column::Vag:
        return "vag";
    case Column::Zvag:
        return "zvag";
    case Column::Tarjome:
        return "tarjome";
    case Column::Flaq:
        return "flaq";
    case Column::Cat:
        return "cat";
    }
    return "";
}

QString storedKey(const QString& headword) {
    return myzip(trimControls(headword));
}

const QString& Row::key(Column c) const {
    return c == Column::Vag ? vag : zvag;
}

bool Row::isNull(Column c) const {
    switch (c) {
    case Column::Vag:
        return vag.isNull();
    case Column::Zvag:
        return zvag.isNull();
    case Column::Tarjome:
        return tarjome.isNull();
    case Column::Flaq:
        return flaqNull;
    case Column::Cat:
        return catNull;
    }
    return true;
}

void Row::setTarjome(const QString& value) {
    if (value.isNull()) {
        tarjome = QByteArray();
        return;
    }
    tarjome = encodeUtf8(value);
    if (tarjome.isNull())
        tarjome = QByteArray("", 0);
}

QString Row::text(Column c) const {
    switch (c) {
    case Column::Vag:
    case Column::Zvag: {
        // A deep copy: the stored text may live in the store's arena.
        const QString& s = key(c);
        return s.isEmpty() ? QStringLiteral("") : QString(s.constData(), s.size());
    }
    case Column::Tarjome:
        return tarjome.isEmpty() ? QStringLiteral("") : decodeUtf8(tarjome);
    case Column::Flaq:
        return flaqNull ? QStringLiteral("")
                        : (flaq ? QStringLiteral("True") : QStringLiteral("False"));
    case Column::Cat:
        return catNull ? QStringLiteral("") : QString::number(cat);
    }
    return {};
}

bool Row::sameValues(const Row& o) const {
    return vag == o.vag && vag.isNull() == o.vag.isNull() && zvag == o.zvag &&
           zvag.isNull() == o.zvag.isNull() && tarjome == o.tarjome &&
           tarjome.isNull() == o.tarjome.isNull() && flaqNull == o.flaqNull &&
           (flaqNull || flaq == o.flaq) && catNull == o.catNull && (catNull || cat == o.cat);
}

} // namespace lexora

/*
 * Reads, writes and compares one entry's values, converting the translation between the UTF-8 kept
 * and the UTF-16 callers use. Null is a null string for the texts and a separate flag for flaq and
 * cat. text() and number() flatten it, so telling Null from empty or 0 takes isNull(). The setters
 * keep value and flag in step, and both entry() and EntryChange::applyTo() write through them.
 */
#include "dictionary/store/row.h"

#include "dictionary/folding.h"
#include "dictionary/store/utf8.h"

namespace lexora {

// The match is exact, case included: "Vag" is not found, and then *out keeps its old value.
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

// Every column but Vag gives zvag, so callers ask only for these two.
const QString& Row::key(Column c) const {
    return c == Column::Vag ? vag_ : zvag_;
}

qint64 Row::number(Column c) const {
    if (c == Column::Flaq)
        return !flaqNull_ && flaq_ ? 1 : 0;
    if (c == Column::Cat)
        return catNull_ ? 0 : cat_;
    return 0;
}

bool Row::isNull(Column c) const {
    switch (c) {
    case Column::Vag:
        return vag_.isNull();
    case Column::Zvag:
        return zvag_.isNull();
    case Column::Tarjome:
        return tarjome_.isNull();
    case Column::Flaq:
        return flaqNull_;
    case Column::Cat:
        return catNull_;
    }
    return true;
}

// zvag stays null here, since the key is stored by the post.
Row Row::entry(const QString& vag, const QString& tarjome, std::optional<bool> flaq,
               std::optional<qint64> cat) {
    Row r;
    r.setKey(Column::Vag, vag);
    r.setTarjome(tarjome);
    r.setFlaq(flaq);
    r.setCat(cat);
    return r;
}

// The pointer-and-size constructors copy the characters; plain assignment could share a text that
// points into the arena. The translation is copied undecoded, so its bytes stay identical.
Row Row::entryValues() const {
    Row r;
    if (!vag_.isNull())
        r.vag_ = vag_.isEmpty() ? QStringLiteral("") : QString(vag_.constData(), vag_.size());
    if (!tarjome_.isNull())
        r.tarjome_ = tarjome_.isEmpty() ? QByteArray("", 0)
                                        : QByteArray(tarjome_.constData(), tarjome_.size());
    r.flaq_ = flaq_;
    r.flaqNull_ = flaqNull_;
    r.cat_ = cat_;
    r.catNull_ = catNull_;
    return r;
}

// Two levels of absence: an unset optional leaves the column alone, while a set one holding a null
// QString, or an inner nullopt, writes Null.
void EntryChange::applyTo(Row& row) const {
    if (vag)
        row.setKey(Column::Vag, *vag);
    if (tarjome)
        row.setTarjome(*tarjome);
    if (flaq)
        row.setFlaq(*flaq);
    if (cat)
        row.setCat(*cat);
}

void Row::setKey(Column c, const QString& value) {
    (c == Column::Vag ? vag_ : zvag_) = value;
}

void Row::setTarjome(const QString& value) {
    if (value.isNull()) {
        tarjome_ = QByteArray();
        return;
    }
    tarjome_ = encodeUtf8(value);
    // An empty text must not turn into Null, whatever the encoder returns for it.
    if (tarjome_.isNull())
        tarjome_ = QByteArray("", 0);
}

// Null also resets the value to false, so nothing of the old mark remains.
void Row::setFlaq(std::optional<bool> value) {
    flaqNull_ = !value;
    flaq_ = value.value_or(false);
}

void Row::setCat(std::optional<qint64> value) {
    catNull_ = !value;
    cat_ = value.value_or(0);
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
        // isEmpty() holds for a null array too, so Null and empty both read as "".
        return tarjome_.isEmpty() ? QStringLiteral("") : decodeUtf8(tarjome_);
    case Column::Flaq:
        return flaqNull_ ? QStringLiteral("")
                         : (flaq_ ? QStringLiteral("True") : QStringLiteral("False"));
    case Column::Cat:
        return catNull_ ? QStringLiteral("") : QString::number(cat_);
    }
    return {};
}

bool Row::sameValue(const Row& o, Column c) const {
    switch (c) {
    case Column::Vag:
    case Column::Zvag:
        // Qt's == calls a null and an empty string equal, hence the separate isNull() comparison.
        return key(c) == o.key(c) && key(c).isNull() == o.key(c).isNull();
    case Column::Tarjome:
        return tarjome_ == o.tarjome_ && tarjome_.isNull() == o.tarjome_.isNull();
    case Column::Flaq:
        // Two Nulls match whatever value lies behind the flag; Null and False differ.
        return flaqNull_ == o.flaqNull_ && (flaqNull_ || flaq_ == o.flaq_);
    case Column::Cat:
        return catNull_ == o.catNull_ && (catNull_ || cat_ == o.cat_);
    }
    return false;
}

// The id, the live flag and stored_ are left out, so rows equal here may still differ in the file.
bool Row::sameValues(const Row& o) const {
    return vag_ == o.vag_ && vag_.isNull() == o.vag_.isNull() && zvag_ == o.zvag_ &&
           zvag_.isNull() == o.zvag_.isNull() && tarjome_ == o.tarjome_ &&
           tarjome_.isNull() == o.tarjome_.isNull() && flaqNull_ == o.flaqNull_ &&
           (flaqNull_ || flaq_ == o.flaq_) && catNull_ == o.catNull_ &&
           (catNull_ || cat_ == o.cat_);
}

} // namespace lexora

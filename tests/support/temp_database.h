#pragma once

#include "dictionary/entry_text.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <utility>
#include <vector>

namespace lexora::testing {

// A fresh dictionary database in its own temporary folder, laid out as the
// program expects it (FOLDER/data/Lexora.mdb), removed with the object.
class TempDatabase {
public:
    struct Entry {
        QString headword;
        QString translation;
    };
    using Entries = std::vector<Entry>;

    // Creates the four tables and fills them: keys are folded as a post folds
    // them, flaq and cat are left Null. Rows are written in the order given.
    explicit TempDatabase(const Entries& ar2fa = {}, const Entries& fa2ar = {},
                          const Entries& lisan = {}, const Entries& sihah = {});

    QString folder() const { return dir_.path() + u'/'; }
    QString path() const { return path_; }

    // Runs SQL on the file through a connection of its own, as another
    // program would.
    void exec(const QString& sql) const;
    // One text value, for checks that read the file directly.
    QString queryText(const QString& sql) const;
    // Rows of a two-column query, each as "a|b".
    QStringList queryRows(const QString& sql) const;

    // `count` entries مدخل0, مدخل1, ... whose definitions are `wordsEach`
    // of the given words, each with a number, drawn by a fixed sequence from
    // `seed`: a full-text index of many pages, the same at every run.
    static Entries generated(const QStringList& words, int count, int wordsEach, unsigned seed);

private:
    QTemporaryDir dir_;
    QString path_;
};

} // namespace lexora::testing

// How often the root finder puts the right root first, and among the first
// three, for words taken from real text: the cross-references of a classical
// dictionary ("آفة في أ و ف") and the derived words in its own entries, each
// under the root the dictionary files it under, looked up against all the
// dictionary's roots.
//
//   roots_accuracy [--misses] [OPENITI-FILE]
//
// The file defaults to the shared corpus's edition; --misses also prints each
// word whose root was not among the first three, with what was found.

#include "dictionary/arabic_roots.h"
#include "dictionary/folding.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <map>

using namespace lexora;

namespace {

bool isLetter(QChar c) {
    return c.unicode() >= 0x0621 && c.unicode() <= 0x064A && c.unicode() != 0x0640;
}

// Roots are matched as a dictionary look-up matches them: the folded key,
// hamza on any seat as أ.
QString key(const QString& root) {
    QString k = myzip(root);
    for (QChar& c : k)
        if (QStringLiteral("إءؤئآ").contains(c))
            c = QChar(u'\u0623');
    return k;
}

// The kind of a root, as the report groups it.
const char* kindOf(const QString& root) {
    static const QString hamzas = QStringLiteral("أإءؤئآ");
    static const QString weak = QStringLiteral("وياى");
    if (root.size() == 4)
        return "quadriliteral";
    for (const QChar c : root)
        if (hamzas.contains(c))
            return "hamzated";
    if (root[1] == root[2])
        return "doubled";
    if (weak.contains(root[0]))
        return "assimilated";
    if (weak.contains(root[1]))
        return "hollow";
    if (weak.contains(root[2]))
        return "defective";
    return "sound";
}

// Whether the root's strong letters stand in the word in their order: a
// word of the entry that is plainly derived from it.
bool derivedFrom(const QString& word, const QString& root) {
    static const QString weak = QStringLiteral("ويا");
    qsizetype at = 0;
    for (const QChar r : root) {
        if (weak.contains(r))
            continue;
        const QString k = key(QString(r));
        bool found = false;
        for (; at < word.size(); ++at)
            if (key(QString(word[at])) == k) {
                found = true;
                ++at;
                break;
            }
        if (!found)
            return false;
    }
    return true;
}

struct Score {
    int words = 0;
    int first = 0;
    int firstThree = 0;
};

} // namespace

int main(int argc, char** argv) {
    bool misses = false;
    QString path = QStringLiteral(LEXORA_CORPUS_DIR "/mukhtar-sihah.JK000107.openiti.txt");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--misses") == 0)
            misses = true;
        else
            path = QString::fromLocal8Bit(argv[i]);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "roots_accuracy: cannot read %s\n", qPrintable(path));
        return 2;
    }
    // "# ك ت ب text": an entry under a root; "# WORD في ك ت ب": a reference.
    // The other edition heads an entry "### | أب ر" and writes its text on
    // the "# " and "~~" lines after it, the forms in parentheses.
    const QRegularExpression entry(QStringLiteral("^# ((?:\\S ){2,3}\\S)(?: (.*))?$"));
    const QRegularExpression reference(QStringLiteral("^# (\\S+) في ((?:\\S ){2,3}\\S)\\.?\\s*$"));
    const QRegularExpression heading(QStringLiteral("^### \\| (.+)$"));
    const QRegularExpression punctuation(QStringLiteral("[()«»:.,;\u060C\u061B]"));
    bool headed = false;
    const QRegularExpression marker(QStringLiteral("(PageV\\d+P\\d+|ms\\d+|@Q[BE]@|~~)"));
    QHash<QString, QString> roots; // loose key -> the dictionary's spelling
    struct Test {
        QString word;
        QString root;
        bool reference; // a cross-reference, not a word of an entry
    };
    std::vector<Test> tests;
    QString current;
    int derivedOfCurrent = 0;
    // The first words of an entry are its root's own forms (the verb, its
    // noun); further on an entry quotes and explains, and its notes on the
    // vowels (بالكسر) contain any root's letters.
    static const QStringList notes = {
        QStringLiteral("بالكسر"),  QStringLiteral("بالضم"),  QStringLiteral("بالفتح"),
        QStringLiteral("بفتحتين"), QStringLiteral("بضمتين"), QStringLiteral("بكسرتين"),
        QStringLiteral("مقصور"),   QStringLiteral("ممدود"),  QStringLiteral("تعالى"),
        QStringLiteral("الحديث"),  QStringLiteral("وبابه"),  QStringLiteral("يقال")};
    const auto takeWords = [&](const QString& text) {
        if (current.isEmpty())
            return;
        const QStringList words = QString(text).remove(marker).split(
            QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < words.size() && i < 8 && derivedOfCurrent < 2; ++i) {
            const QString& w = words[i];
            if (w.size() < 3 || !std::all_of(w.begin(), w.end(), isLetter) || w == current ||
                notes.contains(w) || !derivedFrom(w, current))
                continue;
            tests.push_back({w, current, false});
            ++derivedOfCurrent;
        }
    };
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (const auto m = reference.match(line); m.hasMatch()) {
            tests.push_back({m.captured(1), m.captured(2).remove(u' '), true});
            current.clear();
            continue;
        }
        if (const auto m = heading.match(line); m.hasMatch()) {
            headed = true;
            current = m.captured(1).remove(u' ');
            derivedOfCurrent = 0;
            if (current.size() < 3 || current.size() > 4 ||
                !std::all_of(current.begin(), current.end(), isLetter)) {
                current.clear();
                continue;
            }
            roots.insert(key(current), current);
            continue;
        }
        if (headed) {
            if (line.startsWith(QLatin1String("# ")) || line.startsWith(QLatin1String("~~")))
                takeWords(line.mid(2).remove(punctuation));
            continue;
        }
        if (const auto m = entry.match(line); m.hasMatch()) {
            current = m.captured(1).remove(u' ');
            if (!std::all_of(current.begin(), current.end(), isLetter)) {
                current.clear();
                continue;
            }
            roots.insert(key(current), current);
            derivedOfCurrent = 0;
            takeWords(m.captured(2));
            continue;
        }
        if (line.startsWith(u'#'))
            current.clear();
    }
    std::map<std::string, Score> byKind;
    Score all, references, entryWords;
    const auto headwordOf = [&](const std::u16string& candidate) {
        return roots.value(key(QString::fromStdU16String(candidate))).toStdU16String();
    };
    for (const auto& [word, root, fromReference] : tests) {
        const QString gold = roots.value(key(root), root);
        const std::vector<RootCandidate> found = arabicRootsIn(word.toStdU16String(), headwordOf);
        int rank = 0;
        for (size_t i = 0; i < found.size() && i < 3; ++i)
            if (key(QString::fromStdU16String(found[i].root)) == key(gold))
                rank = int(i) + 1;
        if (misses && rank != 1) {
            QStringList seen;
            for (size_t i = 0; i < found.size() && i < 3; ++i)
                seen << QString::fromStdU16String(found[i].root + u' ' + found[i].how);
            std::printf("%s %s\t%s\t%s\n", rank ? "3" : "-", qPrintable(word), qPrintable(gold),
                        qPrintable(seen.join(QStringLiteral(" | "))));
        }
        for (Score* s : {&byKind[kindOf(gold)], &all, fromReference ? &references : &entryWords}) {
            ++s->words;
            s->first += rank == 1;
            s->firstThree += rank >= 1;
        }
    }
    std::printf("%d roots, %zu words from %s\n\n", int(roots.size()), tests.size(),
                qPrintable(path));
    std::printf("%-14s %6s %7s %7s\n", "kind", "words", "top-1", "top-3");
    const auto row = [](const char* name, const Score& s) {
        std::printf("%-14s %6d %6.1f%% %6.1f%%\n", name, s.words,
                    s.words ? 100.0 * s.first / s.words : 0.0,
                    s.words ? 100.0 * s.firstThree / s.words : 0.0);
    };
    for (const auto& [kind, s] : byKind)
        row(kind.c_str(), s);
    row("references", references);
    row("entry words", entryWords);
    row("all", all);
    return 0;
}

#include "dictionary/persian_forms.h"

#include <QHash>
#include <QStringList>

namespace lexora {

namespace {

constexpr char16_t kZwnj = u'\u200C';

// The word's letters, with Arabic yeh and kaf in their Persian forms and the
// marks and tatweel gone; a ZWNJ stays, it tells a suffix from the stem.
QString lettersOf(const QString& word) {
    QString out;
    for (const QChar c : word.trimmed()) {
        const char16_t u = c.unicode();
        if ((u >= 0x064B && u <= 0x065F) || u == 0x0670 || u == 0x0640 || u == 0x200D ||
            u == 0x200E || u == 0x200F)
            continue;
        if (u == 0x064A || u == 0x0649)
            out += QChar(u'\u06CC');
        else if (u == 0x0643)
            out += QChar(u'\u06A9');
        else
            out += c;
    }
    return out;
}

// What ends a word and is not part of it, longest first within a family.
const QStringList& endings() {
    static const QStringList list = {
        QStringLiteral("هایشان"), QStringLiteral("هایمان"), QStringLiteral("هایتان"),
        QStringLiteral("هایش"),   QStringLiteral("هایم"),   QStringLiteral("هایت"),
        QStringLiteral("ترین"),   QStringLiteral("های"),    QStringLiteral("ها"),
        QStringLiteral("شان"),    QStringLiteral("مان"),    QStringLiteral("تان"),
        QStringLiteral("تر"),     QStringLiteral("ان"),     QStringLiteral("ات"),
        QStringLiteral("ام"),     QStringLiteral("اش"),     QStringLiteral("ای"),
        QStringLiteral("ش"),      QStringLiteral("م"),      QStringLiteral("ت"),
        QStringLiteral("ی"),
    };
    return list;
}

// The common verbs whose present stem does not give the infinitive by rule.
const QHash<QString, QString>& irregularPresentStems() {
    static const QHash<QString, QString> table = [] {
        const char16_t* const pairs[][2] = {
            {u"رو", u"رفتن"},      {u"کن", u"کردن"},      {u"گو", u"گفتن"},
            {u"شو", u"شدن"},       {u"بین", u"دیدن"},     {u"آ", u"آمدن"},
            {u"آی", u"آمدن"},      {u"ده", u"دادن"},      {u"گیر", u"گرفتن"},
            {u"دان", u"دانستن"},   {u"توان", u"توانستن"}, {u"خواه", u"خواستن"},
            {u"خور", u"خوردن"},    {u"نویس", u"نوشتن"},   {u"خوان", u"خواندن"},
            {u"ساز", u"ساختن"},    {u"زن", u"زدن"},       {u"گذار", u"گذاشتن"},
            {u"دار", u"داشتن"},    {u"باش", u"بودن"},     {u"یاب", u"یافتن"},
            {u"نشین", u"نشستن"},   {u"بر", u"بردن"},      {u"آور", u"آوردن"},
            {u"پز", u"پختن"},      {u"فروش", u"فروختن"},  {u"شناس", u"شناختن"},
            {u"افت", u"افتادن"},   {u"ایست", u"ایستادن"}, {u"فرست", u"فرستادن"},
            {u"گرد", u"گشتن"},     {u"شکن", u"شکستن"},    {u"بند", u"بستن"},
            {u"جو", u"جستن"},      {u"گریز", u"گریختن"},  {u"ریز", u"ریختن"},
            {u"سوز", u"سوختن"},    {u"آموز", u"آموختن"},  {u"دوز", u"دوختن"},
            {u"کار", u"کاشتن"},    {u"گشا", u"گشودن"},    {u"نما", u"نمودن"},
            {u"فرما", u"فرمودن"},  {u"میر", u"مردن"},     {u"کش", u"کشیدن"},
            {u"پذیر", u"پذیرفتن"}, {u"گزین", u"گزیدن"},   {u"بخش", u"بخشیدن"},
            {u"نه", u"نهادن"},     {u"هست", u"بودن"},     {u"است", u"بودن"},
            {u"شنو", u"شنیدن"},    {u"کوب", u"کوبیدن"},   {u"رس", u"رسیدن"},
        };
        QHash<QString, QString> t;
        for (const auto& p : pairs)
            t.insert(QString::fromUtf16(p[0]), QString::fromUtf16(p[1]));
        return t;
    }();
    return table;
}

class Forms {
public:
    explicit Forms(QString word) : word_(std::move(word)) {}
    void add(const QString& form, const QString& how) {
        if (form.size() < 2 || form == word_ || seen_.contains(form))
            return;
        seen_.insert(form, true);
        out_.push_back({form, how});
    }
    std::vector<PersianForm> take() { return std::move(out_); }

private:
    QString word_;
    QHash<QString, bool> seen_;
    std::vector<PersianForm> out_;
};

// The stem before an ending, with the ZWNJ or blank that may stand between.
QString before(const QString& word, qsizetype endingSize) {
    QString stem = word.left(word.size() - endingSize);
    if (stem.endsWith(QChar(kZwnj)) || stem.endsWith(u' '))
        stem.chop(1);
    return stem;
}

void takeEndings(Forms& out, const QString& word, const QString& how, int depth) {
    for (const QString& e : endings()) {
        if (!word.endsWith(e) || word.size() - e.size() < 2)
            continue;
        const QString stem = before(word, e.size());
        const QString step = how.isEmpty() ? e : e + u'+' + how;
        out.add(stem, step);
        // ستارگان of ستاره, دانشجویان of دانشجو.
        if (e == u"ان" && stem.endsWith(u'گ'))
            out.add(stem.chopped(1) + u'ه', step);
        if (e == u"ان" && stem.endsWith(u'ی'))
            out.add(stem.chopped(1), step);
        if (depth < 2)
            takeEndings(out, stem, step, depth + 1);
    }
}

// A verb: prefix, stem, personal ending; a past stem ends in د or ت.
void takeVerb(Forms& out, const QString& word) {
    static const QStringList prefixes = {QStringLiteral("نمی"), QStringLiteral("می"),
                                         QStringLiteral("ب"), QStringLiteral("ن"), QString()};
    static const QStringList persons = {QStringLiteral("یم"),
                                        QStringLiteral("ید"),
                                        QStringLiteral("ند"),
                                        QStringLiteral("م"),
                                        QStringLiteral("ی"),
                                        QStringLiteral("د"),
                                        QString()};
    for (const QString& p : prefixes) {
        if (!word.startsWith(p))
            continue;
        QString rest = word.mid(p.size());
        if (rest.startsWith(QChar(kZwnj)) || rest.startsWith(u' '))
            rest.remove(0, 1);
        for (const QString& person : persons) {
            if (p.isEmpty() && person.isEmpty())
                continue; // nothing marks it as a verb
            if (!rest.endsWith(person) || rest.size() - person.size() < 1)
                continue;
            const QString stem = rest.left(rest.size() - person.size());
            const QString how = (p.isEmpty() ? QString() : p + u'+') + u'*' +
                                (person.isEmpty() ? QString() : u'+' + person);
            if (stem.endsWith(u'د') || stem.endsWith(u'ت'))
                out.add(stem + u'ن', how);
            if (const auto it = irregularPresentStems().constFind(stem);
                it != irregularPresentStems().constEnd())
                out.add(*it, how);
            else if (!stem.isEmpty())
                out.add(stem + QStringLiteral("یدن"), how);
        }
    }
}

} // namespace

std::vector<PersianForm> persianForms(const QString& word) {
    const QString letters = lettersOf(word);
    Forms out(letters);
    if (letters.size() < 2)
        return {};
    takeEndings(out, letters, QString(), 1);
    takeVerb(out, letters);
    return out.take();
}

} // namespace lexora

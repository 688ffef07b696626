/*
 * Asks which file to import, in which format, into which dictionary and in which way, and hands
 * the answers back as a plain ImportChoice; the import itself is not run here. The widgets hold
 * the state: the constructor fills and connects them, and choice() reads them when called. A path,
 * whether typed or given to setFile(), goes through detectFormat(), which may move the format
 * list. updateState() enables the options that fit the chosen format and dictionary, and options()
 * turns the answers into the importer's flags.
 */
#include "app/import_dialog.h"
#include "app/import_texts.h"

#include "platform/dialogs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace lexora::app {

namespace {

// The dictionaries in the tool bar's order, from the right.
constexpr DictionaryKind kOrder[] = {DictionaryKind::ar2fa, DictionaryKind::fa2ar,
                                     DictionaryKind::Lisan, DictionaryKind::Sihah};

// A kind with no entry in kKindTexts still gets a label, its table name.
QString titleOf(DictionaryKind kind, bool farsi) {
    for (const texts::KindTexts& k : texts::kKindTexts)
        if (k.kind == kind)
            return k.title.of(farsi).toString();
    return tableName(kind);
}

} // namespace

import::ImportOptions ImportChoice::options() const {import::ImportOptions o;
// Add has no flag of its own: it is replace and merge both false. The file, format, kind and
// header are not copied, and have to be read from the ImportChoice itself.
o.replace = way == Way::Replace;
o.merge = way == Way::Merge;
o.sync = sync;
o.force = force;
return o;
} // namespace lexora::app

ImportDialog::ImportDialog(bool farsi, DictionaryKind current, QWidget* parent)
    : QDialog(parent), farsi_(farsi) {
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(texts::kImportTitle.of(farsi).toString());
    setLayoutDirection(Qt::RightToLeft);
    auto text = [farsi](const texts::Pair& p) { return p.of(farsi).toString(); };

    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("ImportFile"));
    // A path reads left to right whatever the interface language.
    file_->setLayoutDirection(Qt::LeftToRight);
    file_->setMinimumWidth(320);
    browse_ = new QPushButton(text(texts::kImportBrowse), this);
    browse_->setObjectName(QStringLiteral("ImportBrowse"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse_);

    format_ = new QComboBox(this);
    format_->setObjectName(QStringLiteral("ImportFormat"));
    // The row number is the format: detectFormat(), updateState() and choice() cast between the
    // index and import::Format, so kImportFormats must keep that enum's order, counted from 0.
    for (const texts::Pair& f : texts::kImportFormats)
        format_->addItem(text(f));
    formatNote_ = new QLabel(text(texts::kImportFormatUnknown), this);
    formatNote_->setObjectName(QStringLiteral("ImportFormatNote"));
    formatNote_->setWordWrap(true);
    formatNote_->hide();

    dictionary_ = new QComboBox(this);
    dictionary_->setObjectName(QStringLiteral("ImportDictionary"));
    for (DictionaryKind k : kOrder) {
        // The kind travels as the item's data, so unlike the formats these rows can change order
        // without changing what choice() returns.
        dictionary_->addItem(titleOf(k, farsi), int(k));
        if (k == current)
            dictionary_->setCurrentIndex(dictionary_->count() - 1);
    }

    auto* way = new QGroupBox(text(texts::kImportWay), this);
    way->setObjectName(QStringLiteral("ImportWay"));
    // Radio buttons under one parent exclude each other, so sharing this group box is what makes
    // the three ways a single choice.
    add_ = new QRadioButton(text(texts::kImportAdd), way);
    add_->setObjectName(QStringLiteral("ImportAdd"));
    add_->setChecked(true);
    merge_ = new QRadioButton(text(texts::kImportMerge), way);
    merge_->setObjectName(QStringLiteral("ImportMerge"));
    replace_ = new QRadioButton(text(texts::kImportReplace), way);
    replace_->setObjectName(QStringLiteral("ImportReplace"));
    auto* ways = new QVBoxLayout(way);
    ways->addWidget(add_);
    ways->addWidget(merge_);
    ways->addWidget(replace_);

    sync_ = new QCheckBox(text(texts::kImportSync), this);
    sync_->setObjectName(QStringLiteral("ImportSync"));
    force_ = new QCheckBox(text(texts::kImportForce), this);
    force_->setObjectName(QStringLiteral("ImportForce"));
    header_ = new QCheckBox(text(texts::kImportHeader), this);
    header_->setObjectName(QStringLiteral("ImportHeader"));

    buttons_ = new QDialogButtonBox(this);
    buttons_->setObjectName(QStringLiteral("ImportButtons"));
    buttons_->addButton(text(texts::kImportButton), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("ImportOk"));
    buttons_->addButton(text(texts::kImportCancel), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("ImportCancel"));

    auto* form = new QFormLayout;
    // The file's label names the box for screen readers, as the form's
    // own labels name the lists.
    auto* fileLabel = new QLabel(text(texts::kImportFile), this);
    fileLabel->setBuddy(file_);
    form->addRow(fileLabel, fileRow);
    form->addRow(text(texts::kImportFormat), format_);
    form->addRow(QString(), formatNote_);
    form->addRow(text(texts::kImportDictionaryLabel), dictionary_);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(way);
    all->addWidget(header_);
    all->addWidget(sync_);
    all->addWidget(force_);
    all->addWidget(buttons_);

    // textEdited fires for the user's typing only, textChanged for setText() too. Detection hangs
    // on the first, so setFile() has to call it itself; the Import button's state hangs on the
    // second and follows both.
    connect(file_, &QLineEdit::textEdited, this, [this] { detectFormat(); });
    connect(file_, &QLineEdit::textChanged, this, [this] { updateState(); });
    connect(format_, &QComboBox::currentIndexChanged, this, [this] {
        formatNote_->hide();
        updateState();
    });
    connect(dictionary_, &QComboBox::currentIndexChanged, this, [this] { updateState(); });
    connect(browse_, &QPushButton::clicked, this, [this] { browse(); });
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The lists were filled before their signals were connected, so no slot ran while later
    // widgets were still unset; this call sets the first state instead.
    updateState();
}

void ImportDialog::setFile(const QString& path) {
    file_->setText(QDir::toNativeSeparators(path));
    detectFormat();
}

// An empty or unrecognised path leaves the format list as it stands, and only the unrecognised one
// shows the note. Selecting the row that is already current emits no signal, so the note's
// visibility is set outright rather than left to the list's handler.
void ImportDialog::detectFormat() {
    const QString path = file_->text().trimmed();
    const std::optional<import::Format> found =
        path.isEmpty() ? std::nullopt : import::detectFormat(path);
    if (found)
        format_->setCurrentIndex(int(*found));
    // Set after the index, whose change hides the note.
    formatNote_->setVisible(!path.isEmpty() && !found);
}

void ImportDialog::updateState() {
    // Only the two bilingual dictionaries have an opposite to keep in step.
    const bool bilingual = kindInfo(DictionaryKind(dictionary_->currentData().toInt())).bilingual;
    sync_->setEnabled(bilingual);
    // Cleared as well as disabled, so moving to a dictionary without an opposite and back leaves
    // sync off. The header box below keeps its tick while disabled.
    if (!bilingual)
        sync_->setChecked(false);
    // Only the plain-text form has a line of column names to skip.
    header_->setEnabled(import::Format(format_->currentIndex()) == import::Format::Tsv);
    // The Import button is found by its role, as no member points to it. A path of nothing but
    // spaces counts as empty.
    for (QAbstractButton* b : buttons_->buttons())
        if (buttons_->buttonRole(b) == QDialogButtonBox::AcceptRole)
            b->setEnabled(!file_->text().trimmed().isEmpty());
}

void ImportDialog::browse() {
    const std::optional<QString> name = platform::Dialogs::openFileName(
        this, texts::kImportFilter.of(farsi_).toString(), file_->text().trimmed());
    // Without a name, the path, format and note stay as they were.
    if (name)
        setFile(*name);
}

ImportChoice ImportDialog::choice() const {
    ImportChoice c;
    // Undoes the native form setFile() shows: on Windows "C:\a.txt" in the box comes back as
    // "C:/a.txt".
    c.file = QDir::fromNativeSeparators(file_->text().trimmed());
    c.format = import::Format(format_->currentIndex());
    c.kind = DictionaryKind(dictionary_->currentData().toInt());
    c.way = replace_->isChecked() ? ImportChoice::Way::Replace
            : merge_->isChecked() ? ImportChoice::Way::Merge
                                  : ImportChoice::Way::Add;
    c.sync = sync_->isEnabled() && sync_->isChecked();
    c.force = force_->isChecked();
    // Ticked under Tsv and then disabled by another format, the box is still checked; testing
    // isEnabled() as well makes the answer false.
    c.header = header_->isEnabled() && header_->isChecked();
    return c;
}

} // namespace lexora::app

#pragma once

#include "dictionary/import/entry_source.h"
#include "dictionary/store/dictionary_kind.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lexora::app {

// What the user asked the import dialog for.
struct ImportChoice {
    enum class Way { Add, Merge, Replace };
    QString file;
    import::Format format = import::Format::Tsv;
    DictionaryKind kind = DictionaryKind::fa2ar;
    Way way = Way::Add;
    bool sync = false;
    bool force = false;
    bool header = false; // a TSV file's first line names its columns

    import::ImportOptions options() const;
};

// The import dialog: the file (typed, browsed for or dropped), its format
// as detectFormat reads it and the user may change, the dictionary, and
// how the entries go in. It only asks; the window runs the import.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    ImportDialog(bool farsi, DictionaryKind current, QWidget* parent = nullptr);

    // Puts a file in the box; its format is detected from it.
    void setFile(const QString& path);
    ImportChoice choice() const;

private:
    void detectFormat();
    void updateState();
    void browse();

    bool farsi_;
    QLineEdit* file_ = nullptr;
    QPushButton* browse_ = nullptr;
    QComboBox* format_ = nullptr;
    QLabel* formatNote_ = nullptr;
    QComboBox* dictionary_ = nullptr;
    QRadioButton* add_ = nullptr;
    QRadioButton* merge_ = nullptr;
    QRadioButton* replace_ = nullptr;
    QCheckBox* sync_ = nullptr;
    QCheckBox* force_ = nullptr;
    QCheckBox* header_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

} // namespace lexora::app

#pragma once

// Controls that show a dataset through a data source. They are views only:
// the dataset owns the cursor and the edit state, and every control reads
// both from it whenever the dataset says something changed.

#include "dictionary/store/data_source.h"
#include "dictionary/store/dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QLabel>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QWidget>

namespace lexora::platform {

// The question asked before a row is deleted from the grid or the navigator.
inline constexpr char16_t kDeleteRecordQuestion[] = u"Delete record?";

// The row indicator's mark for the current row: browsing, editing, inserting.
QString indicatorMark(const lexora::Dataset& dataset);

// Writes a control's text into a field of the row being edited, as the
// user's typing: the field's name becomes the dataset's column here, so the
// dictionary core itself only ever writes typed values.
void writeField(lexora::Dataset& dataset, const QString& field, const QString& text);

// The rows of a dataset as a table model, one column per chosen field.
// It holds no cursor and no copy of the rows; it only turns the dataset's
// signals into the model signals views expect.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject* parent = nullptr);

    void setDataSource(lexora::DataSource* source);
    lexora::DataSource* dataSource() const { return source_; }
    // The dataset behind the data source, or nullptr.
    lexora::Dataset* dataset() const;

    void setFields(const QStringList& fields);
    const QStringList& fields() const { return fields_; }
    void setFieldTitle(int column, const QString& title, const QColor& color = {});

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes through the dataset: starts an edit of the current row when
    // none is under way and sets the field. Any other row is refused.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void setEditable(bool editable);
    bool isEditable() const { return editable_; }
    // True while the dataset is adding, removing or resetting rows: views
    // then move their current index by themselves, which is no user's move.
    bool isChanging() const { return changing_ > 0; }

signals:
    // The dataset's cursor moved (or the dataset was reset); -1 for no row.
    void currentRowChanged(int row);
    // A locate found this row: a list shows it in its middle.
    void rowLocated(int row);
    void datasetStateChanged();

private:
    void connectDataset();
    void disconnectDataset();

    QPointer<lexora::DataSource> source_;
    QPointer<lexora::Dataset> dataset_;
    QList<QMetaObject::Connection> connections_;
    QStringList fields_;
    QList<int> columns_; // lexora::Column of each field, -1 for an unknown name
    QStringList titles_;
    QList<QColor> titleColors_;
    bool editable_ = false;
    int changing_ = 0;
};

// The headword list: one column on a field, a row indicator, and the
// dataset's cursor as its current row. A click or a key that moves the view
// moves the dataset; the dataset's moves move the view. Keys while editable:
// Delete (with or without Ctrl) deletes the row, asking first under
// dgConfirmDelete; Insert starts a row; Escape cancels the row's edit; Down
// below the last row starts a new one.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    enum Option {
        dgEditing = 0x01,
        dgIndicator = 0x02,
        dgColumnResize = 0x04,
        dgTabs = 0x08,
        dgRowSelect = 0x10,
        dgConfirmDelete = 0x20,
        // An untouched new row goes when the cursor leaves it; the dataset
        // does that on every move, so the grid only keeps the flag.
        dgCancelOnExit = 0x40,
    };
    Q_DECLARE_FLAGS(Options, Option)

    explicit DBGrid(QWidget* parent = nullptr);

    void setDataSource(lexora::DataSource* source);
    lexora::DataSource* dataSource() const { return model_->dataSource(); }
    DatasetModel* datasetModel() const { return model_; }

    void setColumnField(const QString& field);
    QString columnField() const;
    // The column's title and its colour; the grid shows no title row, so
    // this only matters if one is switched on.
    void setColumnTitle(const QString& text, const QColor& color);
    QString columnTitle() const { return title_; }
    QColor columnTitleColor() const { return titleColor_; }
    // The colour of the row indicator.
    void setFixedColor(const QColor& color);
    QColor fixedColor() const { return fixedColor_; }

    // Options are kept as given; dgRowSelect turns in-cell editing off
    // while it is set, whether or not dgEditing is among them.
    void setOptions(Options options);
    Options options() const { return options_; }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    // Whether a cell editor is open.
    bool isEditorOpen() const { return state() == QAbstractItemView::EditingState; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void changeEvent(QEvent* event) override;

private:
    void followCursor(int row);
    void showLocated(int row);
    void applyOptions();
    void deleteCurrentRow();
    friend class CellDelegate;
    void editorOpened(const QModelIndex& index);
    void editorTyped(const QPersistentModelIndex& index, const QString& text);

    DatasetModel* model_;
    Options options_ = {};
    bool readOnly_ = false;
    QString title_;
    QColor titleColor_;
    QColor fixedColor_;
    bool following_ = false; // the view is being moved to the cursor
    // The open cell editor: the value it started from, and whether its
    // typing began the dataset's edit (Escape then drops that edit).
    QString editorOriginal_;
    bool editorWrote_ = false;
    bool editorStartedEdit_ = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DBGrid::Options)

// A row of buttons that move and edit the dataset.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button {
        nbFirst,
        nbPrior,
        nbNext,
        nbLast,
        nbInsert,
        nbDelete,
        nbEdit,
        nbPost,
        nbCancel,
        nbRefresh
    };
    Q_ENUM(Button)

    explicit DBNavigator(QWidget* parent = nullptr);

    void setDataSource(lexora::DataSource* source);
    lexora::DataSource* dataSource() const { return source_; }
    void setVisibleButtons(const QList<Button>& buttons);
    QList<Button> visibleButtons() const { return visible_; }
    // Buttons are named "nbFirst" ... "nbRefresh" for tests and findChild.
    QToolButton* button(Button b) const { return buttons_[b]; }
    // Runs what the button does; errors propagate to the caller.
    void click(Button b);

    // Sets each button's enabled state from the dataset's.
    void updateButtons();

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateIcons();

    QToolButton* buttons_[nbRefresh + 1] = {};
    QList<Button> visible_;
    QPointer<lexora::DataSource> source_;
    QList<QMetaObject::Connection> connections_;
};

// A label showing one field of the current row.
class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);

    void setDataSource(lexora::DataSource* source);
    lexora::DataSource* dataSource() const { return source_; }
    void setDataField(const QString& field);
    const QString& dataField() const { return field_; }
    // Reads the field again from the dataset.
    void refresh();

private:
    QPointer<lexora::DataSource> source_;
    QList<QMetaObject::Connection> connections_;
    QString field_;
};

// A memo showing and editing one field of the current row. Typing starts an
// edit of the dataset and writes the text into the field; a move of the
// dataset then posts it.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

    void setDataSource(lexora::DataSource* source);
    lexora::DataSource* dataSource() const { return source_; }
    void setDataField(const QString& field);
    const QString& dataField() const { return field_; }
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void userEdited();
    void applyReadingOrder();

    QPointer<lexora::DataSource> source_;
    QList<QMetaObject::Connection> connections_;
    QString field_;
    QString shownText_;    // the field's value the memo last showed or wrote
    bool loading_ = false; // the text is being set from the dataset
    bool writing_ = false; // the memo is writing into the dataset
};

} // namespace lexora::platform

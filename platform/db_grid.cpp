#include "platform/data_controls.h"

#include "platform/dialogs.h"
#include "platform/errors.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPolygonF>
#include <QStyledItemDelegate>
#include <QTimer>

namespace lexora::platform {

namespace {

// The row indicator: a narrow column at the row's start that marks the
// dataset's current row with its state (triangle, I-beam or star), painted
// in the grid's fixed colour. It reads the mark from the model, so it shows
// the dataset's cursor, never one of its own.
class IndicatorHeader : public QHeaderView {
public:
    IndicatorHeader(DBGrid* grid) : QHeaderView(Qt::Vertical, grid), grid_(grid) {
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(false);
        setHighlightSections(false);
    }

    // Only the width counts for a row header. The base's hint measures the
    // sections' texts in bold, which here meant loading a bold face for a
    // column that shows no text but the insert row's star.
    QSize sizeHint() const override {
        return QSize(fontMetrics().height() * 3 / 4 + 4, defaultSectionSize());
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override {
        const QColor fill =
            grid_->fixedColor().isValid() ? grid_->fixedColor() : palette().color(QPalette::Button);
        p->fillRect(rect, fill);
        p->setPen(fill.darker(130));
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        const QString mark =
            model() ? model()->headerData(logicalIndex, Qt::Vertical).toString() : QString();
        if (mark.isEmpty())
            return;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::black);
        p->setBrush(Qt::black);
        const QPointF c = QRectF(rect).center();
        const qreal h = qMin(rect.height(), rect.width()) * 0.3;
        if (mark == u"I") {
            p->drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
            p->drawLine(QPointF(c.x() - h / 2, c.y() - h), QPointF(c.x() + h / 2, c.y() - h));
            p->drawLine(QPointF(c.x() - h / 2, c.y() + h), QPointF(c.x() + h / 2, c.y() + h));
        } else if (mark == u"*") {
            p->drawText(rect, Qt::AlignCenter, mark);
        } else {
            // The triangle points at the cell, which lies on the far side of
            // the indicator in either reading direction.
            const qreal dir = isRightToLeft() ? -1 : 1;
            QPolygonF t;
            t << QPointF(c.x() - dir * h / 2, c.y() - h) << QPointF(c.x() + dir * h / 2, c.y())
              << QPointF(c.x() - dir * h / 2, c.y() + h);
            p->drawPolygon(t);
        }
        p->restore();
    }

private:
    DBGrid* grid_;
};

} // namespace

// Cell editors write each change into the dataset as it is typed, as the
// memo does: the row is then being edited from the first key, the navigator
// can post it, and a move of the cursor posts it with what was typed.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(DBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            grid_->editorOpened(index);
            const QPersistentModelIndex at(index);
            DBGrid* grid = grid_;
            QObject::connect(line, &QLineEdit::textEdited, line,
                             [grid, at](const QString& text) { grid->editorTyped(at, text); });
        }
        return editor;
    }

private:
    DBGrid* grid_;
};

namespace {

bool isEditing(const lexora::Dataset* d) {
    return d && (d->state() == lexora::Dataset::State::Edit ||
                 d->state() == lexora::Dataset::State::Insert);
}

} // namespace

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DatasetModel(this)) {
    setVerticalHeader(new IndicatorHeader(this));
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(false);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Pixel scrolling lets a located row sit in the very middle.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every row the same height: the view then never measures rows, which
    // keeps a list of hundreds of thousands of entries as quick as a short one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

    connect(model_, &DatasetModel::currentRowChanged, this, &DBGrid::followCursor);
    connect(model_, &DatasetModel::rowLocated, this, &DBGrid::showLocated);
    connect(model_, &DatasetModel::datasetStateChanged, this,
            [this] { verticalHeader()->viewport()->update(); });
    setOptions(dgEditing | dgIndicator | dgColumnResize | dgTabs | dgConfirmDelete |
               dgCancelOnExit);
}

void DBGrid::setDataSource(lexora::DataSource* source) {
    model_->setDataSource(source);
}

void DBGrid::setColumnField(const QString& field) {
    const int width = model_->columnCount() > 0 ? columnWidth(0) : -1;
    model_->setFields({field});
    model_->setFieldTitle(0, title_, titleColor_);
    if (width > 0)
        setColumnWidth(0, width);
}

QString DBGrid::columnField() const {
    return model_->fields().value(0);
}

void DBGrid::setColumnTitle(const QString& text, const QColor& color) {
    title_ = text;
    titleColor_ = color;
    model_->setFieldTitle(0, text, color);
}

void DBGrid::setFixedColor(const QColor& color) {
    fixedColor_ = color;
    verticalHeader()->viewport()->update();
}

void DBGrid::setOptions(Options options) {
    options_ = options;
    applyOptions();
}

void DBGrid::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    applyOptions();
}

void DBGrid::applyOptions() {
    // Whole-row selection is a browsing mode: it turns in-cell editing off.
    const bool editable = !readOnly_ && (options_ & dgEditing) && !(options_ & dgRowSelect);
    if (!editable && state() == QAbstractItemView::EditingState) {
        if (QWidget* editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
    model_->setEditable(editable);
    setEditTriggers(editable
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
    setSelectionBehavior((options_ & dgRowSelect) ? QAbstractItemView::SelectRows
                                                  : QAbstractItemView::SelectItems);
    verticalHeader()->setVisible(options_ & dgIndicator);
    setTabKeyNavigation(options_ & dgTabs);
    horizontalHeader()->setSectionResizeMode((options_ & dgColumnResize) ? QHeaderView::Interactive
                                                                         : QHeaderView::Fixed);
    followCursor(model_->dataset() && model_->dataset()->active() ? model_->dataset()->currentPos()
                                                                  : -1);
}

void DBGrid::followCursor(int row) {
    following_ = true;
    if (row >= 0 && row < model_->rowCount() && model_->columnCount() > 0) {
        const QModelIndex target =
            model_->index(row, currentIndex().isValid() ? currentIndex().column() : 0);
        if (currentIndex() != target || !selectionModel()->isSelected(target))
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                          ((options_ & dgRowSelect)
                                                               ? QItemSelectionModel::Rows
                                                               : QItemSelectionModel::NoUpdate));
    } else {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    }
    following_ = false;
    verticalHeader()->viewport()->update();
}

void DBGrid::showLocated(int row) {
    if (row >= 0 && row < model_->rowCount() && model_->columnCount() > 0)
        scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtCenter);
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    lexora::Dataset* d = model_->dataset();
    // Rows moving under the view also move its current index (the row it
    // was on went away); the dataset then says where its cursor is, and the
    // view follows. Only a move the user made moves the cursor.
    if (following_ || model_->isChanging() || !current.isValid() || !d || !d->active() ||
        current.row() == d->currentPos())
        return;
    // The user moved the view: the dataset follows (completing a pending
    // edit first, which may move rows; the dataset still finds the row).
    try {
        d->moveTo(current.row());
    } catch (...) {
        showCurrentException(this);
    }
    // Whatever happened, the view shows the dataset's cursor again.
    QTimer::singleShot(0, this, [this] {
        lexora::Dataset* ds = model_->dataset();
        followCursor(ds && ds->active() ? ds->currentPos() : -1);
    });
}

bool DBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!model_->isEditable())
        return false;
    return QTableView::edit(index, trigger, event);
}

void DBGrid::commitData(QWidget* editor) {
    try {
        QTableView::commitData(editor);
    } catch (...) {
        showCurrentException(this);
    }
}

void DBGrid::editorOpened(const QModelIndex& index) {
    editorOriginal_ = index.data(Qt::EditRole).toString();
    editorWrote_ = false;
    editorStartedEdit_ = false;
}

void DBGrid::editorTyped(const QPersistentModelIndex& index, const QString& text) {
    lexora::Dataset* d = model_->dataset();
    if (!index.isValid() || !d || !d->active())
        return;
    try {
        const bool browsing = d->state() == lexora::Dataset::State::Browse;
        if (model_->setData(index, text) && !editorWrote_) {
            editorWrote_ = true;
            editorStartedEdit_ = browsing && d->state() != lexora::Dataset::State::Browse;
        }
    } catch (...) {
        showCurrentException(this);
    }
}

void DBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Escape in the editor takes back what it typed: the whole edit when
    // its typing began it, else just the field.
    lexora::Dataset* d = model_->dataset();
    if (hint == QAbstractItemDelegate::RevertModelCache && editorWrote_ && d && d->active() &&
        isEditing(d)) {
        try {
            if (editorStartedEdit_)
                d->cancel();
            else
                writeField(*d, columnField(), editorOriginal_);
        } catch (...) {
            showCurrentException(this);
        }
    }
    editorWrote_ = false;
    editorStartedEdit_ = false;
    QTableView::closeEditor(editor, hint);
}

void DBGrid::deleteCurrentRow() {
    lexora::Dataset* d = model_->dataset();
    if (!d || !d->active() || d->displayCount() == 0)
        return;
    if (options_ & dgConfirmDelete) {
        const auto answer = Dialogs::question(this, QString::fromUtf16(kDeleteRecordQuestion),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes && answer != QMessageBox::Ok)
            return;
    }
    d->deleteCurrent();
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
    lexora::Dataset* d = model_->dataset();
    const bool writable = !readOnly_ && d && d->active();
    try {
        switch (event->key()) {
        case Qt::Key_Delete:
            if (writable && !(options_ & dgRowSelect) && (options_ & dgEditing)) {
                deleteCurrentRow();
                return;
            }
            break;
        case Qt::Key_Insert:
            if (writable && (options_ & dgEditing) && !(options_ & dgRowSelect)) {
                d->insert();
                return;
            }
            break;
        case Qt::Key_Down:
            // Below the last row a new one begins, unless the last row is
            // already a new one nobody has typed into.
            if (writable && model_->isEditable() && event->modifiers() == Qt::NoModifier &&
                d->currentPos() == d->displayCount() - 1) {
                if (!(d->state() == lexora::Dataset::State::Insert && !d->modified()))
                    d->append();
                return;
            }
            break;
        case Qt::Key_Escape:
            if (writable && isEditing(d)) {
                d->cancel();
                return;
            }
            break;
        default:
            break;
        }
        QTableView::keyPressEvent(event);
    } catch (...) {
        showCurrentException(this);
    }
}

void DBGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

} // namespace lexora::platform

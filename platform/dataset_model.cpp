/*
 * Presents a dataset to Qt views as a flat table, asking the dataset for counts and cell text on
 * each call. A data source supplies the dataset, whose signals are then translated into the
 * begin/end calls and change signals a view needs. Field names are resolved to column numbers when
 * the fields are set, and painting uses those numbers. Edits take the reverse path: a cell's text
 * goes into the dataset's current row, and views learn of it through the dataset's own signals.
 */
#include "platform/data_controls.h"

#include "dictionary/lexora_error.h"
#include "dictionary/store/row.h"

namespace lexora::platform {

// An inactive dataset leaves the switch and gets an empty string, so no row is marked.
QString indicatorMark(const lexora::Dataset& dataset) {
    switch (dataset.state()) {
    case lexora::Dataset::State::Edit:
        return QStringLiteral("I");
    case lexora::Dataset::State::Insert:
        return QStringLiteral("*");
    case lexora::Dataset::State::Browse:
        return QStringLiteral("\u25B6"); // a right-pointing triangle
    case lexora::Dataset::State::Inactive:
        break;
    }
    return {};
}

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

lexora::Dataset* DatasetModel::dataset() const {
    return dataset_.data();
}

void DatasetModel::setDataSource(lexora::DataSource* source) {
    // The same source is bound again if it now has a different dataset. The model listens to the
    // dataset and not to the source, so such a swap takes effect only through another call here.
    if (source == source_ && (!source || source->dataset() == dataset_))
        return;
    beginResetModel();
    disconnectDataset();
    source_ = source;
    dataset_ = source ? source->dataset() : nullptr;
    connectDataset();
    endResetModel();
    emit datasetStateChanged();
    // A model reset makes views drop their current index, so the cursor is announced again once
    // the reset is over.
    emit currentRowChanged(dataset_ && dataset_->active() ? dataset_->currentPos() : -1);
}

// changing_ goes up before each begin call and down after the matching end call. Removing row 3
// takes it from 0 to 1, then runs beginRemoveRows and endRemoveRows for row 3, then returns it to
// 0. Current-index moves a view makes in between therefore find isChanging() true.
void DatasetModel::connectDataset() {
    lexora::Dataset* d = dataset_;
    if (!d)
        return;
    // The dataset raises its "about to" signals before it changes and the
    // others after, so the counts the views see always match its own.
    connections_ = {
        connect(d, &lexora::Dataset::aboutToReset, this,
                [this] { ++changing_, beginResetModel(); }),
        connect(d, &lexora::Dataset::resetDone, this, [this] { endResetModel(), --changing_; }),
        connect(d, &lexora::Dataset::rowAboutToBeInserted, this,
                [this](int pos) { ++changing_, beginInsertRows({}, pos, pos); }),
        connect(d, &lexora::Dataset::rowInserted, this, [this] { endInsertRows(), --changing_; }),
        connect(d, &lexora::Dataset::rowAboutToBeRemoved, this,
                [this](int pos) { ++changing_, beginRemoveRows({}, pos, pos); }),
        connect(d, &lexora::Dataset::rowRemoved, this, [this] { endRemoveRows(), --changing_; }),
        connect(d, &lexora::Dataset::rowChanged, this,
                [this](int pos) {
                    // With no fields the last column would be -1 and the index invalid, so nothing
                    // is emitted.
                    if (pos >= 0 && pos < rowCount() && !fields_.isEmpty())
                        emit dataChanged(index(pos, 0), index(pos, columnCount() - 1));
                }),
        connect(d, &lexora::Dataset::currentChanged, this, &DatasetModel::currentRowChanged),
        connect(d, &lexora::Dataset::located, this, &DatasetModel::rowLocated),
        connect(d, &lexora::Dataset::stateChanged, this, &DatasetModel::datasetStateChanged),
        connect(d, &QObject::destroyed, this,
                [this] {
                    // The connections end with the sender, so their handles are just dropped.
                    // Views are reset to an empty table and told there is no current row.
                    beginResetModel();
                    dataset_.clear();
                    connections_.clear();
                    endResetModel();
                    emit currentRowChanged(-1);
                }),
    };
}

void DatasetModel::disconnectDataset() {
    for (const auto& c : std::as_const(connections_))
        disconnect(c);
    connections_.clear();
}

void DatasetModel::setFields(const QStringList& fields) {
    beginResetModel();
    fields_ = fields;
    columns_.clear();
    for (const QString& f : fields) {
        lexora::Column c;
        // An unknown name still takes a place, as -1, which keeps columns_ in step with fields_. c
        // is read only when the lookup succeeded.
        columns_.append(lexora::columnFromName(f, &c) ? int(c) : -1);
    }
    // Titles and colours stay with their position, not their field name: a new field in column 0
    // inherits the title set there before. Added columns start with an empty title.
    titles_.resize(fields.size());
    titleColors_.resize(fields.size());
    endResetModel();
    emit currentRowChanged(dataset_ && dataset_->active() ? dataset_->currentPos() : -1);
}

void DatasetModel::setFieldTitle(int column, const QString& title, const QColor& color) {
    if (column < 0 || column >= fields_.size())
        return;
    titles_[column] = title;
    titleColors_[column] = color;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetModel::setEditable(bool editable) {
    if (editable == editable_)
        return;
    editable_ = editable;
    // Qt has no signal for changed item flags, so dataChanged over the whole table, with an empty
    // role list meaning any role, makes views look again.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {});
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !dataset_ || !dataset_->active())
        return 0;
    return dataset_->displayCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fields_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Painting asks for every visible cell, so the field's column is looked
    // up once, when the fields are set.
    const int c = columns_[index.column()];
    // The test for -1 comes first, so an unknown field is never cast to a Column.
    if (c < 0 || !dataset_->hasColumn(lexora::Column(c)))
        return {};
    try {
        return dataset_->textAt(index.row(), lexora::Column(c));
    } catch (const lexora::Error&) {
        // A definition the file would not give: painting cannot show an
        // error box, and the entry panel says why when the row is current.
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= fields_.size())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            // A column without a title shows its field name.
            return titles_[section].isEmpty() ? fields_[section] : titles_[section];
        case Qt::BackgroundRole:
            return titleColors_[section].isValid() ? QVariant(titleColors_[section]) : QVariant();
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        default:
            return {};
        }
    }
    if (role == Qt::DisplayRole && dataset_ && dataset_->active() &&
        section == dataset_->currentPos())
        return indicatorMark(*dataset_);
    // Other rows get an empty string; the base class would number them.
    return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (editable_)
        f |= Qt::ItemIsEditable;
    return f;
}

// Starts no edit itself; setData calls edit() first.
void writeField(lexora::Dataset& dataset, const QString& field, const QString& text) {
    dataset.setColumnText(dataset.column(field), text);
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !editable_ || !index.isValid() || !dataset_ ||
        !dataset_->active() || index.row() >= rowCount() || index.column() >= columnCount())
        return false;
    lexora::Dataset& d = *dataset_;
    const QString& field = fields_[index.column()];
    // Only the current row can be edited. An editor that commits after the
    // cursor has left its row (the navigator moved it) has written its text
    // already, while it was typed; it must not drag the cursor back.
    if (index.row() != d.currentPos())
        return false;
    // The comparison applies only while browsing. Once an edit or insert is under way the text is
    // written even if equal. Errors from the dataset are not caught here and reach the caller.
    const QString text = value.toString();
    // An unchanged cell is no edit: leaving it must not post a row.
    if (d.state() == lexora::Dataset::State::Browse && d.text(field) == text)
        return true;
    d.edit();
    writeField(d, field, text);
    return true;
}

} // namespace lexora::platform

#include "platform/data_controls.h"

#include "platform/errors.h"

#include <QEvent>
#include <QTextDocument>
#include <QTextOption>

namespace lexora::platform {

namespace {

// The field's text in the current row, or empty when there is none to show.
QString currentText(const lexora::DataSource* source, const QString& field) {
    const lexora::Dataset* d = source ? source->dataset() : nullptr;
    if (!d || !d->active() || field.isEmpty() || !d->hasColumn(field) || d->currentPos() < 0)
        return {};
    return d->text(field);
}

template <class Control>
QList<QMetaObject::Connection> follow(Control* control, lexora::DataSource* source) {
    lexora::Dataset* d = source ? source->dataset() : nullptr;
    if (!d)
        return {};
    auto refresh = [control] { control->refresh(); };
    return {
        QObject::connect(d, &lexora::Dataset::currentChanged, control, refresh),
        QObject::connect(d, &lexora::Dataset::rowChanged, control,
                         [control, d](int pos) {
                             if (pos == d->currentPos())
                                 control->refresh();
                         }),
        QObject::connect(d, &lexora::Dataset::stateChanged, control, refresh),
        QObject::connect(d, &lexora::Dataset::resetDone, control, refresh),
    };
}

void disconnectAll(QList<QMetaObject::Connection>& connections) {
    for (const auto& c : std::as_const(connections))
        QObject::disconnect(c);
    connections.clear();
}

} // namespace

// ---- DBText -----------------------------------------------------------------

DBText::DBText(QWidget* parent) : QLabel(parent) {
    // Entries are plain text: a headword that looks like markup is shown as typed.
    setTextFormat(Qt::PlainText);
}

void DBText::setDataSource(lexora::DataSource* source) {
    disconnectAll(connections_);
    source_ = source;
    connections_ = follow(this, source);
    refresh();
}

void DBText::setDataField(const QString& field) {
    field_ = field;
    refresh();
}

void DBText::refresh() {
    setText(currentText(source_, field_));
}

// ---- DBMemo -----------------------------------------------------------------

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::userEdited);
    applyReadingOrder();
}

// A plain-text edit lays its lines out from the left whatever the widget's
// direction, so a right-to-left memo says so to its document: every
// paragraph reads right to left and stands at the right edge, as in the
// rest of a right-to-left window.
void DBMemo::applyReadingOrder() {
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(layoutDirection());
    option.setAlignment(layoutDirection() == Qt::RightToLeft ? Qt::AlignRight | Qt::AlignAbsolute
                                                             : Qt::AlignLeft | Qt::AlignAbsolute);
    document()->setDefaultTextOption(option);
}

void DBMemo::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        applyReadingOrder();
}

void DBMemo::setDataSource(lexora::DataSource* source) {
    disconnectAll(connections_);
    source_ = source;
    connections_ = follow(this, source);
    refresh();
}

void DBMemo::setDataField(const QString& field) {
    field_ = field;
    refresh();
}

void DBMemo::refresh() {
    if (writing_)
        return;
    const QString text = currentText(source_, field_);
    if (text == shownText_ &&
        toPlainText() == QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
        return;
    loading_ = true;
    shownText_ = text;
    setPlainText(text);
    loading_ = false;
}

void DBMemo::userEdited() {
    if (loading_ || isReadOnly())
        return;
    lexora::Dataset* d = source_ ? source_->dataset() : nullptr;
    if (!d || field_.isEmpty())
        return;
    writing_ = true;
    try {
        QString text = toPlainText().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Entries that came with Windows line ends keep them.
        if (shownText_.contains(QStringLiteral("\r\n")))
            text.replace(u'\n', QStringLiteral("\r\n"));
        d->edit();
        writeField(*d, field_, text);
        shownText_ = text;
        writing_ = false;
    } catch (...) {
        writing_ = false;
        showCurrentException(this);
        // The memo shows what the dataset holds, not text that went nowhere.
        shownText_.clear();
        refresh();
    }
}

} // namespace lexora::platform

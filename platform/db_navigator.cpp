/*
 * Builds a row of tool buttons that move through and edit a dataset, and greys out those that do
 * not fit its present state. A click goes through click() to the dataset, whose signals come back
 * to updateButtons(); click() itself never touches the enabled states, so a change made elsewhere,
 * such as in a grid, shows here just the same. setDataSource() makes that link, and until it has
 * been given a source with a dataset a click does nothing.
 */
#include "platform/data_controls.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/images.h"

#include <QEvent>
#include <QHBoxLayout>

namespace lexora::platform {

namespace {

// One row of kButtons, which is indexed by the button id: the rows must stay in the order nbFirst
// to nbRefresh, or a button gets the name and hints of another.
struct ButtonText {
    const char* name;
    const char16_t* hint; // short part | long part, as the status bar shows it
};

// Hints are in English, like the rest of the platform's own texts.
constexpr ButtonText kButtons[] = {
    {"nbFirst", u"First|Go to the first entry"},
    {"nbPrior", u"Prior|Go to the previous entry"},
    {"nbNext", u"Next|Go to the next entry"},
    {"nbLast", u"Last|Go to the last entry"},
    {"nbInsert", u"Insert|Start a new entry here"},
    {"nbDelete", u"Delete|Delete this entry"},
    {"nbEdit", u"Edit|Edit this entry"},
    {"nbPost", u"Post|Save the changes to this entry"},
    {"nbCancel", u"Cancel|Drop the changes to this entry"},
    {"nbRefresh", u"Refresh|Show the entries again"},
};

QString shortHint(const char16_t* hint) {
    return QString::fromUtf16(hint).section(u'|', 0, 0);
}
// Everything after the first bar: "Last|Go to the last entry" gives "Go to the last entry". A hint
// without a bar is returned whole, since section() would find no second part and give an empty
// string.
QString longHint(const char16_t* hint) {
    const QString h = QString::fromUtf16(hint);
    return h.contains(u'|') ? h.section(u'|', 1) : h;
}

} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = nbFirst; i <= nbRefresh; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(kButtons[i].name));
        b->setToolTip(shortHint(kButtons[i].hint));
        b->setStatusTip(longHint(kButtons[i].hint));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setAutoRaise(false);
        // Without focus of their own, the buttons leave the keyboard where it was when they are
        // clicked.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        buttons_[i] = b;
        const Button which = Button(i);
        connect(b, &QToolButton::clicked, this, guarded(this, [this, which] { click(which); }));
    }
    // Both calls go through the whole of buttons_, so they must come after the loop that fills it.
    updateIcons();
    setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost,
                       nbCancel, nbRefresh});
}

void DBNavigator::updateIcons() {
    for (int i = nbFirst; i <= nbRefresh; ++i)
        buttons_[i]->setIcon(navigatorIcon(i, layoutDirection()));
}

void DBNavigator::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        updateIcons();
}

void DBNavigator::setDataSource(lexora::DataSource* source) {
    // Drop the links to the former dataset first, or its signals would go on refreshing buttons
    // that now stand for another one.
    for (const auto& c : std::as_const(connections_))
        disconnect(c);
    connections_.clear();
    source_ = source;
    if (lexora::Dataset* d = source ? source->dataset() : nullptr) {
        auto update = [this] { updateButtons(); };
        connections_ = {
            connect(d, &lexora::Dataset::stateChanged, this, update),
            connect(d, &lexora::Dataset::currentChanged, this, update),
            connect(d, &lexora::Dataset::rowInserted, this, update),
            connect(d, &lexora::Dataset::rowRemoved, this, update),
            connect(d, &lexora::Dataset::resetDone, this, update),
        };
    }
    // Needed for a null source too: no signal will come, and this call is what disables the
    // buttons.
    updateButtons();
}

// The argument's order and duplicates do not matter: {nbNext, nbFirst, nbNext} leaves nbFirst and
// nbNext in visible_, in id order.
void DBNavigator::setVisibleButtons(const QList<Button>& buttons) {
    visible_.clear();
    for (int i = nbFirst; i <= nbRefresh; ++i) {
        const bool shown = buttons.contains(Button(i));
        buttons_[i]->setVisible(shown);
        if (shown)
            visible_.append(Button(i));
    }
}

void DBNavigator::updateButtons() {
    lexora::Dataset* d = source_ ? source_->dataset() : nullptr;
    // Each later test of d starts with active or a value derived from it, so a null or closed
    // dataset is not asked for its position.
    const bool active = d && d->active();
    const bool editing = active && (d->state() == lexora::Dataset::State::Edit ||
                                    d->state() == lexora::Dataset::State::Insert);
    const bool empty = !active || d->displayCount() == 0;
    buttons_[nbFirst]->setEnabled(active && !d->isFirst());
    buttons_[nbPrior]->setEnabled(active && !d->isFirst());
    buttons_[nbNext]->setEnabled(active && !d->isLast());
    buttons_[nbLast]->setEnabled(active && !d->isLast());
    buttons_[nbInsert]->setEnabled(active);
    // An open dataset with no rows, while browsing, has Delete off but Insert and Edit on.
    buttons_[nbDelete]->setEnabled(active && !editing && !empty);
    buttons_[nbEdit]->setEnabled(active && !editing);
    buttons_[nbPost]->setEnabled(editing);
    buttons_[nbCancel]->setEnabled(editing);
    // The tables are read once at start: there is nothing newer to fetch.
    buttons_[nbRefresh]->setEnabled(false);
}

void DBNavigator::click(Button b) {
    lexora::Dataset* d = source_ ? source_->dataset() : nullptr;
    if (!d)
        return;
    switch (b) {
    case nbFirst:
        d->first();
        break;
    case nbPrior:
        d->prior();
        break;
    case nbNext:
        d->next();
        break;
    case nbLast:
        d->last();
        break;
    case nbInsert:
        d->insert();
        break;
    case nbDelete: {
        const auto answer = Dialogs::question(this, QString::fromUtf16(kDeleteRecordQuestion),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // The box offers Yes and No, but a queued test answer can be any button, so Ok counts as
        // consent as well. Cancel, which a closed box gives, deletes nothing.
        if (answer == QMessageBox::Yes || answer == QMessageBox::Ok)
            d->deleteCurrent();
        break;
    }
    case nbEdit:
        d->edit();
        break;
    case nbPost:
        d->post();
        break;
    case nbCancel:
        d->cancel();
        break;
    case nbRefresh:
        break;
    }
}

} // namespace lexora::platform

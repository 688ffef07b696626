// The window's controls: nesting, sizes, colours and fonts.

#include "app/main_form.h"
#include "app/splitter_handle.h"
#include "app/status_panel.h"
#include "app/texts.h"

#include "platform/colors.h"
#include "platform/data_controls.h"
#include "platform/images.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

// The resources of a static library are registered by name, outside any
// namespace.
static void registerWindowIcon() {
    // The linker may leave out a static library's resource object that nothing refers to. This
    // reference keeps it in, so that paths under :/lexora can be found.
    Q_INIT_RESOURCE(window_icon);
}

namespace lexora::app {

using platform::vclColor;

namespace {

// The installed theme's icon of the program; the same picture, built in,
// where no theme has it (a run from the build tree).
QIcon programIcon() {
    // The built-in icon below is an argument, so it is constructed on each call whether or not a
    // theme has the icon. Its resource must therefore be registered first.
    registerWindowIcon();
    return QIcon::fromTheme(QStringLiteral("org.example.Lexora"),
                            QIcon(QStringLiteral(":/lexora/lexora.png")));
}

QFrame* panel(QWidget* parent, const char* name, QFrame::Shape shape = QFrame::NoFrame,
              QFrame::Shadow shadow = QFrame::Plain) {
    // The parent owns the frame and deletes it, so callers may drop the pointer, as buildLayout
    // does with its local panels.
    auto* p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    p->setFrameShape(shape);
    p->setFrameShadow(shadow);
    return p;
}

QBoxLayout* rowLayout(QWidget* on, int margin = 0) {
    auto* l = new QHBoxLayout(on);
    // Replaces the style's own margins and spacing, which would not fit the fixed heights used
    // below. A caller that needs uneven margins sets them again on the returned layout.
    l->setContentsMargins(margin, margin, margin, margin);
    l->setSpacing(0);
    return l;
}

QBoxLayout* columnLayout(QWidget* on) {
    auto* l = new QVBoxLayout(on);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return l;
}

// The layout's Arabic-script font at a character height in layout pixels.
QFont tahoma(int pixelHeight) {
    QFont f(QStringLiteral("Tahoma"));
    // Qt refuses a pixel size of zero or less, so a height that scales down to nothing is held at
    // one pixel.
    f.setPixelSize(qMax(1, pixelHeight));
    return f;
}

// Line edits and text boxes lay their text out the moment they are made, in
// the application's font, before they take their parent's. Made under the
// desktop's font, each start loaded that face and its fallbacks for layouts
// nobody sees; made under the window's font, they load only what it shows.
class MadeUnderFont {
public:
    // The application's font is copied in the initialiser, before the body replaces it; the
    // destructor gives it back on every way out of the scope.
    explicit MadeUnderFont(const QFont& font) : desktop_(QApplication::font()) {
        QApplication::setFont(font);
    }
    ~MadeUnderFont() { QApplication::setFont(desktop_); }
    // A copy would put the desktop's font back a second time, at the end of its own life.
    MadeUnderFont(const MadeUnderFont&) = delete;
    MadeUnderFont& operator=(const MadeUnderFont&) = delete;

private:
    const QFont desktop_;
};

} // namespace

int TMainForm::scaled(int size) const {
    // Sizes are given in pixels at 120 dots per inch. At 96 the factor is 0.8: 30 becomes 24, and
    // 77 becomes 61.6, rounded to 62. Each size is rounded on its own, so scaled parts can differ
    // by a pixel from their scaled sum.
    return int(std::lround(size * scale_));
}

// Builds the window from top to bottom: tool bar, navigator, middle band, status bar. The actions
// must exist already, since the tool bar takes them and the radio buttons read their texts. The
// grid gets its data source only at the end, when the controls that follow it have been made.
void TMainForm::buildLayout() {
    setObjectName(QStringLiteral("MainForm"));
    setWindowIcon(programIcon());
    // Comes before the first use of scaled(): the sizes below are computed once, here, and do not
    // follow a later change of the factor. Without a primary screen the factor keeps the value it
    // had.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        scale_ = screen->logicalDotsPerInchX() / 120.0;
    // Child widgets inherit the direction, so the first widget added to a row lies at its right:
    // Panel1 ends up right of the splitter and Panel2 left of it.
    setLayoutDirection(Qt::RightToLeft);
    setFont(tahoma(scaled(14)));
    // Must follow setFont, whose result it reads, and must be a named object: a temporary would
    // restore the desktop's font at the end of this statement.
    const MadeUnderFont windowFont(font());
    platform::setWidgetColor(this, QPalette::Window, vclColor(platform::clAppWorkSpace));

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(central);
    auto* band = columnLayout(central);

    // ---- Tool bar -------------------------------------------------------
    ToolBar2 = new QToolBar(central);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    ToolBar2->setFloatable(false);
    ToolBar2->setIconSize(QSize(16, 16));
    ToolBar2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar2->setFixedHeight(scaled(30));
    platform::setWidgetColor(ToolBar2, QPalette::Window, vclColor(platform::clBtnFace));
    auto addButton = [&](QAction* action, const char* name) {
        ToolBar2->addAction(action);
        // The bar makes the button when the action is added, so it can be asked for only now. The
        // name goes to the button; the action keeps its own.
        if (QWidget* b = ToolBar2->widgetForAction(action)) {
            b->setObjectName(QLatin1String(name));
            b->setFixedWidth(scaled(26));
        }
    };
    auto addSeparator = [&](const char* name) {
        ToolBar2->addSeparator()->setObjectName(QLatin1String(name));
    };
    addButton(DataSetNext1, "ToolButton15");
    addButton(DataSetPrior1, "ToolButton17");
    addSeparator("ToolButton7");
    addButton(FileSaveAs1, "ToolButton2");
    addButton(EditCopy1, "ToolButton5");
    addSeparator("ToolButton8");
    addButton(FontEdit1, "ToolButton1");
    addSeparator("ToolButton4");
    addButton(HelpContents1, "ToolButton18");
    addButton(FileExit1, "ToolButton14");
    addSeparator("ToolButton3");
    auto* spacer = new QWidget(ToolBar2);
    // The empty widget takes the bar's spare width and so pushes Panel9 to the far end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBar2->addWidget(spacer);

    // The dictionary radio buttons, at the far end of the bar; the first
    // lies at the right edge.
    Panel9 = panel(ToolBar2, "Panel9");
    setAccessibleRole(Panel9, QAccessible::Grouping);
    // At scale 1 the margin of 1 leaves 20 of the 22 pixels in height, just the buttons' own. In
    // width the buttons take 120 + 120 + 96 + 80 = 416 of the 429 left, and the stretch after them
    // takes the other 13.
    Panel9->setFixedSize(scaled(431), scaled(22));
    auto* radios = rowLayout(Panel9, 1);
    auto radio = [&](const char* name, QAction* action, int width) {
        // Text and hints are copied from the action once; nothing here passes on a later change.
        // Having Panel9 as their common parent makes the buttons exclude one another.
        auto* b = new QRadioButton(action->text(), Panel9);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(scaled(width), scaled(20));
        b->setToolTip(action->toolTip());
        b->setStatusTip(action->statusTip());
        platform::setWidgetColor(b, QPalette::Window, vclColor(platform::clBtnFace));
        radios->addWidget(b);
        return b;
    };
    RadioButton1 = radio("RadioButton1", ArabiFarsi, 120);
    RadioButton2 = radio("RadioButton2", FarsiArabi, 120);
    RadioButton3 = radio("RadioButton3", LisanArab, 96);
    RadioButton4 = radio("RadioButton4", alSihah, 80);
    radios->addStretch(1);
    ToolBar2->addWidget(Panel9);
    band->addWidget(ToolBar2);

    // ---- Navigator bar ----------------------------------------------------
    Panel10 = panel(central, "Panel10", QFrame::Panel, QFrame::Sunken);
    Panel10->setFixedHeight(scaled(38));
    DBNavigator1 = new platform::DBNavigator(Panel10);
    setAccessibleRole(DBNavigator1, QAccessible::ToolBar);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    rowLayout(Panel10)->addWidget(DBNavigator1);
    band->addWidget(Panel10);

    // ---- Middle band: list panel, splitter, entry panel --------------------
    auto* middle = new QWidget(central);
    middle->setObjectName(QStringLiteral("MiddleBand"));
    auto* across = rowLayout(middle);
    band->addWidget(middle, 1);

    Panel1 = panel(middle, "Panel1");
    auto* list = columnLayout(Panel1);

    Panel3 = panel(Panel1, "Panel3");
    Panel3->setFixedHeight(scaled(34));
    // A plain frame takes no focus. Focus that lands on this panel leaves the prompt in Edit2,
    // which is cleared only when the box itself is entered.
    Panel3->setFocusPolicy(Qt::StrongFocus);
    auto* filterBar = rowLayout(Panel3);
    Label1 = new QLabel(Panel3);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFixedWidth(scaled(77));
    Label1->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // The prompt is set once the box has its own font: a line edit lays its
    // text out at once, and each face it meets is a font to load.
    Edit2 = new QLineEdit(Panel3);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setFont(tahoma(scaled(15)));
    // This must be the same constant that Edit2Enter passes to clearPrompt, which clears the box
    // only if the text equals it. Nothing is connected to the new box yet, so setting the prompt
    // starts no filter.
    Edit2->setText(QString::fromUtf16(texts::kFilterPrompt));
    platform::setWidgetColor(Edit2, QPalette::Text, vclColor(platform::clSilver));
    // clearPrompt picks the colour of typed text from this background, so the two have to be
    // readable together. Later NamayeshKolClick and Edit2Change switch the background between
    // plain and tinted.
    platform::setWidgetColor(Edit2, QPalette::Base, vclColor(platform::kFilterTint));
    NamayeshKol = new QPushButton(Panel3);
    NamayeshKol->setObjectName(QStringLiteral("NamayeshKol"));
    NamayeshKol->setFixedWidth(scaled(74));
    filterBar->addWidget(Label1);
    filterBar->addSpacing(4);
    filterBar->addWidget(Edit2, 1);
    filterBar->addSpacing(4);
    filterBar->addWidget(NamayeshKol);
    // Replaces the zero margins from rowLayout. The 4 pixels are not scaled: of the panel's 34 at
    // scale 1, 26 are left for the box and the button.
    filterBar->setContentsMargins(0, 4, 4, 4);
    list->addWidget(Panel3);

    DBGrid1 = new platform::DBGrid(Panel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnField(QStringLiteral("vag"));
    DBGrid1->setColumnTitle(QString::fromUtf16(texts::kColumnTitle),
                            vclColor(platform::kHeadwordBackground));
    DBGrid1->setFixedColor(vclColor(platform::kMemoBackground));
    DBGrid1->horizontalHeader()->hide();
    DBGrid1->setShowGrid(false);
    // A first width only; Splitter1Moved replaces it with one taken from the grid's real width.
    DBGrid1->setColumnWidth(0, scaled(202));
    list->addWidget(DBGrid1, 1);

    Panel4 = panel(Panel1, "Panel4");
    Panel4->setFixedHeight(scaled(34));
    auto* searchBar = rowLayout(Panel4);
    Label2 = new QLabel(Panel4);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFixedWidth(scaled(49));
    Label2->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    Edit3 = new QLineEdit(Panel4);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setFont(tahoma(scaled(15)));
    // Edit3Enter compares the text with this same constant before clearing it.
    Edit3->setText(QString::fromUtf16(texts::kSearchPrompt));
    platform::setWidgetColor(Edit3, QPalette::Text, vclColor(platform::clSilver));
    searchBar->addWidget(Label2);
    searchBar->addSpacing(4);
    searchBar->addWidget(Edit3, 1);
    searchBar->setContentsMargins(0, 4, 4, 4);
    list->addWidget(Panel4);

    Splitter1 = new SplitterHandle(Panel1, middle);
    setAccessibleRole(Splitter1, QAccessible::Splitter);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setFixedWidth(scaled(4));
    Splitter1->setColor(vclColor(platform::kSplitterColor));

    Panel2 = panel(middle, "Panel2");
    auto* entry = columnLayout(Panel2);
    auto* panel5 = panel(Panel2, "Panel5");
    // At scale 1 panel6 takes 25 of the 54 pixels and panel7, which has the stretch, the remaining
    // 29.
    panel5->setFixedHeight(scaled(54));
    auto* panel5Layout = columnLayout(panel5);
    auto* panel6 = panel(panel5, "Panel6");
    panel6->setFixedHeight(scaled(25));
    Label3 = new QLabel(panel6);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    rowLayout(panel6)->addWidget(Label3);
    auto* panel7 = panel(panel5, "Panel7");
    auto* headwordRow = rowLayout(panel7);
    Label4 = new QLabel(panel7);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFixedWidth(scaled(98));
    Label4->setContentsMargins(4, 4, 4, 4);
    DBText1 = new platform::DBText(panel7);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setDataField(QStringLiteral("vag"));
    DBText1->setContentsMargins(4, 4, 4, 4);
    QFont headword = tahoma(scaled(15));
    headword.setBold(true);
    DBText1->setFont(headword);
    platform::setWidgetColor(DBText1, QPalette::Window, vclColor(platform::kHeadwordBackground));
    platform::setWidgetColor(DBText1, QPalette::WindowText, vclColor(platform::clPurple));
    headwordRow->addWidget(Label4);
    headwordRow->addWidget(DBText1, 1);
    panel5Layout->addWidget(panel6);
    panel5Layout->addWidget(panel7, 1);
    entry->addWidget(panel5);

    Panel8 = panel(Panel2, "Panel8", QFrame::Panel, QFrame::Raised);
    DBMemo2 = new platform::DBMemo(Panel8);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    DBMemo2->setDataField(QStringLiteral("tarjome"));
    // With the bar always there, the width left for the text is the same for short and long
    // entries.
    DBMemo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    platform::setWidgetColor(DBMemo2, QPalette::Base, vclColor(platform::kMemoBackground));
    rowLayout(Panel8)->addWidget(DBMemo2);
    entry->addWidget(Panel8, 1);

    // The text buffer a saved entry passes through; never shown.
    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // It is in no layout, so unless hidden it would appear with the window, over the corner of
    // Panel2. Being hidden also makes relayout pass it by.
    Memo1->hide();

    across->addWidget(Panel1);
    across->addWidget(Splitter1);
    // Panel1 and the splitter have fixed widths, so Panel2 takes whatever a move of the splitter
    // or a resized window leaves.
    across->addWidget(Panel2, 1);
    setPanel1Width(scaled(300));
    // Changes the panel's width only; the grid's column is fitted separately, in Splitter1Moved.
    Splitter1->resize = [this](int width) { setPanel1Width(width); };

    // ---- Status bar -----------------------------------------------------------
    StatusBar = panel(central, "StatusBar", QFrame::NoFrame);
    setAccessibleRole(StatusBar, QAccessible::StatusBar);
    StatusBar->setFixedHeight(scaled(19));
    auto* panels = rowLayout(StatusBar);
    // The index is the panel number given to setStatus: 0 for messages, 1 for the count, 2 for
    // what the list shows, 3 for the dictionary.
    const int widths[4] = {150, 100, 145, 100};
    for (int i = 0; i < 4; ++i) {
        // The hint panel shows a long hint whole, the last panel giving way.
        QLabel* p = i == 0 ? new StatusPanel(scaled(widths[i]), StatusBar) : new QLabel(StatusBar);
        p->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        p->setContentsMargins(2, 0, 2, 0);
        // Panel 2 shows what the user typed in the filter box. Left to detect the format itself, a
        // label could take typed tags for markup instead of showing them.
        p->setTextFormat(Qt::PlainText);
        // Leading alignment is the right edge in this right-to-left window.
        p->setAlignment((i == 3 ? Qt::AlignHCenter : Qt::AlignLeading) | Qt::AlignVCenter);
        if (i == 1 || i == 2)
            p->setFixedWidth(scaled(widths[i]));
        else
            p->setMinimumWidth(scaled(widths[i]));
        panels->addWidget(p, i == 3 ? 1 : 0);
        StatusPanels[i] = p;
    }
    StatusPanels[1]->setText(QString::fromUtf16(texts::kLayoutCountPanel));
    StatusPanels[3]->setText(QString::fromUtf16(texts::kLayoutDictionaryPanel));
    band->addWidget(StatusBar);

    // The list starts on the ar2fa table until a dictionary is chosen.
    DBGrid1->setDataSource(&store.DataSource2);
    // Reads the grid's source and hands it to the navigator, the memo and the headword, so it
    // comes after all four exist and after each change of the grid's source.
    bindFollowers();

    // Client area 799 x 519 at the layout's resolution, centred on the desktop.
    resize(scaled(799), scaled(519));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The available area leaves out task bars and docks. For one of 1920 x 1040 at the origin
        // and a window of 799 x 519, the top left corner comes to 560, 260.
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

void TMainForm::setPanel1Width(int width) {
    // Fixes minimum and maximum alike, so the layout cannot stretch or squeeze the panel. No limit
    // is applied to the width here.
    Panel1->setFixedWidth(width);
}

void TMainForm::relayout() {
    // A hidden window computes no geometry on its own; the column width
    // below needs the grid's real width even during start.
    QList<QWidget*> pending{this};
    // Goes through the widgets level by level, parents before children, because a child's layout
    // can divide its space rightly only after the parent's layout has set the child's size.
    while (!pending.isEmpty()) {
        QWidget* w = pending.takeFirst();
        if (QLayout* l = w->layout()) {
            // Activating a layout that counts as up to date does nothing, so it is marked as
            // outdated first.
            l->invalidate();
            l->activate();
        }
        // The test is isHidden, not isVisible: in a window not yet shown no child is visible, but
        // only those hidden on purpose, or windows of their own, are to be skipped.
        for (QObject* child : w->children())
            if (auto* cw = qobject_cast<QWidget*>(child); cw && !cw->isWindow() && !cw->isHidden())
                pending.append(cw);
    }
}

void TMainForm::Splitter1Moved() {
    // The panel's new width reaches the grid only through the layouts, so they run before the grid
    // is measured. With Panel1 at 300 the grid is 300 wide too and its column becomes 277.
    relayout();
    DBGrid1->setColumnWidth(0, DBGrid1->width() - 23);
}

} // namespace lexora::app

#include "app/about/about.h"

#include "app/about/about_texts.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <optional>

// The logo lives in this static library; naming its initialiser keeps the
// linker from dropping it.
static void initAboutResources() {
    Q_INIT_RESOURCE(about);
}

namespace lexora::about {

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

namespace {

constexpr double kLayoutPixelsPerInch = 120.0;

const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kMaroon(128, 0, 0);

QString text(const char16_t* literal) {
    return QString::fromUtf16(literal);
}

// Label texts carry accelerator marks: "&&" is a literal "&", and a single
// "&" only marks the next letter, which shows without it.
QString withoutAccelerators(const QString& marked) {
    QString shown;
    shown.reserve(marked.size());
    for (qsizetype i = 0; i < marked.size(); ++i) {
        if (marked[i] == u'&' && i + 1 < marked.size())
            ++i;
        shown += marked[i];
    }
    return shown;
}

// How a label takes its size: fixed to its box, or fitted to its text.
// A fitted label keeps the edge its text is aligned to (the right one for
// right-to-left text aligned to its start) or, when centred, its centre.
enum class Fit { Box, TextKeepRight, TextKeepLeft, TextKeepCentre };

} // namespace
} // namespace lexora::about

using namespace lexora::about;

TAboutBox::TAboutBox(QWidget* parent, UrlOpener openUrl)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      openUrl_(std::move(openUrl)) {
    initAboutResources();
    if (!openUrl_)
        openUrl_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    scale_ = dpi / kLayoutPixelsPerInch;

    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(text(kCaption));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(px(532), px(437));

    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    pal.setColor(QPalette::WindowText, kBlack);
    setPalette(pal);
    setAutoFillBackground(true);

    // Tahoma is seldom installed on Linux. The label boxes are sized for its
    // short lines, so DejaVu Sans, whose lines are nearly as short and which
    // has both scripts, stands in before any general substitute: the tall
    // lines of the Arabic-only faces would be cut off.
    auto tahoma = [this](int pixels, bool bold) {
        QFont f;
        f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
        f.setPixelSize(std::max(1, px(pixels)));
        f.setBold(bold);
        return f;
    };
    setFont(tahoma(14, false));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setGeometry(layoutRect(9, 9, 515, 370));

    // The picture is drawn as it is, from the frame's top left corner, with
    // no regard to the reading order.
    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(layoutRect(285, 20, 204, 153));
    ProgramIcon->setAlignment(Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignTop);
    ProgramIcon->setScaledContents(false);
    ProgramIcon->setPixmap(QPixmap(QStringLiteral(":/about/lexora_logo.jpg")));

    auto setUp = [&](QLabel* l, const char* name, const QString& content, QRect box, Fit fit,
                     Qt::Alignment align = Qt::AlignLeft, bool wrap = false,
                     std::optional<QFont> font = std::nullopt, QColor colour = kBlack) {
        l->setObjectName(QString::fromLatin1(name));
        l->setText(withoutAccelerators(content));
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(align | Qt::AlignTop);
        l->setWordWrap(wrap);
        if (font)
            l->setFont(*font);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
        if (fit != Fit::Box) {
            const QSize hint = l->sizeHint();
            QRect fitted(box.topLeft(), hint);
            if (fit == Fit::TextKeepRight)
                fitted.moveRight(box.right());
            else if (fit == Fit::TextKeepCentre)
                fitted.moveLeft(box.center().x() - hint.width() / 2);
            box = fitted;
        }
        l->setGeometry(box);
        return l;
    };

    ProductName =
        setUp(new QLabel(Panel1), "ProductName", text(kProductName), layoutRect(57, 41, 168, 18),
              Fit::TextKeepRight, Qt::AlignLeft, false, tahoma(15, true));
    Version = setUp(new QLabel(Panel1), "Version", text(kEdition), layoutRect(74, 64, 147, 18),
                    Fit::TextKeepRight, Qt::AlignLeft, false, tahoma(15, false), kBlue);
    Label2 = setUp(new QLabel(Panel1), "Label2", text(kYear), layoutRect(77, 88, 128, 18),
                   Fit::TextKeepRight, Qt::AlignLeft, false, tahoma(15, false));
    Copyright = setUp(new QLabel(Panel1), "Copyright", text(kCreditPrefix) + text(kAuthorArabic),
                      layoutRect(17, 127, 259, 17), Fit::Box);
    Comments = setUp(new QLabel(Panel1), "Comments", text(kContactMail) + u' ',
                     layoutRect(40, 149, 239, 34), Fit::Box, Qt::AlignHCenter, true);
    Label1 = setUp(new QLabel(Panel1), "Label1", text(kContributions), layoutRect(17, 188, 456, 17),
                   Fit::Box, Qt::AlignLeft, true);
    Label3 = setUp(new QLabel(Panel1), "Label3", text(kContactVia), layoutRect(31, 212, 442, 17),
                   Fit::Box);
    // Aligned to its end, which for right-to-left reading is the left: the
    // Latin line starts where Latin text starts.
    Label5 = setUp(new QLabel(Panel1), "Label5", text(kLatinCreditPrefix) + text(kAuthorLatin),
                   layoutRect(31, 243, 425, 17), Fit::TextKeepLeft, Qt::AlignRight);
    Label6 = new ClickLabel(Panel1);
    setUp(Label6, "Label6", text(kSiteHost), layoutRect(166, 265, 162, 18), Fit::TextKeepCentre,
          Qt::AlignHCenter, false, tahoma(15, true), kMaroon);
    Label6->setCursor(Qt::PointingHandCursor);
    connect(Label6, &ClickLabel::clicked, this, &TAboutBox::Label6Click);

    Bevel1 = new QFrame(Panel1);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(layoutRect(17, 290, 472, 3));

    Label4 = setUp(new QLabel(Panel1), "Label4", text(kDedication), layoutRect(17, 305, 477, 36),
                   Fit::Box, Qt::AlignHCenter, true, tahoma(15, true), kBlue);

    OKButton = new QPushButton(text(kOk), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(layoutRect(213, 387, 106, 39));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    setFocusProxy(OKButton);
}

void TAboutBox::Label6Click() {
    openUrl_(QUrl(text(kSiteUrl)));
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->geometry().center());
        move(frame.topLeft());
    }
    OKButton->setFocus(Qt::OtherFocusReason);
}

int TAboutBox::px(int layoutPixels) const {
    return qRound(layoutPixels * scale_);
}

QRect TAboutBox::layoutRect(int left, int top, int width, int height) const {
    // Scaling the edges rather than the sizes keeps neighbours from drifting
    // apart by rounding.
    const int l = px(left), t = px(top);
    return QRect(l, t, px(left + width) - l, px(top + height) - t);
}

#pragma once

#include <QDialog>
#include <QLabel>
#include <QUrl>

#include <functional>

class QFrame;
class QPushButton;

namespace lexora::about {

// A label that reports a left click released over it, as a link does.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace lexora::about

// The About box: the logo, name, edition, credits, contact lines and
// dedication, and a link to the web site. Fixed in size and texts; the main
// window makes one at start and shows it with exec() from its help menu. OK
// (also Enter) closes it with result 1 (QDialog::Accepted).
//
// Clicking the site's address hands the address to `openUrl` (the window
// passes its shell opener; without one, QDesktopServices opens it) and leaves
// the box open; whether the opener succeeds is not reported.
//
// The layout is drawn at 120 pixels per inch and scaled to the screen's
// resolution. Its "Tahoma" falls back on DejaVu Sans, whose line height is
// close to Tahoma's.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl&)>;

    explicit TAboutBox(QWidget* parent = nullptr, UrlOpener openUrl = {});

    // Screen pixels per layout pixel.
    double scale() const { return scale_; }

    // The one handler: opens the maker's web site.
    void Label6Click();

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Label2;
    QLabel* Copyright;
    QLabel* Comments;
    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label5;
    lexora::about::ClickLabel* Label6;
    QFrame* Bevel1;
    QLabel* Label4;
    QPushButton* OKButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int px(int layoutPixels) const;
    QRect layoutRect(int left, int top, int width, int height) const;

    UrlOpener openUrl_;
    double scale_ = 1.0;
};

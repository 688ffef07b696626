#pragma once

#include <QLabel>

namespace lexora::app {

// The status bar's hint panel. It is its layout width wide while its text
// fits, and widens to show a longer hint whole, the stretching panels
// giving way. Only a window too narrow for the text cuts it, in the middle,
// so that both the start of the hint and the number it ends with stay.
// text() is always the whole hint; screen readers read that.
class StatusPanel : public QLabel {
public:
    StatusPanel(int width, QWidget* parent);

    // What the panel paints at its present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int width_;
};

} // namespace lexora::app

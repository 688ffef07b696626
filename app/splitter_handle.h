#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace lexora::app {

// The bar between the list panel and the entry panel. Dragging it changes the
// width of the panel on its right-hand side (the list, in a right-to-left
// window); `moved` runs once, when the button is released.
class SplitterHandle : public QWidget {
public:
    SplitterHandle(QWidget* resized, QWidget* parent);

    void setColor(const QColor& color);
    // Smallest width either side keeps.
    void setMinSize(int size) { minSize_ = size; }

    std::function<void(int newWidth)> resize;
    std::function<void()> moved;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int widthFor(int globalX) const;

    QWidget* resized_;
    QColor color_;
    int minSize_ = 30;
    int pressX_ = 0;
    int pressWidth_ = 0;
    bool dragging_ = false;
};

} // namespace lexora::app

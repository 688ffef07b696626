/*
 * A press records the pointer's x and the panel's width; each later move, and the release, turns
 * the distance from that press into a width for `resize`. The bar sets no width itself.
 */
#include "app/splitter_handle.h"

#include <QMouseEvent>
#include <QPainter>

namespace lexora::app {

SplitterHandle::SplitterHandle(QWidget* resized, QWidget* parent)
    : QWidget(parent), resized_(resized) {
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SplitterHandle::setColor(const QColor& color) {
    color_ = color;
    update();
}

void SplitterHandle::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), color_);
}

void SplitterHandle::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    dragging_ = true;
    // Global, because the bar's own coordinates shift as it moves during the drag.
    pressX_ = qRound(e->globalPosition().x());
    pressWidth_ = resized_->width();
}

int SplitterHandle::widthFor(int globalX) const {
    // The resized panel lies on the side the bar moves away from: in a
    // right-to-left window it is on the right, so dragging left widens it.
    const bool panelOnRight = resized_->x() > x();
    const int delta = panelOnRight ? pressX_ - globalX : globalX - pressX_;
    const int room =
        parentWidget() ? parentWidget()->width() - width() - minSize_ : pressWidth_ + delta;
    // Pressed at x 500 with width 200 and the panel on the right, x 450 gives 250. qMax keeps the
    // upper bound from falling below the minimum in a narrow parent.
    return qBound(minSize_, pressWidth_ + delta, qMax(minSize_, room));
}

void SplitterHandle::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_)
        return QWidget::mouseMoveEvent(e);
    if (resize)
        resize(widthFor(qRound(e->globalPosition().x())));
}

void SplitterHandle::mouseReleaseEvent(QMouseEvent* e) {
    // Releasing another button leaves the drag running.
    if (!dragging_ || e->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(e);
    dragging_ = false;
    if (resize)
        resize(widthFor(qRound(e->globalPosition().x())));
    if (moved)
        moved();
}

} // namespace lexora::app

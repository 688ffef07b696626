#include "app/status_panel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace lexora::app {

StatusPanel::StatusPanel(int width, QWidget* parent) : QLabel(parent), width_(width) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QString StatusPanel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize StatusPanel::sizeHint() const {
    // The frame and the contents margins around the text's own width.
    const int around = width() - contentsRect().width();
    // Eliding measures in fractions of a pixel: whole pixels rounded down
    // would cut the text they were meant to hold.
    const int needed = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1 + around;
    return {std::max(width_, needed), QLabel::sizeHint().height()};
}

QSize StatusPanel::minimumSizeHint() const {
    return {width_, QLabel::minimumSizeHint().height()};
}

void StatusPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(),
                          int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

} // namespace lexora::app

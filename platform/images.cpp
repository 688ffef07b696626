#include "platform/images.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QProxyStyle>
#include <QStyle>
#include <QWidget>

namespace lexora::platform {

namespace {

constexpr int kSize = 16;

// Pictures are drawn rather than shipped: they stay crisp, need no files
// beside the program, and look the same on every desktop theme.
template <class Draw> QIcon drawn(Draw draw) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return QIcon(pixmap);
}

// A desktop's own icon theme gives the pictures of common actions. Without
// one Qt looks in hicolor, the theme of programs' own icons, which has none
// of them: reading its index for nothing took a twentieth of a start.
bool desktopIconTheme() {
    const QString theme = QIcon::themeName();
    return !theme.isEmpty() && theme != QLatin1String("hicolor");
}

QIcon themed(const char* name, QIcon fallback) {
    return desktopIconTheme() ? QIcon::fromTheme(QString::fromLatin1(name), fallback) : fallback;
}

void triangle(QPainter& p, bool pointsRight, qreal x, const QColor& color) {
    QPolygonF t;
    if (pointsRight)
        t << QPointF(x, 3) << QPointF(x + 7, 8) << QPointF(x, 13);
    else
        t << QPointF(x + 7, 3) << QPointF(x, 8) << QPointF(x + 7, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(t);
}

const QColor kInk(40, 60, 120);

// The two lettered pictures are drawn as shapes, not set in a face: a face
// for one letter each was two more fonts to find and load before the window
// could show.
QIcon fontIcon() {
    return drawn([](QPainter& p) {
        // A bold capital A with a bar and feet.
        p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{QPointF(3.5, 14), QPointF(8, 2), QPointF(12.5, 14)});
        p.setPen(QPen(kInk, 1.6));
        p.drawLine(QPointF(5.5, 10), QPointF(10.5, 10));
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(QPointF(1.5, 14.4), QPointF(6, 14.4));
        p.drawLine(QPointF(10, 14.4), QPointF(14.5, 14.4));
    });
}

QIcon copyIcon() {
    return drawn([](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 8, 10));
        p.drawRect(QRectF(6.5, 4.5, 8, 10));
    });
}

QIcon exitIcon() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(170, 30, 30), 2));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
}

QIcon helpIcon() {
    return drawn([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 170));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        // A white question mark: a hook over a short stem, and a dot.
        QPainterPath hook;
        hook.arcMoveTo(QRectF(5, 3.5, 6, 5.5), 160);
        hook.arcTo(QRectF(5, 3.5, 6, 5.5), 160, -250);
        hook.lineTo(8, 10);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 12.3), 1.1, 1.1);
    });
}

QIcon saveIcon() {
    return drawn([](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(QColor(90, 120, 190));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
    });
}

} // namespace

QIcon imageListIcon(int index) {
    switch (index) {
    case kImageFont:
        return themed("format-text-bold", fontIcon());
    case kImageCopy:
        return themed("edit-copy", copyIcon());
    case kImageExit:
        return themed("application-exit", exitIcon());
    case kImageNext:
        return navigatorIcon(2, QGuiApplication::layoutDirection());
    case kImagePrior:
        return navigatorIcon(1, QGuiApplication::layoutDirection());
    case kImageHelp:
        return themed("help-contents", helpIcon());
    case kImageSave:
        return themed("document-save-as", saveIcon());
    default:
        return {};
    }
}

QIcon historyIcon(bool forward, const QWidget* widget) {
    if (desktopIconTheme())
        return widget->style()->standardIcon(
            forward ? QStyle::SP_ArrowForward : QStyle::SP_ArrowBack, nullptr, widget);
    // Back points against the reading order, forward along it.
    const bool rightwards = forward == (widget->layoutDirection() == Qt::LeftToRight);
    return drawn([rightwards](QPainter& p) {
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal tip = rightwards ? 13 : 3;
        const qreal back = rightwards ? 9 : 7;
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        p.drawPolyline(QPolygonF{QPointF(back, 4), QPointF(tip, 8), QPointF(back, 12)});
    });
}

QIcon navigatorIcon(int button, Qt::LayoutDirection direction) {
    if (direction == Qt::RightToLeft && button >= 0 && button <= 3) {
        const QPixmap arrow = navigatorIcon(button).pixmap(kSize, kSize);
        return QIcon(QPixmap::fromImage(arrow.toImage().mirrored(true, false)));
    }
    switch (button) {
    case 0: // first
        return drawn([](QPainter& p) {
            p.fillRect(QRectF(3, 3, 2, 10), kInk);
            triangle(p, false, 6, kInk);
        });
    case 1: // prior
        return drawn([](QPainter& p) { triangle(p, false, 4, kInk); });
    case 2: // next
        return drawn([](QPainter& p) { triangle(p, true, 5, kInk); });
    case 3: // last
        return drawn([](QPainter& p) {
            triangle(p, true, 3, kInk);
            p.fillRect(QRectF(11, 3, 2, 10), kInk);
        });
    case 4: // insert
        return drawn([](QPainter& p) {
            p.fillRect(QRectF(7, 3, 2, 10), kInk);
            p.fillRect(QRectF(3, 7, 10, 2), kInk);
        });
    case 5: // delete
        return drawn([](QPainter& p) { p.fillRect(QRectF(3, 7, 10, 2), kInk); });
    case 6: // edit
        return drawn([](QPainter& p) {
            QPolygonF t;
            t << QPointF(8, 3) << QPointF(13, 12) << QPointF(3, 12);
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            p.drawPolygon(t);
        });
    case 7: // post
        return drawn([](QPainter& p) {
            p.setPen(QPen(QColor(20, 130, 40), 2));
            p.drawPolyline(QPolygonF() << QPointF(3, 8) << QPointF(7, 12) << QPointF(13, 4));
        });
    case 8: // cancel
        return drawn([](QPainter& p) {
            p.setPen(QPen(QColor(170, 30, 30), 2));
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
        });
    case 9: // refresh
        return drawn([](QPainter& p) {
            p.setPen(QPen(kInk, 2));
            p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 300 * 16);
        });
    default:
        return {};
    }
}

namespace {

// The style's own chevrons come from PNG files, and reading the first PNG
// makes Qt load every image format plugin it has (JPEG's library among them)
// to ask whether it reads PNG: three libraries for a button that shows only
// when a bar is too narrow, loaded before the window's first paint.
class DrawnPicturesStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap picture, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (picture == SP_ToolBarHorizontalExtensionButton ||
            picture == SP_ToolBarVerticalExtensionButton) {
            const bool down = picture == SP_ToolBarVerticalExtensionButton;
            // Horizontal bars overflow at their end: leftwards when they read
            // right to left.
            const bool leftwards =
                !down && (widget ? widget->isRightToLeft()
                                 : QGuiApplication::layoutDirection() == Qt::RightToLeft);
            return drawn([down, leftwards](QPainter& p) {
                p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                for (const qreal at : {4.0, 8.0}) {
                    QPolygonF chevron;
                    if (down)
                        chevron << QPointF(4, at) << QPointF(8, at + 3) << QPointF(12, at);
                    else
                        chevron << QPointF(at, 4) << QPointF(at + 3, 8) << QPointF(at, 12);
                    if (leftwards)
                        for (QPointF& point : chevron)
                            point.setX(kSize - point.x());
                    p.drawPolyline(chevron);
                }
            });
        }
        return QProxyStyle::standardIcon(picture, option, widget);
    }
};

} // namespace

void installDrawnStylePictures() {
    // In front of the style the application has chosen (the desktop's, or
    // -style and QT_STYLE_OVERRIDE), which it takes over.
    if (!dynamic_cast<DrawnPicturesStyle*>(QApplication::style()))
        QApplication::setStyle(new DrawnPicturesStyle(QApplication::style()));
}

} // namespace lexora::platform

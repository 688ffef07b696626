#include "platform/colors.h"

#include <QWidget>

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QStyle>

namespace lexora::platform {

namespace {

// The desktop colour table's slots as palette roles of this desktop.
QColor systemColor(quint32 index, const QPalette& p = QGuiApplication::palette()) {
    switch (index) {
    case 0:
        return p.color(QPalette::Button); // scroll bar
    case 1:
        return p.color(QPalette::Dark); // desktop
    case 2:
        return p.color(QPalette::Highlight); // active caption
    case 3:
        return p.color(QPalette::Mid); // inactive caption
    case 4:
        return p.color(QPalette::Window); // menu
    case 5:
        return p.color(QPalette::Base); // window
    case 6:
        return p.color(QPalette::Shadow); // window frame
    case 7:
        return p.color(QPalette::WindowText); // menu text
    case 8:
        return p.color(QPalette::Text); // window text
    case 9:
        return p.color(QPalette::HighlightedText); // caption text
    case 10:
        return p.color(QPalette::Window); // active border
    case 11:
        return p.color(QPalette::Window); // inactive border
    case 12:
        return p.color(QPalette::Mid); // application work space
    case 13:
        return p.color(QPalette::Highlight);
    case 14:
        return p.color(QPalette::HighlightedText);
    case 15:
        return p.color(QPalette::Button); // button face
    case 16:
        return p.color(QPalette::Dark); // button shadow
    case 17:
        return p.color(QPalette::Disabled, QPalette::Text); // grey text
    case 18:
        return p.color(QPalette::ButtonText);
    case 19:
        return p.color(QPalette::Disabled, QPalette::WindowText); // inactive caption text
    case 20:
        return p.color(QPalette::Light); // button highlight
    case 21:
        return p.color(QPalette::Shadow); // 3D dark shadow
    case 22:
        return p.color(QPalette::Midlight); // 3D light
    case 23:
        return p.color(QPalette::ToolTipText); // info text
    case 24:
        return p.color(QPalette::ToolTipBase); // info background
    case 26:
        return p.color(QPalette::Link); // hot light
    case 27:
        return p.color(QPalette::Highlight); // gradient active caption
    case 28:
        return p.color(QPalette::Mid); // gradient inactive caption
    case 29:
        return p.color(QPalette::Highlight); // menu highlight
    case 30:
        return p.color(QPalette::Window); // menu bar
    default:
        return p.color(QPalette::Window);
    }
}

} // namespace

QColor vclColor(quint32 value) {
    if (value == clNone)
        return {};
    if (value == clDefault)
        return QGuiApplication::palette().color(QPalette::Base);
    if ((value & 0xFF000000u) == 0xFF000000u)
        return systemColor(value & 0xFFu);
    // Plain colours keep their low three bytes; any other high byte (a
    // palette index of the old desktop) has no meaning here.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor textColorOn(const QColor& background) {
    return background.lightness() >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

QColor vclColorOnLight(quint32 value) {
    if ((value & 0xFF000000u) == 0xFF000000u && value != clNone && value != clDefault)
        return systemColor(value & 0xFFu, QApplication::style()->standardPalette());
    return vclColor(value);
}

quint32 vclValue(const QColor& color) {
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

void setWidgetColor(QWidget* w, QPalette::ColorRole role, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(role, color);
    w->setPalette(p);
    if (role == QPalette::Window)
        w->setAutoFillBackground(true);
}

} // namespace lexora::platform

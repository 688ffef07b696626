#pragma once

// The window's image list: 25 slots of 16 × 16 pictures. Slots the window
// uses: 10 font, 18 copy, 19 exit, 20 next, 22 prior, 23 help, 24 save.

#include <QIcon>

class QWidget;

namespace lexora::platform {

inline constexpr int kImageListCount = 25;
inline constexpr int kImageFont = 10;
inline constexpr int kImageCopy = 18;
inline constexpr int kImageExit = 19;
inline constexpr int kImageNext = 20;
inline constexpr int kImagePrior = 22;
inline constexpr int kImageHelp = 23;
inline constexpr int kImageSave = 24;

// The picture of a slot; a slot with no picture (or outside the list) gives
// a null icon. Next and prior point the way the application reads, so ask
// after the reading order is set.
QIcon imageListIcon(int index);

// Going back and forward among the entries shown: the desktop icon theme's
// arrows, or drawn ones that point the way `widget` reads.
QIcon historyIcon(bool forward, const QWidget* widget);

// Pictures of the navigator's buttons, in the order of DBNavigator::Button.
// In a right-to-left row the arrows point the other way: "next" is leftwards.
QIcon navigatorIcon(int button, Qt::LayoutDirection direction = Qt::LeftToRight);

// Puts the application's style behind one that draws the overflow chevrons
// of tool bars and the menu bar itself. Call once the application object
// exists, before any window is made; calling again changes nothing.
void installDrawnStylePictures();

} // namespace lexora::platform

#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Where the program's windows appear on the screen.

// Centres a top-level window on the available area of the screen it belongs to (its parent's
// screen, else the active window's, else the primary screen); one larger than that area
// starts at its left or top edge.
void centreOnScreen(QWidget& window);

// A fixed dialog: the size its layout needs but never below its design size, not resizable,
// centred on the screen.
void fixSizeAndCentre(QWidget& window, QSize designSize);

// The frame of a window of the wanted size (shrunk down to minimum where space is short)
// placed on the available area beside the caller's frame, or else where it leaves keepVisible
// (the caller's buttons) uncovered. Every rectangle is in global coordinates.
QRect placeBeside(const QRect& available, const QRect& caller, const QRect& keepVisible,
                  QSize wanted, QSize minimum);

// Places window beside caller as placeBeside() does, so that the caller's push buttons stay
// visible; wanted and minimum are sizes of its inside, without the frame.
void moveBeside(QWidget& window, const QWidget& caller, QSize wanted, QSize minimum);

// The frame moved up or down, its size kept, so that it leaves keepVisible uncovered: to the
// nearer side of keepVisible that the available area has room for. A frame that covers none of
// it, or has no room on either side, stays where it is. Every rectangle is in global
// coordinates.
QRect placeClearOf(const QRect& available, const QRect& frame, const QRect& keepVisible);

// Moves a shown window as placeClearOf() does.
void moveClearOf(QWidget& window, const QRect& keepVisible);

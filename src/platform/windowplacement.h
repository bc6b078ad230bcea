#pragma once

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

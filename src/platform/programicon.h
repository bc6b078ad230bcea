#pragma once

#include <QIcon>

// The program's own icon: the main window, the about box and the take-over prompt show it.
QIcon programIcon();

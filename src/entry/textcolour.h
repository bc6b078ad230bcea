#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// The colours the entry dialogs give their labels: green for the required-field stars and a
// well-formed account, red for a warning, navy for what the program derived.
inline const QColor kGreen(0x00, 0x80, 0x00);
inline const QColor kRed(0xFF, 0x00, 0x00);
inline const QColor kNavy(0x00, 0x00, 0x80);

inline void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    widget->setPalette(p);
}

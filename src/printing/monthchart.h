#pragma once

// The bar chart of a statement's monthly totals. Qt Charts draws it, in a module of its own
// beside the program (zorbatin-chart), loaded the first time a chart is drawn: linked into the
// program, the chart libraries (Qt Charts and the OpenGL ones under it) were loaded at every
// start, before the main window could show.

#include <QList>
#include <QString>
#include <QStringList>

class QFont;
class QPainter;
class QRectF;

// Draws the chart of the months (labels) and their totals in thousands of forints into area,
// its texts in font (pixel sizes are set here). False with the reason, drawing nothing, when
// the module cannot be loaded.
bool paintMonthChart(QPainter& painter, const QRectF& area, const QFont& font,
                     const QStringList& labels, const QList<qreal>& thousands, QString* error);

// The folder the module is looked for in: the program's own folder unless set. Tests, which
// run outside the program folder, set the build's program folder.
void setMonthChartFolder(const QString& folder);

// The module's file, without the system's suffix, and its entry.
constexpr char kMonthChartModule[] = "zorbatin-chart";
constexpr char kMonthChartEntry[] = "zorbatinPaintMonthChart";
using MonthChartEntry = void (*)(QPainter* painter, const QRectF* area, const QFont* font,
                                 const QStringList* labels, const QList<qreal>* thousands);

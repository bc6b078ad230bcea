// The module that draws a statement's chart of monthly totals with Qt Charts (see
// printing/monthchart.h).

#include "printing/monthchart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFont>
#include <QGraphicsScene>
#include <QLocale>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

// Fonts in pixels of the chart's own size, so that the drawing scales into the page as a whole.
extern "C" Q_DECL_EXPORT void zorbatinPaintMonthChart(QPainter* painter, const QRectF* area,
                                                      const QFont* textFont,
                                                      const QStringList* labels,
                                                      const QList<qreal>* thousands)
{
    const QRectF design(0, 0, 900, 900 * area->height() / qMax(1.0, area->width()));
    QFont font = *textFont;
    font.setPixelSize(16);
    QFont titleFont = font;
    titleFont.setPixelSize(18);

    QGraphicsScene scene;
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundVisible(false);
    chart->setDropShadowEnabled(false);
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setLocale(QLocale(QLocale::Hungarian)); // "0,2", as the rest of the statement
    chart->setLocalizeNumbers(true);

    auto* bars = new QBarSet(QStringLiteral("Havi összeg"));
    bars->append(*thousands);
    bars->setColor(QColor(40, 80, 160));
    bars->setBorderColor(QColor(20, 40, 90));
    auto* series = new QBarSeries;
    series->append(bars);
    series->setBarWidth(0.7);
    chart->addSeries(series);

    auto* months = new QBarCategoryAxis;
    months->append(*labels);
    QFont monthFont = font;
    monthFont.setPixelSize(14);
    months->setLabelsFont(monthFont);
    months->setGridLineVisible(false);
    chart->addAxis(months, Qt::AlignBottom);
    series->attachAxis(months);

    auto* values = new QValueAxis;
    const qreal top =
        thousands->isEmpty() ? 0 : *std::max_element(thousands->begin(), thousands->end());
    values->setRange(0, top > 0 ? top : 1);
    values->applyNiceNumbers();
    // As many decimals as the step between two labels needs (0.2 thousand below 1,000 Ft),
    // so that no two labels read the same.
    const qreal step = (values->max() - values->min()) / qMax(1, values->tickCount() - 1);
    const int decimals = step >= 1 ? 0 : qMin(3, int(std::ceil(-std::log10(step) - 1e-9)));
    values->setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + QStringLiteral("f"));
    values->setLabelsFont(font);
    values->setTitleText(QStringLiteral("ezer Ft"));
    values->setTitleFont(titleFont);
    values->setGridLineColor(QColor(200, 200, 200));
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);

    scene.addItem(chart);
    chart->setGeometry(design);
    scene.setSceneRect(design);
    painter->setRenderHint(QPainter::Antialiasing);
    scene.render(painter, *area, design, Qt::KeepAspectRatio);
}

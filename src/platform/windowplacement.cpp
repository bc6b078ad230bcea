#include "platform/windowplacement.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

QScreen* screenFor(const QWidget& window)
{
    const QWidget* reference =
        window.parentWidget() ? window.parentWidget()->window() : QApplication::activeWindow();
    return reference ? reference->screen() : QGuiApplication::primaryScreen();
}

} // namespace

void centreOnScreen(QWidget& window)
{
    const QScreen* screen = screenFor(window);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect r = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), available);
    // A window larger than the screen keeps its top left corner (and title bar) in sight.
    r.moveTo(std::max(r.x(), available.x()), std::max(r.y(), available.y()));
    window.setGeometry(r);
}

void fixSizeAndCentre(QWidget& window, QSize designSize)
{
    QSize size = designSize;
    if (QLayout* layout = window.layout()) {
        layout->activate();
        size = size.expandedTo(layout->totalSizeHint());
        // Wrapped labels may need more height at this width than their hint says.
        if (layout->hasHeightForWidth())
            size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
    }
    window.setFixedSize(size);
    centreOnScreen(window);
}

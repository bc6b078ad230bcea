/*
 * Computes and applies window positions on a screen's available area: centring a window, fixing a
 * dialog at the size its layout needs, placing a window beside its caller, and sliding a window
 * clear of a rectangle. placeBeside() and placeClearOf() work only on global rectangles.
 * moveBeside() and moveClearOf() feed them the live geometry of widgets and apply the result.
 * moveBeside() converts between inside sizes and frame sizes with the caller's frame margins, so
 * that placeBeside() always reasons about whole frames.
 */
#include "platform/windowplacement.h"

#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// Returns null only when there is no reference window and no primary screen; callers then leave
// the window where it is.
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
    // The size is centred in the available area, so a window wider than the area gets an x left of
    // the area's edge. Example: a 1200 wide window on an area from x 0, 1000 wide, comes out at x
    // -100, and the next step pulls it back to 0.
    QRect r = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), available);
    // A window larger than the screen keeps its top left corner (and title bar) in sight.
    r.moveTo(std::max(r.x(), available.x()), std::max(r.y(), available.y()));
    window.setGeometry(r);
}

void fixSizeAndCentre(QWidget& window, QSize designSize)
{
    QSize size = designSize;
    if (QLayout* layout = window.layout()) {
        // activate() makes the layout compute its hints now, before the window has been shown.
        layout->activate();
        // expandedTo keeps the larger value of each dimension, so the design size is a floor.
        // Example: a design of 434×139 with a hint of 400×160 gives 434×160.
        size = size.expandedTo(layout->totalSizeHint());
        // Wrapped labels may need more height at this width than their hint says.
        if (layout->hasHeightForWidth())
            size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
    }
    // Minimum and maximum are set alike, so the user cannot resize the dialog.
    window.setFixedSize(size);
    centreOnScreen(window);
}

QRect placeBeside(const QRect& available, const QRect& caller, const QRect& keepVisible,
                  QSize wanted, QSize minimum)
{
    // The pixels left between the window and the caller or keepVisible.
    constexpr int gap = 4;
    const QRect& a = available;
    const QRect& k = keepVisible;
    struct Region {
        QRect area;
        bool besideCaller;
        Qt::Alignment edge; // the side of the area the window keeps to
    };
    // The regions are in order of preference. A region is invalid (its right before its left, or
    // its bottom above its top) when the caller or keepVisible touches that edge of the screen;
    // such a region is never chosen.
    const Region regions[] = {
        // Beside the caller, all of it stays in sight.
        {QRect(QPoint(caller.right() + 1 + gap, a.top()), a.bottomRight()), true, Qt::AlignLeft},
        {QRect(a.topLeft(), QPoint(caller.left() - 1 - gap, a.bottom())), true, Qt::AlignRight},
        // Otherwise over the caller, as far from what must stay visible as the screen allows.
        {QRect(a.topLeft(), QPoint(a.right(), k.top() - 1 - gap)), false, Qt::AlignTop},
        {QRect(QPoint(a.left(), k.bottom() + 1 + gap), a.bottomRight()), false, Qt::AlignBottom},
        {QRect(a.topLeft(), QPoint(k.left() - 1 - gap, a.bottom())), false, Qt::AlignLeft},
        {QRect(QPoint(k.right() + 1 + gap, a.top()), a.bottomRight()), false, Qt::AlignRight},
    };

    // A region fits when it is valid and the wanted size, cut down to the region, still meets the
    // minimum in both directions.
    auto fits = [&](const Region& r) {
        const QSize s = wanted.boundedTo(r.area.size());
        return r.area.isValid() && s.width() >= minimum.width() && s.height() >= minimum.height();
    };
    // The area the window would really get there, in 64 bits; an invalid region scores -1, so it
    // never wins.
    auto area = [&](const Region& r) {
        const QSize s = wanted.boundedTo(r.area.size());
        return r.area.isValid() ? qint64(s.width()) * s.height() : -1;
    };
    // Only a strictly larger area replaces the best, so on a tie the earlier region in the list
    // wins.
    auto roomiest = [&](auto accept) {
        const Region* best = nullptr;
        for (const Region& r : regions) {
            if (accept(r) && (!best || area(r) > area(*best)))
                best = &r;
        }
        return best;
    };
    const Region* chosen = nullptr;
    // The first side of the caller that fits wins, right before left, whatever the other side
    // offers.
    for (const Region& r : regions) {
        if (r.besideCaller && fits(r)) {
            chosen = &r;
            break;
        }
    }
    if (!chosen)
        chosen = roomiest([&](const Region& r) { return !r.besideCaller && fits(r); });
    if (!chosen) // a screen too small for the minimum: the largest free space there is
        chosen = roomiest([&](const Region& r) { return area(r) > 0; });
    if (!chosen)
        return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, wanted.boundedTo(a.size()), a);

    const QRect& r = chosen->area;
    const QSize s = wanted.boundedTo(r.size());
    const Qt::Alignment edge = chosen->edge;
    // The window keeps to the region's edge; along the other axis it lines up with the caller,
    // clamped into the region. Example: an AlignRight region ending at x 799 and a 300 wide window
    // give x = 799 + 1 - 300 = 500.
    const int x = edge & Qt::AlignLeft ? r.left()
                  : edge & Qt::AlignRight
                      ? r.right() + 1 - s.width()
                      : std::clamp(caller.left(), r.left(), r.right() + 1 - s.width());
    const int y = edge & Qt::AlignTop ? r.top()
                  : edge & Qt::AlignBottom
                      ? r.bottom() + 1 - s.height()
                      : std::clamp(caller.top(), r.top(), r.bottom() + 1 - s.height());
    return QRect(QPoint(x, y), s);
}

void moveBeside(QWidget& window, const QWidget& caller, QSize wanted, QSize minimum)
{
    const QRect frame = caller.frameGeometry();
    const QRect inner = caller.geometry();
    // The window's own frame is not known before it is shown: the caller's is the best guess.
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    // The union of the caller's own visible buttons, in global coordinates, is what the window
    // must leave uncovered.
    QRect buttons;
    for (const QPushButton* b : caller.findChildren<QPushButton*>()) {
        if (b->isVisible() && b->window() == &caller) // not those of its own child windows
            buttons |= QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    }
    if (buttons.isNull())
        buttons = frame;
    const QScreen* screen = caller.screen();
    if (!screen)
        return;
    // Sizes grow by the margins so that placeBeside() works on frames; the margins come off again
    // because setGeometry() takes the inside geometry.
    const QRect placed = placeBeside(screen->availableGeometry(), frame, buttons,
                                     wanted.grownBy(margins), minimum.grownBy(margins));
    window.setGeometry(placed.marginsRemoved(margins));
}

QRect placeClearOf(const QRect& available, const QRect& frame, const QRect& keepVisible)
{
    constexpr int gap = 4;
    // A frame that already misses keepVisible comes back unchanged.
    if (!frame.intersects(keepVisible))
        return frame;
    QRect below = frame;
    below.moveTop(keepVisible.bottom() + 1 + gap);
    QRect above = frame;
    above.moveBottom(keepVisible.top() - 1 - gap);
    const bool belowFits = below.bottom() <= available.bottom();
    const bool aboveFits = above.top() >= available.top();
    if (belowFits && aboveFits)
        return below.top() - frame.top() <= frame.top() - above.top() ? below : above;
    return belowFits ? below : aboveFits ? above : frame;
}

void moveClearOf(QWidget& window, const QRect& keepVisible)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect frame = window.frameGeometry();
    const QRect placed = placeClearOf(screen->availableGeometry(), frame, keepVisible);
    // Only the top left is applied, and it is the frame's, as move() takes it for a top-level
    // window.
    if (placed != frame)
        window.move(placed.topLeft());
}

/*
 * TLinkLabel shows bold, underlined text in its given colour. It turns black while the pointer is
 * over it, returns to the stored colour when the pointer leaves, and emits clicked when the left
 * button is released inside it. TLinkIcon shows its icon at 16 by 16 and swaps in the disabled
 * image whenever its enabled state changes.
 */
#include "app/linklabel.h"

#include <QIcon>
#include <QMouseEvent>

TLinkLabel::TLinkLabel(const QString& text, const QColor& colour, QWidget* parent)
    : QLabel(text, parent), m_colour(colour)
{
    QFont f = font();
    f.setBold(true);
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    setColour(m_colour);
}

void TLinkLabel::setColour(const QColor& colour)
{
    // Only the enabled look changes; a link whose command is not offered stays grey.
    QPalette p = palette();
    // The Active and Inactive groups are both set, so the colour does not change when the window
    // loses focus.
    p.setColor(QPalette::Active, QPalette::WindowText, colour);
    p.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    setPalette(p);
}

void TLinkLabel::enterEvent(QEnterEvent* event)
{
    setColour(Qt::black);
    QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event)
{
    setColour(m_colour);
    QLabel::leaveEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the label drops the click, so dragging off the link cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

TLinkIcon::TLinkIcon(const QIcon& icon, QWidget* parent) : QLabel(parent), m_icon(icon)
{
    setPixmap(m_icon.pixmap(16, 16));
    setFixedSize(16, 16);
    setCursor(Qt::PointingHandCursor);
}

void TLinkIcon::mouseReleaseEvent(QMouseEvent* event)
{
    // Unlike the label, no position check is made, so any left release counts as a click.
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

void TLinkIcon::changeEvent(QEvent* event)
{
    // A label keeps a fixed pixmap, so the disabled look has to be rendered again here.
    if (event->type() == QEvent::EnabledChange)
        setPixmap(m_icon.pixmap(16, 16, isEnabled() ? QIcon::Normal : QIcon::Disabled));
    QLabel::changeEvent(event);
}

/*
 * Builds a date field from a masked line edit and a calendar button, with a popup calendar created
 * on first use. Both setDate() and a pick in the calendar write through setText(), and text() and
 * date() read back through the mask, which counts a field with no digit as empty. showCalendar()
 * preselects the shown date, or today when there is none. It then places the popup below the
 * field, shifting it left or above the field when it would leave the screen's available area.
 */
#include "entry/dateedit.h"

#include "entry/fieldwidth.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Four-digit year; digits are optional so that an empty field stays possible.
QString inputMask()
{
    // The mask's trailing "; " makes a space the blank character, so an untouched field shows
    // spaces between the two separators.
    const QString sep(Dates::Separator);
    return QStringLiteral("9999") + sep + QStringLiteral("99") + sep + QStringLiteral("99; ");
}

bool hasDigit(const QString& text)
{
    for (const QChar c : text) {
        if (c.isDigit())
            return true;
    }
    return false;
}

} // namespace

TDateEdit::TDateEdit(QWidget* parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("dateText"));
    m_edit->setInputMask(inputMask());
    // The width holds exactly the masked length in the widest of the digits and the date
    // separator.
    fitWidthToMaxLength(m_edit, FieldChars::digits(), FieldFit::Exactly);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("calendarButton"));
    m_button->setText(QStringLiteral("▾"));
    m_button->setToolTip(QStringLiteral("Válasszon dátumot"));
    // The button is reached with the mouse; Tab goes from field to field.
    m_button->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    // Tab and setFocus() on the composite widget land in the line edit.
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);

    connect(m_button, &QToolButton::clicked, this, &TDateEdit::showCalendar);
}

QString TDateEdit::text() const
{
    const QString shown = m_edit->text();
    // Under the mask an empty field still reads back as its separators alone, so emptiness is
    // judged by the presence of a digit.
    return hasDigit(shown) ? shown : QString();
}

void TDateEdit::setText(const QString& text)
{
    if (text.isEmpty()) {
        m_edit->clear();
        return;
    }
    m_edit->setText(text);
}

QDate TDateEdit::date() const
{
    // An empty field or one typed only in part does not parse, so the result is an invalid QDate.
    return QDate::fromString(text(), dateFormat());
}

void TDateEdit::setDate(const QDate& date)
{
    // An invalid date clears the field instead of writing text that the form would not accept.
    setText(date.isValid() ? date.toString(dateFormat()) : QString());
}

QFrame* TDateEdit::calendarPopup()
{
    if (!m_popup) {
        // The frame is a child of this widget, so it is deleted with it, and Qt::Popup closes it
        // on a click outside.
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setObjectName(QStringLiteral("calendarPopup"));
        m_popup->setWindowTitle(QStringLiteral("Válasszon dátumot"));
        m_popup->setFrameShape(QFrame::StyledPanel);
        auto* title = new QLabel(QStringLiteral("Válasszon dátumot"), m_popup);
        title->setAlignment(Qt::AlignCenter);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setLocale(QLocale(QLocale::Hungarian));
        m_calendar->setFirstDayOfWeek(Qt::Monday);
        m_calendar->setGridVisible(true);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(title);
        layout->addWidget(m_calendar);
        // A single click and activation (Enter or double click) both pick a day: the field is
        // written, the popup closes, focus returns to the text, and dateChosen is sent.
        const auto choose = [this](const QDate& d) {
            setDate(d);
            m_popup->hide();
            m_edit->setFocus();
            Q_EMIT dateChosen(d);
        };
        connect(m_calendar, &QCalendarWidget::clicked, this, choose);
        connect(m_calendar, &QCalendarWidget::activated, this, choose);
    }
    return m_popup;
}

QCalendarWidget* TDateEdit::calendar()
{
    calendarPopup();
    return m_calendar;
}

void TDateEdit::showCalendar()
{
    QFrame* popup = calendarPopup();
    const QDate current = date();
    m_calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    popup->adjustSize();
    // The default place is directly under the field's bottom-left corner, in screen coordinates.
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // Example: if the popup is 250 px wide and the screen's right edge is at 1900, a popup
        // starting at x 1700 is moved to 1650.
        if (pos.x() + popup->width() > area.right())
            pos.setX(area.right() - popup->width());
        // When the popup would pass the screen bottom, it is placed above the field instead, with
        // its bottom at the field's top.
        if (pos.y() + popup->height() > area.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
    }
    popup->move(pos);
    popup->show();
    m_calendar->setFocus();
}

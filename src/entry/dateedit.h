#pragma once

#include "platform/dates.h"

#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;
class QCalendarWidget;
class QFrame;

// A date field with a calendar button. Dates are written in the program's one date form,
// yyyy.MM.dd; an empty field means no date. The calendar opens as a popup titled
// "Válasszon dátumot"; picking a day writes it into the field.
class TDateEdit final : public QWidget {
    Q_OBJECT
public:
    static QString dateFormat() { return Dates::format(); }

    explicit TDateEdit(QWidget* parent = nullptr);

    // The date as text in the date form, or empty when no date has been entered. A date typed
    // only in part is returned as far as it was typed.
    QString text() const;
    // Empty text clears the field; other texts are shown as given.
    void setText(const QString& text);
    void clear() { setText(QString()); }
    // The date shown, invalid when the field is empty or holds no valid date.
    QDate date() const;
    void setDate(const QDate& date);

    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* calendarButton() const { return m_button; }
    // The popup calendar; created on first use.
    QCalendarWidget* calendar();
    QFrame* calendarPopup();

    void showCalendar();

Q_SIGNALS:
    void dateChosen(const QDate& date);

private:
    QLineEdit* m_edit;
    QToolButton* m_button;
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
};

#pragma once

#include "browse/ordersearch.h"

#include <QDialog>

class Desktop;
class MemTable;
class Messages;
class QCheckBox;
class QLineEdit;
class QPushButton;

// "Keresés": finds the next listed order that holds a text in the ticked fields and makes it the
// order table's current row, which the browse window then shows. It searches the table through
// the browse window's filter and sort. Created once and reused: the text and the ticks stay
// from one opening to the next.
class TKeresForm final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TKeresForm)
public:
    TKeresForm(MemTable& orders, Messages& messages, Desktop& desktop, QWidget* parent = nullptr);

    void FormActivate();
    void KeresendoCBChange();
    // Enter searches once, also while the search button is disabled; other keys reach the field.
    bool KeresendoCBKeyPress(int key);
    void Button1Click();
    void Button2Click();
    void Button3Click();

    void setVisible(bool visible) override;

Q_SIGNALS:
    // The dialog moved the order table's cursor; the browse window shows the new current row.
    void cursorMoved();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OrderSearch::Fields tickedFields() const;

    MemTable& m_orders;
    Messages& m_messages;
    Desktop& m_desktop;
    QLineEdit* m_KeresendoCB;
    QPushButton* m_Button1;
    QCheckBox* m_boxes[OrderSearch::BoxCount];
};

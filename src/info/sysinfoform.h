#pragma once

#include <QDialog>

class QPlainTextEdit;

// "Állomány és rendszerinformációk": a read-only text about the order table and the computer,
// and "Ok". A resizable tool window.
class TSysInfoForm final : public QDialog {
    Q_OBJECT
public:
    explicit TSysInfoForm(QWidget* parent = nullptr);
    void setLines(const QStringList& lines);

private:
    QPlainTextEdit* m_memo;
};

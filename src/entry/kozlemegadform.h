#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Közlemény megadása": the two lines of one stored remittance text. The caller fills both
// fields before showing it and reads both after OK; nothing is checked, both may be empty.
class TKozlemegadForm final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TKozlemegadForm)
public:
    explicit TKozlemegadForm(QWidget* parent = nullptr);

    void FormActivate();

    QString firstLine() const;
    QString secondLine() const;
    void setLines(const QString& first, const QString& second);

    QLineEdit* Edit1() const { return m_Edit1; }
    QLineEdit* Edit2() const { return m_Edit2; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_Edit1;
    QLineEdit* m_Edit2;
    QPushButton* m_Button1;
    QPushButton* m_Button2;
};

#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// "Kód megadása, módosítása": one country code, or one legal-title code with its description.
// The caller prepares it before every use and reads the code (and description) after OK.
class TOptKodmegadasForm final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TOptKodmegadasForm)
public:
    explicit TOptKodmegadasForm(QWidget* parent = nullptr);

    // Sets the prompt, the code and its maximum length; the description panel is shown only
    // when withDescription is true.
    void prepare(const QString& prompt, const QString& code, int maxCodeLength,
                 bool withDescription, const QString& description = QString());

    void FormActivate();
    void KodEChange();

    // The code without surrounding blanks, and the description as typed.
    QString code() const;
    QString description() const;

    QLabel* InfoLabel() const { return m_InfoLabel; }
    QLineEdit* KodE() const { return m_KodE; }
    QWidget* Panel1() const { return m_Panel1; }
    QLineEdit* LeirasE() const { return m_LeirasE; }
    QPushButton* Button1() const { return m_Button1; }
    QPushButton* Button2() const { return m_Button2; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_InfoLabel;
    QLineEdit* m_KodE;
    QWidget* m_Panel1;
    QLineEdit* m_LeirasE;
    QPushButton* m_Button1;
    QPushButton* m_Button2;
};

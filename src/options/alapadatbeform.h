#pragma once

#include <QDialog>

class Messages;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One line of the payer or beneficiary list: the five values a payer has; a beneficiary uses
// the name and the account number only.
struct TPartyEntry {
    QString Nev;
    QString Bankja;
    QString SzlaSzam;
    QString Adoszam;
    QString SzemSzam;
};

// "Adatok megadása": the editor of one payer or beneficiary. The caller fills it with
// setEntry() (and shows or hides the bank panel) before showing it and reads entry() after
// OK. "Ok" checks the account number and keeps the editor open while a check fails.
class TAlapadatbeForm final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAlapadatbeForm)
public:
    TAlapadatbeForm(QString bankList, Messages& messages, QWidget* parent = nullptr);

    void setEntry(const TPartyEntry& entry);
    TPartyEntry entry() const;
    // The bank, tax number and personal number are a payer's only.
    void setBankPanelVisible(bool visible);

    // ---- Events; public so that tests can run them as the user would.
    // Focus to the name; the bank list read afresh from BANKOK.LST.
    void FormActivate();
    // After every change of the name, the account number or the bank.
    void MezoValtoz();
    void Button1Click();

    QLineEdit* Edit1() const { return m_Edit1; }
    QLineEdit* Edit2() const { return m_Edit2; }
    QComboBox* Edit3() const { return m_Edit3; }
    QLineEdit* Edit4() const { return m_Edit4; }
    QLineEdit* Edit5() const { return m_Edit5; }
    QLabel* SzlaSzL() const { return m_SzlaSzL; }
    QLabel* HibasSzamjegyL() const { return m_HibasSzamjegyL; }
    QLabel* IBANL() const { return m_IBANL; }
    QPushButton* Button1() const { return m_Button1; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_bankList;
    Messages& m_messages;
    QLineEdit* m_Edit1;
    QLineEdit* m_Edit2;
    QLabel* m_SzlaSzL;
    QLabel* m_HibasSzamjegyL; // a wrong check digit, beside the account field
    QLabel* m_IBANL;          // under the preview
    QWidget* m_BankPanel;
    QComboBox* m_Edit3;
    QLineEdit* m_Edit4;
    QLineEdit* m_Edit5;
    QPushButton* m_Button1;
    QPushButton* m_Button2;
};

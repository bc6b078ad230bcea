#pragma once

#include <QComboBox>

class QLabel;
class QLineEdit;

// The account-number field of the new-order dialog: an editable combo box whose drop-down
// list of stored account numbers can be switched off, leaving a plain single-line field.
class TAccountComboBox final : public QComboBox {
    Q_OBJECT
public:
    explicit TAccountComboBox(QWidget* parent = nullptr);

    void setDropDownEnabled(bool enabled);
    bool dropDownEnabled() const { return m_dropDown; }

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_dropDown = true;
};

// Writes the cleaned text of an account field back when cleaning changed it, keeping the
// cursor next to the characters it stood by (cleaning removes characters only).
void writeBackCleaned(QLineEdit* edit, const QString& before, const QString& after);

// The labels that go with an account field: its display form (green when the number has the
// length of an account, red otherwise), a red mark beside the field while a check digit is
// wrong, and the IBAN under it (none while a check digit is wrong).
struct AccountLabels {
    QLabel* display;
    QLabel* checkDigitMark;
    QLabel* iban;
};

// The check-digit mark, hidden; it keeps its room when hidden, so typing never moves the layout.
QLabel* makeCheckDigitMark(const QString& objectName, QWidget* parent);
// The IBAN label, as wide as the longest IBAN.
QLabel* makeIbanLabel(const QString& objectName, QWidget* parent);

// Cleans the account field as the user types or pastes (hyphens and blanks go) and shows the
// number on its labels. The mark is a warning only: a number of any length or digits may still
// be stored. Returns the cleaned text.
QString showAccount(QLineEdit* field, const AccountLabels& labels);

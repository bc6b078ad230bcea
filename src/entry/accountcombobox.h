#pragma once

#include <QComboBox>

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

/*
 * Implements the account-number combo box whose drop-down list can be switched off, and the
 * helpers that clean an account field and fill the labels beside it. With the drop-down off, a
 * style sheet hides the arrow, showPopup does nothing, and the keys and wheel that would step
 * through the list are ignored. showAccount strips separators from the field through
 * writeBackCleaned. It then colours the display label by length, shows the check-digit mark only
 * for a full-length number whose check digits fail, and fills the IBAN label from the cleaned
 * number.
 */
#include "entry/accountcombobox.h"

#include "banking/account.h"
#include "entry/textcolour.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWheelEvent>

TAccountComboBox::TAccountComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Typed text is never added to the list, so the list holds only what the caller put there.
    setInsertPolicy(QComboBox::NoInsert);
}

void TAccountComboBox::setDropDownEnabled(bool enabled)
{
    m_dropDown = enabled;
    // Without the list the arrow has nothing to open, so it
    // goes too and the box is drawn as a plain field.
    setStyleSheet(enabled ? QString()
                          : QStringLiteral("QComboBox { border: 1px solid palette(mid);"
                                           " border-radius: 2px; padding: 1px 3px;"
                                           " background: palette(base); }"
                                           "QComboBox:disabled { background: palette(window); }"
                                           "QComboBox::drop-down { width: 0px; border: none; }"
                                           "QComboBox::down-arrow { image: none; }"));
}

void TAccountComboBox::showPopup()
{
    if (m_dropDown)
        QComboBox::showPopup();
}

void TAccountComboBox::keyPressEvent(QKeyEvent* event)
{
    // A plain field: the arrow keys must not step through the hidden list.
    if (!m_dropDown) {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_F4:
            // Ignoring the key passes it on to the parent widget, so the base class never gets to
            // change the current item of the hidden list.
            event->ignore();
            return;
        default:
            break;
        }
    }
    QComboBox::keyPressEvent(event);
}

void TAccountComboBox::wheelEvent(QWheelEvent* event)
{
    if (!m_dropDown) {
        // Without this the wheel would step the current item of the list that is switched off.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void writeBackCleaned(QLineEdit* edit, const QString& before, const QString& after)
{
    if (before == after)
        return;
    const int cursor = edit->cursorPosition();
    int removedBeforeCursor = 0;
    // Walks the old text up to the cursor, matching its characters in order against the cleaned
    // text; each old character that finds no match was removed. Example: "12-34" cleaned to "1234"
    // with the cursor at 4 (after the 3): '1' and '2' match, '-' does not (1 removed), '3'
    // matches, so the cursor goes to 4 - 1 = 3, still just after the 3.
    for (int i = 0, j = 0; i < cursor && i < before.size(); ++i) {
        if (j < after.size() && before.at(i) == after.at(j))
            ++j;
        else
            ++removedBeforeCursor;
    }
    edit->setText(after);
    // qMax keeps the position from going below the start of the field.
    edit->setCursorPosition(qMax(0, cursor - removedBeforeCursor));
}

QLabel* makeCheckDigitMark(const QString& objectName, QWidget* parent)
{
    auto* mark = new QLabel(QStringLiteral("Hibás ellenőrző számjegy?"), parent);
    mark->setObjectName(objectName);
    setTextColour(mark, kRed);
    QSizePolicy p = mark->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    mark->setSizePolicy(p);
    mark->hide();
    return mark;
}

QLabel* makeIbanLabel(const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    // The width is measured on a sample of the longest display form, in the label's own font.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(
        QStringLiteral("HU00 0000 0000 0000 0000 0000 0000")));
    return label;
}

QString showAccount(QLineEdit* field, const AccountLabels& labels)
{
    const QString before = field->text();
    const QString account = accountWithoutSeparators(before);
    writeBackCleaned(field, before, account);
    // The colour depends only on the length of the cleaned number, not on its check digits.
    setTextColour(labels.display, isAccountLength(account.size()) ? kGreen : kRed);
    labels.display->setText(FormatAccountNumber(account));
    // Only a number of an account's length is judged: one still being typed is not wrong yet.
    labels.checkDigitMark->setVisible(isAccountLength(account.size()) &&
                                      !accountCheckDigitsValid(account));
    labels.iban->setText(ibanDisplay(accountIban(account)));
    return account;
}

/*
 * Shows the program's questions with Qt widgets. ask maps the Messages icon, button flags and
 * default button onto a QMessageBox and maps the answer back. askChoosing builds a small dialog
 * with a question icon, the text, one radio button per option, and Yes and No buttons. Both parent
 * their box to the active window and turn each '\r' into a line break.
 */
#include "platform/messages.h"
#include "platform/programicon.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

Messages::Button QtMessages::ask(const QString& caption, const QString& text, Icon icon,
                                 Buttons buttons, Button defaultButton)
{
    // The program sets its icon once its main window shows; a message before that (another
    // copy holds the folder) carries it too.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(programIcon());
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    // The caller's text is copied first, because replace changes the string in place.
    QString shown = text;
    box.setText(shown.replace(QLatin1Char('\r'), QLatin1Char('\n')));
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Error:
    case Icon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    QMessageBox::StandardButtons standard;
    if (buttons & Ok)
        standard |= QMessageBox::Ok;
    if (buttons & Cancel)
        standard |= QMessageBox::Cancel;
    if (buttons & Yes)
        standard |= QMessageBox::Yes;
    if (buttons & No)
        standard |= QMessageBox::No;
    // With no recognised flag set, the box gets Ok alone, so it still has a button to close it
    // with.
    if (!standard)
        standard = QMessageBox::Ok;
    box.setStandardButtons(standard);
    switch (defaultButton) {
    case Ok:
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case Cancel:
        box.setDefaultButton(QMessageBox::Cancel);
        break;
    case Yes:
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case No:
        box.setDefaultButton(QMessageBox::No);
        break;
    case NoButton:
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Ok;
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    case QMessageBox::Cancel:
        return Cancel;
    default:
        // Any other result falls back to Cancel, then No, then Ok, picking the first of these that
        // was offered.
        return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
    }
}

Messages::Button QtMessages::askChoosing(const QString& caption, const QString& text,
                                         const QStringList& options, int* choice)
{
    // A message box has no room for options: a small dialog of the same look.
    QDialog box(QApplication::activeWindow());
    // The fixed object names, ChoiceQuestion for the dialog and Choice1 upwards for the options,
    // give stable names to find them by.
    box.setObjectName(QStringLiteral("ChoiceQuestion"));
    box.setWindowTitle(caption);
    auto* icon = new QLabel(&box);
    const int iconSize = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    icon->setPixmap(box.style()
                        ->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, &box)
                        .pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    QString shown = text;
    auto* label = new QLabel(shown.replace(QLatin1Char('\r'), QLatin1Char('\n')), &box);

    auto* group = new QButtonGroup(&box);
    auto* column = new QVBoxLayout;
    column->addWidget(label);
    for (int i = 0; i < options.size(); ++i) {
        auto* option = new QRadioButton(options.at(i), &box);
        option->setObjectName(QStringLiteral("Choice%1").arg(i + 1));
        // Only the option at *choice starts checked; askYesNoChoosing has already brought *choice
        // into range.
        option->setChecked(i == *choice);
        // The option's index is its id in the group, so checkedId reads back the picked index
        // directly.
        group->addButton(option, i);
        column->addWidget(option);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &box);
    buttons->button(QDialogButtonBox::Yes)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addLayout(column, 1);
    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // A fixed size makes the dialog fit its text and options and keeps the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Yes accepts and No rejects; closing the dialog also counts as No and leaves *choice
    // untouched.
    if (box.exec() != QDialog::Accepted)
        return No;
    *choice = group->checkedId() >= 0 ? group->checkedId() : *choice;
    return Yes;
}

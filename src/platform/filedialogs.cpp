/*
 * Puts Qt's file dialogs behind the FileDialogs interface: opening and plain saving use Qt's
 * static helpers, while saving with a default suffix builds a dialog object so that the suffix can
 * be set on it.
 */
#include "platform/filedialogs.h"

#include <QFileDialog>

QString QtFileDialogs::getSaveFileName(QWidget* parent, const QString& title,
                                       const QString& suggested, const QString& filter,
                                       const QString& defaultSuffix)
{
    if (defaultSuffix.isEmpty())
        return QFileDialog::getSaveFileName(parent, title, suggested, filter);
    // The dialog itself adds the suffix, so that its overwrite question names the real file.
    QFileDialog dialog(parent, title, suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) yields an empty string instead of failing when the list is empty.
    return dialog.selectedFiles().value(0);
}

QString QtFileDialogs::getOpenFileName(QWidget* parent, const QString& title, const QString& folder,
                                       const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

#include "platform/filedialogs.h"

#include <QFileDialog>

QString QtFileDialogs::getSaveFileName(QWidget* parent, const QString& title,
                                       const QString& suggested, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

QString QtFileDialogs::getOpenFileName(QWidget* parent, const QString& title, const QString& folder,
                                       const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

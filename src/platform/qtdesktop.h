#pragma once

#include "platform/desktop.h"

#include <QPointer>

class QDialog;

// The desktop services on the real system: the system beep, the default web browser and the
// program's own help window over the HTML pages in the help folder.
class QtDesktop final : public Desktop {
public:
    explicit QtDesktop(QString helpFolder) : m_helpFolder(std::move(helpFolder)) {}
    ~QtDesktop() override;
    void beep() override;
    void openUrl(const QString& url) override;
    void showHelpTopic(const QString& topic) override;

private:
    QString m_helpFolder;
    QPointer<QDialog> m_helpWindow; // made at the first request, reused
};

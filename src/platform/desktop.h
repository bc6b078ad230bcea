#pragma once

#include <QString>
#include <QStringList>

// The small desktop services the windows use: the warning beep, opening a web address in the
// browser, and showing a page of the program's help. Tests use RecordingDesktop.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual void beep() = 0;
    virtual void openUrl(const QString& url) = 0;
    // An empty topic opens the contents page; a missing page shows the viewer's own text.
    virtual void showHelpTopic(const QString& topic) = 0;
};

class RecordingDesktop final : public Desktop {
public:
    void beep() override { ++beeps; }
    void openUrl(const QString& url) override { urls.append(url); }
    void showHelpTopic(const QString& topic) override { helpTopics.append(topic); }

    int beeps = 0;
    QStringList urls;
    QStringList helpTopics;
};

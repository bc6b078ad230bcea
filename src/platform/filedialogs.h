#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The file dialogs behind an interface, so that tests answer them from a script instead of
// waiting for a person. Filters are in Qt's form: "CSV állomány (*.CSV)".
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file, or empty when the user cancels. An existing file is chosen only after
    // the dialog's overwrite question. A name typed without an extension gets defaultSuffix
    // ("xml"), when given, before that question is asked.
    virtual QString getSaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                                    const QString& filter, const QString& defaultSuffix = {}) = 0;
    // The chosen existing file, or empty when the user cancels.
    virtual QString getOpenFileName(QWidget* parent, const QString& title, const QString& folder,
                                    const QString& filter) = 0;
};

class QtFileDialogs final : public FileDialogs {
public:
    QString getSaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                            const QString& filter, const QString& defaultSuffix = {}) override;
    QString getOpenFileName(QWidget* parent, const QString& title, const QString& folder,
                            const QString& filter) override;
};

// Answers with the next scripted file name (none left: cancelled) and records what was asked.
class ScriptedFileDialogs final : public FileDialogs {
public:
    struct Asked {
        bool save;
        QString title;
        QString start; // the suggested name or the starting folder
        QString filter;
    };

    // A scripted name without an extension gets defaultSuffix, as the real dialog does.
    QString getSaveFileName(QWidget*, const QString& title, const QString& suggested,
                            const QString& filter, const QString& defaultSuffix = {}) override
    {
        const QString chosen = answer({true, title, suggested, filter});
        if (chosen.isEmpty() || defaultSuffix.isEmpty() ||
            chosen.section(QLatin1Char('/'), -1).contains(QLatin1Char('.')))
            return chosen;
        return chosen + QLatin1Char('.') + defaultSuffix;
    }
    QString getOpenFileName(QWidget*, const QString& title, const QString& folder,
                            const QString& filter) override
    {
        return answer({false, title, folder, filter});
    }

    QStringList answers;
    QList<Asked> asked;

private:
    QString answer(const Asked& question)
    {
        asked.append(question);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

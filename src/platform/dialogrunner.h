#pragma once

#include <QDialog>
#include <QHash>

#include <functional>

// Runs the program's own modal dialogs. The real runner calls exec(); tests install a
// ScriptedDialogs runner that answers each dialog by its object name, so no test waits for a
// person.
class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    virtual int exec(QDialog& dialog) { return dialog.exec(); }
};

// Answers dialogs from scripted handlers keyed by the dialog's object name. A handler may
// drive the dialog's widgets and returns the dialog's result. A dialog without a handler is
// rejected and counted in unhandled.
class ScriptedDialogs final : public DialogRunner {
public:
    using Handler = std::function<int(QDialog&)>;

    // The handler answers every showing of the dialog until replaced.
    void on(const QString& objectName, Handler handler) { m_handlers.insert(objectName, handler); }

    int exec(QDialog& dialog) override
    {
        shown.append(dialog.objectName());
        const auto it = m_handlers.constFind(dialog.objectName());
        if (it == m_handlers.cend()) {
            unhandled.append(dialog.objectName());
            return QDialog::Rejected;
        }
        return (*it)(dialog);
    }

    QStringList shown;
    QStringList unhandled;

private:
    QHash<QString, Handler> m_handlers;
};

#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

class QWidget;

// Every question and message box of the program goes through this interface, so that tests
// can answer them from a script instead of a person.
class Messages {
public:
    enum class Icon { None, Information, Warning, Error, Question, Stop };
    enum Button { NoButton = 0, Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };
    Q_DECLARE_FLAGS(Buttons, Button)

    virtual ~Messages() = default;

    // Shows a modal box; a '\r' in text is a line break. Returns the button chosen
    // (Cancel, or No when there is no Cancel, when the box is closed without a choice).
    Button show(const QString& caption, const QString& text, Icon icon, Buttons buttons = Ok,
                Button defaultButton = NoButton)
    {
        return ask(caption, text, icon, buttons, defaultButton);
    }

    void error(const QString& caption, const QString& text) { show(caption, text, Icon::Error); }
    bool askYesNo(const QString& caption, const QString& text, Icon icon = Icon::Question,
                  Button defaultButton = Yes)
    {
        return show(caption, text, icon, Buttons(Yes) | No, defaultButton) == Yes;
    }
    // A Yes/No question with options to pick one of under its text. *choice is the option
    // picked when the box opens (out of range: the first) and the one picked when it closes.
    bool askYesNoChoosing(const QString& caption, const QString& text, const QStringList& options,
                          int* choice)
    {
        *choice = *choice >= 0 && *choice < options.size() ? *choice : 0;
        return askChoosing(caption, text, options, choice) == Yes;
    }

protected:
    virtual Button ask(const QString& caption, const QString& text, Icon icon, Buttons buttons,
                       Button defaultButton) = 0;
    // Where options cannot be shown, the plain question: the choice stays as it was.
    virtual Button askChoosing(const QString& caption, const QString& text,
                               const QStringList& options, int* choice)
    {
        Q_UNUSED(options);
        Q_UNUSED(choice);
        return ask(caption, text, Icon::Question, Buttons(Yes) | No, Yes);
    }
};
Q_DECLARE_OPERATORS_FOR_FLAGS(Messages::Buttons)

// The real message boxes (QMessageBox), parented to the active window.
class QtMessages final : public Messages {
protected:
    Button ask(const QString& caption, const QString& text, Icon icon, Buttons buttons,
               Button defaultButton) override;
    Button askChoosing(const QString& caption, const QString& text, const QStringList& options,
                       int* choice) override;
};

#pragma once

#include "platform/messages.h"

#include <QList>
#include <QStringList>

// Answers message boxes from a script and records every box shown, so that no test waits
// for a person. A box with no scripted answer gets the first of Ok, Yes, Cancel, No it offers
// and is recorded like the others; a scripted answer whose expected text does not occur in
// the box fails the test. A question with options (askYesNoChoosing) is recorded and answered
// the same way, and keeps the option picked at its start unless the script picks another.
class ScriptedMessages final : public Messages {
public:
    struct Shown {
        QString caption;
        QString text;
        Icon icon;
        Buttons buttons;
        Button defaultButton;
        QStringList options = {}; // of a question with options, and the one picked at its start
        int choice = -1;
    };

    // The next box must contain expectedText (empty: any box) and is answered with answer.
    void expect(const QString& expectedText, Button answer);
    // As expect; a question with options has option choice picked when it is answered.
    void expectChoosing(const QString& expectedText, Button answer, int choice);

    QList<Shown> shown;
    int unansweredScripts() const { return int(m_script.size()); }

protected:
    Button ask(const QString& caption, const QString& text, Icon icon, Buttons buttons,
               Button defaultButton) override;
    Button askChoosing(const QString& caption, const QString& text, const QStringList& options,
                       int* choice) override;

private:
    struct Step {
        QString expectedText;
        Button answer;
        int choice = -1; // -1: the option picked at the start stays
    };
    Button answerNext(const QString& text, Buttons buttons, int* choice);
    QList<Step> m_script;
};

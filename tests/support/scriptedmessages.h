#pragma once

#include "platform/messages.h"

#include <QList>

// Answers message boxes from a script and records every box shown, so that no test waits
// for a person. A box with no scripted answer gets the first of Ok, Yes, Cancel, No it offers
// and is recorded like the others; a scripted answer whose expected text does not occur in
// the box fails the test.
class ScriptedMessages final : public Messages {
public:
    struct Shown {
        QString caption;
        QString text;
        Icon icon;
        Buttons buttons;
        Button defaultButton;
    };

    // The next box must contain expectedText (empty: any box) and is answered with answer.
    void expect(const QString& expectedText, Button answer);

    QList<Shown> shown;
    int unansweredScripts() const { return int(m_script.size()); }

protected:
    Button ask(const QString& caption, const QString& text, Icon icon, Buttons buttons,
               Button defaultButton) override;

private:
    struct Step {
        QString expectedText;
        Button answer;
    };
    QList<Step> m_script;
};

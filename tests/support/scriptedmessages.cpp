#include "scriptedmessages.h"

#include <QTest>

void ScriptedMessages::expect(const QString& expectedText, Button answer)
{
    m_script.append({expectedText, answer});
}

Messages::Button ScriptedMessages::ask(const QString& caption, const QString& text, Icon icon,
                                       Buttons buttons, Button defaultButton)
{
    shown.append({caption, text, icon, buttons, defaultButton});
    if (!m_script.isEmpty()) {
        const Step step = m_script.takeFirst();
        if (!text.contains(step.expectedText))
            QTest::qFail(qPrintable(QStringLiteral("unexpected message box: ") + text), __FILE__,
                         __LINE__);
        return step.answer;
    }
    for (Button b : {Ok, Yes, Cancel, No}) {
        if (buttons & b)
            return b;
    }
    return Ok;
}

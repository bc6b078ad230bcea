/*
 * Both ask paths record the box in shown first and then call answerNext, which uses up the
 * scripted steps in the order that expect and expectChoosing queued them.
 */
#include "scriptedmessages.h"

#include <QTest>

void ScriptedMessages::expect(const QString& expectedText, Button answer)
{
    m_script.append({expectedText, answer});
}

void ScriptedMessages::expectChoosing(const QString& expectedText, Button answer, int choice)
{
    m_script.append({expectedText, answer, choice});
}

Messages::Button ScriptedMessages::ask(const QString& caption, const QString& text, Icon icon,
                                       Buttons buttons, Button defaultButton)
{
    shown.append({caption, text, icon, buttons, defaultButton});
    return answerNext(text, buttons, nullptr);
}

Messages::Button ScriptedMessages::askChoosing(const QString& caption, const QString& text,
                                               const QStringList& options, int* choice)
{
    // The picked option is read before answerNext may overwrite it; this question is always
    // recorded as Yes/No with Yes as the default.
    shown.append({caption, text, Icon::Question, Buttons(Yes) | No, Yes, options, *choice});
    return answerNext(text, Buttons(Yes) | No, choice);
}

Messages::Button ScriptedMessages::answerNext(const QString& text, Buttons buttons, int* choice)
{
    if (!m_script.isEmpty()) {
        const Step step = m_script.takeFirst();
        // An empty expectedText occurs in every text, so it matches any box; on a mismatch the
        // test is failed but the step's answer is still returned.
        if (!text.contains(step.expectedText))
            QTest::qFail(qPrintable(QStringLiteral("unexpected message box: ") + text), __FILE__,
                         __LINE__);
        // choice is null for plain boxes, and a step choice of -1 leaves the caller's picked
        // option unchanged.
        if (choice && step.choice >= 0)
            *choice = step.choice;
        return step.answer;
    }
    // An unscripted box gets the first button offered in this order; for example, Cancel|No gives
    // Cancel. Ok is returned when none of the four is offered.
    for (Button b : {Ok, Yes, Cancel, No}) {
        if (buttons & b)
            return b;
    }
    return Ok;
}

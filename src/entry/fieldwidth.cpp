#include "entry/fieldwidth.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <cmath>

namespace {

// A line edit keeps 2 px of its own on either side of the text and needs 1 px for the cursor
// after the last letter; more text than that scrolls.
constexpr int kLineEditTextPadding = 2 * 2 + 1;

// Any width: the frame, the arrow and the margins around the text do not depend on it.
constexpr int kProbeWidth = 1000;

// In fractions of a pixel: a row of letters is as wide as their exact advances added up.
qreal widestAdvance(const QFont& font, const QString& chars)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QChar c : chars)
        widest = qMax(widest, metrics.horizontalAdvance(c));
    return widest;
}

// The width the text of a line edit needs, inside the frame.
int textWidth(const QLineEdit* edit, const QString& chars)
{
    const QMargins margins = edit->textMargins();
    return int(std::ceil(edit->maxLength() * widestAdvance(edit->font(), chars))) +
           kLineEditTextPadding + margins.left() + margins.right();
}

// How much wider the field is than the room its style leaves for the text.
int frameWidth(const QComboBox* combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.rect = QRect(0, 0, kProbeWidth, combo->sizeHint().height());
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    return kProbeWidth - field.width();
}

int frameWidth(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = QRect(0, 0, kProbeWidth, edit->sizeHint().height());
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->contentsMargins();
    return kProbeWidth - contents.width() + margins.left() + margins.right();
}

} // namespace

namespace FieldChars {

QString capitals()
{
    return QStringLiteral("AÁBCDEÉFGHIÍJKLMNOÓÖŐPQRSTUÚÜŰVXYZ0123456789 .,-/");
}

QString digits()
{
    return QStringLiteral("0123456789.");
}

} // namespace FieldChars

void fitWidthToMaxLength(QWidget* field, const QString& chars, FieldFit fit)
{
    int width = 0;
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        width = frameWidth(combo) + textWidth(combo->lineEdit(), chars);
    else if (auto* edit = qobject_cast<QLineEdit*>(field))
        width = frameWidth(edit) + textWidth(edit, chars);
    else
        return;
    if (fit == FieldFit::Exactly)
        field->setFixedWidth(width);
    else
        field->setMinimumWidth(width);
}

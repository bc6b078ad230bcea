#pragma once

#include <QString>

class QWidget;

// The characters a field typically holds, for giving it its width.
namespace FieldChars {
// Capital letters of Hungarian text, digits and the usual punctuation. W is left out: wider
// than every other letter and rare in Hungarian names and texts.
QString capitals();
// Digits and the separators of dates.
QString digits();
} // namespace FieldChars

// How a field takes the width of its longest text: as its least width (it may grow with the
// layout), or as its only width (a short field that should not look longer than it is).
enum class FieldFit { AtLeast, Exactly };

// Gives a text field (a line edit or an editable combo box) the width at which its maximum
// length of the widest of chars shows whole, without scrolling, in the field's own font and
// style.
void fitWidthToMaxLength(QWidget* field, const QString& chars, FieldFit fit = FieldFit::AtLeast);

/*
 * Builds the print font dialog and runs it modally for QtFontChooser::choose: a box of scalable
 * font families and an editable size box whose typed value is clamped to QtFontChooser's range
 * once editing ends. m_lastSize holds the settled size; settleSize updates it from the field on
 * editingFinished and again in accept. selectedFont reads only m_lastSize, so a half-typed value
 * never reaches the caller.
 */
#include "platform/fontchooser.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <array>

namespace {

// The usual point sizes within the allowed range, ending on the largest allowed one so that
// stepping down the list stops there.
constexpr std::array kListedSizes{6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
// The asserts tie the list to the range: changing minimumSize or maximumSize without changing the
// list stops the build.
static_assert(kListedSizes.front() == QtFontChooser::minimumSize);
static_assert(kListedSizes.back() == QtFontChooser::maximumSize);

} // namespace

PrintFontDialog::PrintFontDialog(const QFont& initial, QWidget* parent)
    : QDialog(parent), m_family(new QFontComboBox(this)), m_size(new QComboBox(this)),
      m_lastSize(QtFontChooser::minimumSize)
{
    // A font set in pixels reports pointSize -1, so the start stays minimumSize; 40 points starts
    // as 30.
    if (initial.pointSize() > 0)
        m_lastSize =
            qBound(QtFontChooser::minimumSize, initial.pointSize(), QtFontChooser::maximumSize);
    setWindowTitle(QStringLiteral("Betűtípus"));
    // Printing needs outline fonts; bitmap fonts are the screen's.
    m_family->setObjectName(QStringLiteral("family"));
    m_family->setFontFilters(QFontComboBox::ScalableFonts);
    m_family->setEditable(false);
    m_family->setCurrentFont(initial);

    m_size->setObjectName(QStringLiteral("size"));
    m_size->setEditable(true);
    // NoInsert keeps typed sizes out of the list, so the list stays the fixed set.
    m_size->setInsertPolicy(QComboBox::NoInsert);
    for (int size : kListedSizes)
        m_size->addItem(QString::number(size));
    // Digits only while typing; the range is applied when the value is complete.
    m_size->lineEdit()->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,2}")), m_size->lineEdit()));
    m_size->setCurrentText(QString::number(m_lastSize));
    // Selecting the matching item keeps the list in step with the text; an unlisted size such as
    // 13 stays as text only.
    const int listed = m_size->findText(m_size->currentText());
    if (listed >= 0)
        m_size->setCurrentIndex(listed);
    connect(m_size->lineEdit(), &QLineEdit::editingFinished, this, [this] { settleSize(); });

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Betűtípus:"), m_family);
    fields->addRow(QStringLiteral("Méret:"), m_size);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Mégsem"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

void PrintFontDialog::settleSize()
{
    bool number = false;
    const int typed = m_size->currentText().toInt(&number);
    // An emptied field keeps the last size; anything else is brought into the allowed range.
    if (number)
        m_lastSize = qBound(QtFontChooser::minimumSize, typed, QtFontChooser::maximumSize);
    // Typing 45 gives 30 and typing 3 gives 6; the field is then rewritten to show the settled
    // number.
    const QString text = QString::number(m_lastSize);
    if (m_size->currentText() != text)
        m_size->setCurrentText(text);
}

QFont PrintFontDialog::selectedFont() const
{
    // Only the family and size are kept, so any style of the initial font is dropped.
    return QFont(m_family->currentFont().family(), m_lastSize);
}

void PrintFontDialog::accept()
{
    // Settles a size still being typed when OK is pressed, so selectedFont sees the clamped value.
    settleSize();
    QDialog::accept();
}

bool QtFontChooser::choose(const QFont& initial, QFont* chosen, QWidget* parent)
{
    PrintFontDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *chosen = dialog.selectedFont();
    return true;
}

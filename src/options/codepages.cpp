/*
 * Builds the codes page: a sorted list of country codes on the left and a two-column table of
 * legal-title codes and descriptions on the right, each half with New, Modify and Delete buttons.
 * Each button carries a tag whose tens digit picks the half (1 countries, 2 legal titles) and
 * whose units digit picks the action. Tags ending in 3 go to Button14Click, which asks yes/no
 * through Messages; the others go to Button12Click, which runs one shared TOptKodmegadasForm
 * through the DialogRunner. load() fills the widgets from the two list files, edits change only
 * the widgets, and save() writes the widgets' contents back.
 */
#include "options/codepages.h"

#include "options/optkodmegadasform.h"
#include "platform/dialogrunner.h"
#include "platform/messages.h"
#include "settings/listfile.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString CountryPrompt = QStringLiteral("Adja meg az új ország kódot (max. 2 betű):");
const QString DeleteCaption = QStringLiteral("Törlés");
const QString DeleteQuestion = QStringLiteral("Valóban törli a kijelölt sort?");

QPushButton* tagButton(const QString& name, const QString& caption, int tag, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setProperty("tag", tag);
    // Not auto-default, so Enter in the surrounding dialog does not press one of these buttons.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TCodePages::TCodePages(Messages& messages, DialogRunner& dialogs, const Paths& paths,
                       QWidget* parent)
    : QObject(parent), m_messages(messages), m_dialogs(dialogs), m_paths(paths),
      m_collator(QLocale(QLocale::Hungarian))
{
    // Hungarian, case-insensitive collation, used only by insertCountryCode to keep the country
    // list in order.
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);

    // The page is parented to the given parent; the destructor deletes it itself when it has none.
    m_page = new QWidget(parent);
    m_page->setObjectName(QStringLiteral("PFKodokPage"));

    auto* note = new QLabel(
        QStringLiteral("2010-től az új PF nyomtatványokon már nem használt ezek a mezők!"), m_page);
    QFont italic = note->font();
    italic.setItalic(true);
    note->setFont(italic);
    QPalette maroon = note->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    note->setPalette(maroon);

    m_OrszKodokLB = new QListWidget(m_page);
    m_OrszKodokLB->setObjectName(QStringLiteral("OrszKodokLB"));
    m_OrszKodokLB->setSelectionMode(QAbstractItemView::SingleSelection);
    m_OrszKodokLB->setMinimumWidth(
        m_page->fontMetrics().horizontalAdvance(QStringLiteral("Országkódok:  ")));

    m_JogcKodok = new QTableWidget(0, 2, m_page);
    m_JogcKodok->setObjectName(QStringLiteral("JogcKodok"));
    m_JogcKodok->setHorizontalHeaderLabels({QStringLiteral("Kód"), QStringLiteral("Leírás")});
    m_JogcKodok->verticalHeader()->hide();
    // Rows are a fixed 6 pixels taller than the font.
    m_JogcKodok->verticalHeader()->setDefaultSectionSize(m_page->fontMetrics().height() + 6);
    m_JogcKodok->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_JogcKodok->setSelectionMode(QAbstractItemView::SingleSelection);
    m_JogcKodok->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_JogcKodok->setWordWrap(false);
    m_JogcKodok->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_JogcKodok->horizontalHeader()->setStretchLastSection(true);
    // The code column is at least 41 pixels wide, or wider when the header plus two wide letters
    // need more room.
    m_JogcKodok->setColumnWidth(
        0, qMax(41, m_page->fontMetrics().horizontalAdvance(QStringLiteral("Kód  WW"))));
    m_JogcKodok->setColumnWidth(1, 394);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Országkódok:"), m_page));
    left->addWidget(m_OrszKodokLB, 1);
    auto* leftButtons = new QHBoxLayout;
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Jogcímkódok:"), m_page));
    right->addWidget(m_JogcKodok, 1);
    auto* rightButtons = new QHBoxLayout;

    struct ButtonDef {
        const char* name;
        const char* caption;
        int tag;
        QHBoxLayout* row;
    };
    const ButtonDef defs[] = {
        {"Button12", "Új", 11, leftButtons},       {"Button13", "Módosít", 12, leftButtons},
        {"Button14", "Töröl", 13, leftButtons},    {"Button15", "Új", 21, rightButtons},
        {"Button16", "Módosít", 22, rightButtons}, {"Button17", "Töröl", 23, rightButtons},
    };
    for (const ButtonDef& def : defs) {
        QPushButton* button = tagButton(QString::fromLatin1(def.name),
                                        QString::fromUtf8(def.caption), def.tag, m_page);
        def.row->addWidget(button);
        const int tag = def.tag;
        // For example, tag 13 gives 13 % 10 == 3 and goes to Button14Click, while tag 22 gives 2
        // and goes to Button12Click as a modify.
        const bool deletes = tag % 10 == 3;
        // The lambda captures tag and deletes by value, so each button keeps its own tag after the
        // loop moves on.
        connect(button, &QPushButton::clicked, this,
                [this, tag, deletes] { deletes ? Button14Click(tag) : Button12Click(tag); });
    }
    leftButtons->addStretch(1);
    rightButtons->addStretch(1);
    left->addLayout(leftButtons);
    right->addLayout(rightButtons);

    auto* line = new QFrame(m_page);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* halves = new QHBoxLayout;
    halves->addLayout(left, 1);
    halves->addWidget(line);
    halves->addLayout(right, 3);

    auto* layout = new QVBoxLayout(m_page);
    layout->addWidget(note);
    layout->addLayout(halves, 1);

    // One editor serves every new and modify of both halves and is deleted together with the page.
    m_editor = new TOptKodmegadasForm(m_page);
}

TCodePages::~TCodePages()
{
    // A page never put into the dialog has no parent to delete it.
    if (m_page && !m_page->parent())
        delete m_page;
}

void TCodePages::load()
{
    m_OrszKodokLB->clear();
    QStringList lines;
    ReadListFile(m_paths.CountryList, &lines); // a missing list is an empty list
    // Inserting one code at a time sorts the list, so the file's own order is not kept.
    for (const QString& code : std::as_const(lines))
        insertCountryCode(code);

    // clearContents deletes the items, and setRowCount(0) removes the empty rows left behind.
    m_JogcKodok->clearContents();
    m_JogcKodok->setRowCount(0);
    ReadListFile(m_paths.LegalTitleList, &lines);
    for (const QString& line : std::as_const(lines)) {
        const LegalTitleEntry entry = SplitLegalTitleLine(line);
        appendLegalTitle(entry.Code, entry.Description);
    }
    // The first row becomes current, or none when the table is empty.
    m_JogcKodok->setCurrentCell(m_JogcKodok->rowCount() > 0 ? 0 : -1, 0);
}

bool TCodePages::save(QString* errorText)
{
    // Both files are written even when the first fails; the first error is reported.
    QString countryError;
    QString legalError;
    const bool countryOk = WriteListFile(m_paths.CountryList, countryCodes(), &countryError);
    const bool legalOk = WriteListFile(m_paths.LegalTitleList, legalTitleLines(), &legalError);
    // If only the country file fails, or both fail, the country error is reported; if only the
    // legal-title file fails, its error is reported.
    if (errorText && !(countryOk && legalOk))
        *errorText = countryOk ? legalError : countryError;
    return countryOk && legalOk;
}

QStringList TCodePages::countryCodes() const
{
    QStringList codes;
    for (int row = 0; row < m_OrszKodokLB->count(); ++row)
        codes.append(m_OrszKodokLB->item(row)->text());
    return codes;
}

QStringList TCodePages::legalTitleLines() const
{
    QStringList lines;
    for (int row = 0; row < m_JogcKodok->rowCount(); ++row)
        lines.append(JoinLegalTitleLine(m_JogcKodok->item(row, 0)->text(),
                                        m_JogcKodok->item(row, 1)->text()));
    return lines;
}

void TCodePages::insertCountryCode(const QString& code)
{
    // Walks past every item that collates at or before the code, so an equal code goes after the
    // existing one. For example, with "AT" and "HU" listed, "de" lands at row 1.
    int row = 0;
    while (row < m_OrszKodokLB->count() &&
           m_collator.compare(m_OrszKodokLB->item(row)->text(), code) <= 0)
        ++row;
    m_OrszKodokLB->insertItem(row, code);
}

// Returns the first row other than except whose text equals code ignoring case, or -1; passing -1
// as except checks every row.
int TCodePages::countryRowOf(const QString& code, int except) const
{
    for (int row = 0; row < m_OrszKodokLB->count(); ++row) {
        if (row != except &&
            m_OrszKodokLB->item(row)->text().compare(code, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

void TCodePages::appendLegalTitle(const QString& code, const QString& description)
{
    const int row = m_JogcKodok->rowCount();
    m_JogcKodok->insertRow(row);
    m_JogcKodok->setItem(row, 0, new QTableWidgetItem(code));
    m_JogcKodok->setItem(row, 1, new QTableWidgetItem(description));
}

void TCodePages::Button12Click(int tag)
{
    switch (tag) {
    case 11:
    case 12: {
        const int selected = m_OrszKodokLB->currentRow();
        const bool modify = tag == 12;
        // A modify needs a current row that is also selected, since the list can keep a current
        // row while nothing is selected.
        if (modify && (selected < 0 || !m_OrszKodokLB->item(selected)->isSelected()))
            return;
        m_editor->prepare(CountryPrompt, modify ? m_OrszKodokLB->item(selected)->text() : QString(),
                          2, false);
        if (m_dialogs.exec(*m_editor) != QDialog::Accepted)
            return;
        const QString code = m_editor->code();
        // A new code is checked against every row; a modified one skips its own row, so keeping
        // "HU" unchanged passes while changing it to "at" fails when "AT" is listed.
        if (countryRowOf(code, modify ? selected : -1) >= 0) {
            m_messages.show(QStringLiteral("Hiba"),
                            QStringLiteral("Ez a kód már szerepel a listán."),
                            Messages::Icon::Error);
            return;
        }
        if (modify) {
            // The changed code keeps its place; the next load sorts it again.
            m_OrszKodokLB->item(selected)->setText(code);
        } else {
            insertCountryCode(code);
        }
        return;
    }
    case 21:
    case 22: {
        const int current = m_JogcKodok->currentRow();
        const bool modify = tag == 22;
        // The table needs only a current row, with no separate selection check.
        if (modify && current < 0)
            return;
        if (modify) {
            m_editor->prepare(QStringLiteral("Módosítsa a megjelenő adatokat"),
                              m_JogcKodok->item(current, 0)->text(), 3, true,
                              m_JogcKodok->item(current, 1)->text());
        } else {
            m_editor->prepare(QStringLiteral("Adja meg az új jogcímkódot (max. 3 betű)"), QString(),
                              3, true);
        }
        if (m_dialogs.exec(*m_editor) != QDialog::Accepted)
            return;
        if (modify) {
            m_JogcKodok->item(current, 0)->setText(m_editor->code());
            m_JogcKodok->item(current, 1)->setText(m_editor->description());
        } else {
            appendLegalTitle(m_editor->code(), m_editor->description());
            // The new row becomes current, so a following Modify or Delete acts on it.
            m_JogcKodok->setCurrentCell(m_JogcKodok->rowCount() - 1, 0);
        }
        return;
    }
    default:
        return;
    }
}

void TCodePages::Button14Click(int tag)
{
    if (tag == 13) {
        const int selected = m_OrszKodokLB->currentRow();
        // The same current-and-selected rule as the modify applies before anything is asked.
        if (selected < 0 || !m_OrszKodokLB->item(selected)->isSelected())
            return;
        if (m_messages.askYesNo(DeleteCaption, DeleteQuestion))
            delete m_OrszKodokLB->takeItem(selected);
    } else if (tag == 23) {
        const int current = m_JogcKodok->currentRow();
        if (current < 0)
            return;
        if (m_messages.askYesNo(DeleteCaption, DeleteQuestion))
            m_JogcKodok->removeRow(current);
    }
}

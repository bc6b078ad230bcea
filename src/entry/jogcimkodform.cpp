/*
 * Builds the legal-title picker: a read-only, single-row-selection grid of codes and descriptions
 * above Ok and Mégsem. Each non-spontaneous show reloads the grid from the list file through
 * FormActivate and highlights the first row. A double click and Ok both accept, Mégsem rejects,
 * and the caller then reads the code of the highlighted row with selectedCode().
 */
#include "entry/jogcimkodform.h"

#include "settings/listfile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

TJogcimkodForm::TJogcimkodForm(QString legalTitleList, QWidget* parent)
    : QDialog(parent), m_listFile(std::move(legalTitleList))
{
    setObjectName(QStringLiteral("TJogcimkodForm"));
    setWindowTitle(QStringLiteral("Jogcímkód választása"));

    m_JogcKodok = new QTableWidget(0, 2, this);
    m_JogcKodok->setObjectName(QStringLiteral("JogcKodok"));
    m_JogcKodok->setHorizontalHeaderLabels({QStringLiteral("Kód"), QStringLiteral("Leírás")});
    m_JogcKodok->verticalHeader()->hide();
    // Rows are 6 px taller than a line of the dialog's font.
    m_JogcKodok->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_JogcKodok->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_JogcKodok->setSelectionMode(QAbstractItemView::SingleSelection);
    m_JogcKodok->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_JogcKodok->setWordWrap(false);
    m_JogcKodok->horizontalHeader()->setStretchLastSection(true);
    // The code column holds at least the header with three wide letters, and never less than 41
    // px.
    m_JogcKodok->setColumnWidth(
        0, qMax(41, fontMetrics().horizontalAdvance(QStringLiteral("Kód  WWW"))));
    m_JogcKodok->setColumnWidth(1, 466);

    m_Ok = new QPushButton(QStringLiteral("Ok"), this);
    m_Ok->setObjectName(QStringLiteral("Ok"));
    // With Ok as the default and Mégsem never becoming one, Enter in the grid always accepts the
    // highlighted row.
    m_Ok->setDefault(true);
    m_Megsem = new QPushButton(QStringLiteral("Mégsem"), this);
    m_Megsem->setObjectName(QStringLiteral("Megsem"));
    m_Megsem->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_Ok);
    buttons->addWidget(m_Megsem);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_JogcKodok, 1);
    layout->addLayout(buttons);

    // Design size 612 x 360; the layout may make it larger for a bigger font, never smaller.
    setFixedSize(sizeHint().expandedTo(QSize(612, 360)));

    connect(m_JogcKodok, &QTableWidget::cellDoubleClicked, this,
            [this](int, int) { JogcKodokDblClick(); });
    connect(m_Ok, &QPushButton::clicked, this, &TJogcimkodForm::OkClick);
    connect(m_Megsem, &QPushButton::clicked, this, &QDialog::reject);
}

void TJogcimkodForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events from the window system, such as restoring a minimized window, do not reload, so
    // the highlighted row is kept.
    if (!event->spontaneous())
        FormActivate();
}

void TJogcimkodForm::FormActivate()
{
    // Rows of an earlier opening are removed first, so a shorter or vanished list leaves no stale
    // codes.
    m_JogcKodok->clearContents();
    m_JogcKodok->setRowCount(0);
    QStringList lines;
    ReadListFile(m_listFile, &lines); // a missing list is an empty list
    m_JogcKodok->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const LegalTitleEntry entry = SplitLegalTitleLine(lines.at(row));
        m_JogcKodok->setItem(row, 0, new QTableWidgetItem(entry.Code));
        m_JogcKodok->setItem(row, 1, new QTableWidgetItem(entry.Description));
    }
    // With an empty list no row is highlighted, and selectedCode() returns empty.
    if (!lines.isEmpty())
        m_JogcKodok->selectRow(0);
    m_JogcKodok->setFocus();
}

void TJogcimkodForm::JogcKodokDblClick()
{
    OkClick();
}

void TJogcimkodForm::OkClick()
{
    accept();
}

bool TJogcimkodForm::hasSelectedCode() const
{
    // currentRow() is -1 when no row is current, even if the grid has rows.
    return m_JogcKodok->rowCount() > 0 && m_JogcKodok->currentRow() >= 0;
}

QString TJogcimkodForm::selectedCode() const
{
    if (!hasSelectedCode())
        return QString();
    const QTableWidgetItem* item = m_JogcKodok->item(m_JogcKodok->currentRow(), 0);
    // A row can lack an item in the code column, which also gives an empty code.
    return item ? item->text() : QString();
}

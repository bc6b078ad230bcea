/*
 * Runs the tab-separated CSV import wizard and the import that follows it. The constructor lays
 * out four numbered steps and wires both the packet combo and the file name to ComboBox1Change,
 * which closes and reopens m_set and recomputes m_duplicates whenever either changes.
 * ImportPreviewModel reads m_set and m_duplicates by reference, so after each change it must be
 * reset through reload. FormActivate clears everything before a showing. After the dialog is
 * accepted, importFromWizard imports from the same open set and, when skipping is chosen, uses the
 * same duplicate list the preview showed.
 */
#include "exchange/adatimportform.h"

#include "exchange/import.h"
#include "platform/desktop.h"
#include "platform/filedialogs.h"
#include "platform/messages.h"
#include "store/dm.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The preview grid's view of the import set; with the duplicates known, a first column says
// which lines are already stored and those rows are grey.
class ImportPreviewModel final : public QAbstractTableModel {
public:
    // Keeps references to the dialog's set and duplicate list, so it always reads their current
    // state; views learn of a change only through reload.
    ImportPreviewModel(const ImpDSet& set, const ImportDuplicates& duplicates, QObject* parent)
        : QAbstractTableModel(parent), m_set(set), m_duplicates(duplicates)
    {
    }
    void reload(bool marked)
    {
        // A full reset rather than a data change, because reopening the set or adding or dropping
        // the marker column changes both row and column counts.
        beginResetModel();
        m_marked = marked;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A closed set shows no rows and no columns, which is how the grid appears empty after
        // FormActivate or a failed open.
        return parent.isValid() || !m_set.isOpen() ? 0 : m_set.recordCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        // The marker column sits in front of the set's own columns: three set columns give four
        // grid columns when marked.
        return parent.isValid() || !m_set.isOpen() ? 0 : int(m_set.columns().size()) + first();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int row = index.row();
        // Grey only while marked, so without a store no row is ever greyed.
        if (role == Qt::ForegroundRole && m_marked && m_duplicates.isDuplicate(row))
            return QBrush(Qt::gray);
        if (role != Qt::DisplayRole)
            return {};
        if (index.column() < first()) {
            // Stored is tested before repeats, so a line that is both shows plain "Igen". repeats
            // gives the earlier equal row counting from 0 and is shown counting from 1: a repeat
            // of row 0 reads "Igen (1. sor)".
            if (m_duplicates.stored(row))
                return QStringLiteral("Igen");
            if (m_duplicates.repeats(row) >= 0)
                return QStringLiteral("Igen (%1. sor)").arg(m_duplicates.repeats(row) + 1);
            return QString();
        }
        // Grid columns are shifted by the marker column: with it, grid column 1 shows set column
        // 0.
        return m_set.value(row, index.column() - first());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return section < first() ? QStringLiteral("Már tárolt")
                                     : m_set.columns().value(section - first());
        // Row headings count from 1, matching the line numbers the marker column quotes.
        return section + 1;
    }

private:
    // Either 0 or 1: the number of grid columns that come before the set's own.
    int first() const { return m_marked ? 1 : 0; }

    const ImpDSet& m_set;
    const ImportDuplicates& m_duplicates;
    bool m_marked = false;
};

namespace {

QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A numbered step: its number at the left, the instruction beside it.
QHBoxLayout* step(const QString& number, QLabel* text)
{
    auto* row = new QHBoxLayout;
    // The number label takes the instruction's parent, so text must already have one, as every
    // label made by wrapped does.
    auto* n = new QLabel(number, text->parentWidget());
    QFont bold = n->font();
    bold.setBold(true);
    n->setFont(bold);
    n->setAlignment(Qt::AlignTop);
    row->addWidget(n);
    row->addWidget(text, 1);
    return row;
}

} // namespace

TAdatImportForm::TAdatImportForm(Messages& messages, Desktop& desktop, FileDialogs& files,
                                 QWidget* parent)
    : QDialog(parent), m_messages(messages), m_desktop(desktop), m_files(files)
{
    setObjectName(QStringLiteral("TAdatImportForm"));
    setWindowTitle(QStringLiteral("Adat importálás varázsló"));
    resize(620, 520);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrapped(QStringLiteral("Ön itt néhány egyszerű lépéssel adatimportálást "
                                             "végezhet tabulátor-elválasztású CSV állományból."),
                              this));
    auto* warning = wrapped(QStringLiteral("Figyelem!  Amennyiben már importált egy adatot, úgy "
                                           "azt ne importálja ismét."),
                            this);
    // The same bold font is used again later for the Importálás button.
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    warning->setStyleSheet(QStringLiteral("color: navy"));
    layout->addWidget(warning);

    layout->addLayout(
        step(QStringLiteral("1,"),
             wrapped(QStringLiteral("Kérem válassza ki az importálni kívánt adatcsomag típusát:"),
                     this)));
    m_ComboBox1 = new QComboBox(this);
    m_ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // packetIndex is cast straight to ImportPacket, so the items must be added in the order of the
    // enum's values.
    for (ImportPacket p :
         {ImportPacket::Transfers, ImportPacket::Payers, ImportPacket::Beneficiaries})
        m_ComboBox1->addItem(importPacketText(p));
    layout->addWidget(m_ComboBox1);
    m_AtutPrnCB = new QCheckBox(QStringLiteral("Átutalások már nyomtatottként kerüljenek "
                                               "importálásra, tehát nem a gyűjtőbe kerülnek"),
                                this);
    m_AtutPrnCB->setObjectName(QStringLiteral("AtutPrnCB"));
    layout->addWidget(m_AtutPrnCB);

    layout->addLayout(step(
        QStringLiteral("2,"),
        wrapped(QStringLiteral("Kérem válassza ki az importálni kívánt állomány nevét:"), this)));
    auto* fileRow = new QHBoxLayout;
    m_LMDFileOpenEdit1 = new QLineEdit(this);
    m_LMDFileOpenEdit1->setObjectName(QStringLiteral("LMDFileOpenEdit1"));
    // Read-only, so a name arrives only through the browse button or setFileName, and each change
    // of its text re-reads the file.
    m_LMDFileOpenEdit1->setReadOnly(true);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setObjectName(QStringLiteral("LMDFileOpenEdit1Button"));
    fileRow->addWidget(m_LMDFileOpenEdit1, 1);
    fileRow->addWidget(m_browse);
    layout->addLayout(fileRow);

    layout->addLayout(
        step(QStringLiteral("3,"),
             wrapped(QStringLiteral("Ellenőrizze a beolvasni kívánt adatokat:"), this)));
    m_model = new ImportPreviewModel(m_set, m_duplicates, this);
    m_DBGrid1 = new QTableView(this);
    m_DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_DBGrid1->setModel(m_model);
    m_DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_DBGrid1->setWordWrap(false); // one line per record, cut at the 100-pixel column
    // Rows one text line high; headings start at the left, so a cut one shows its beginning.
    m_DBGrid1->verticalHeader()->setDefaultSectionSize(m_DBGrid1->fontMetrics().height() + 4);
    m_DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_DBGrid1, 1);
    m_KihagyCB = new QCheckBox(QStringLiteral("A már tárolt tételek kihagyása"), this);
    m_KihagyCB->setObjectName(QStringLiteral("KihagyCB"));
    layout->addWidget(m_KihagyCB);

    layout->addLayout(step(
        QStringLiteral("4,"),
        wrapped(QStringLiteral("Ha az adatok megfelelőek a táblázatban, az Importálás gombra "
                               "kattintva megtörténik az adatok beolvasása.\nEzután ellenőrizze "
                               "az új adatokat."),
                this)));

    auto* buttons = new QHBoxLayout;
    m_LMDButton3 = new QPushButton(QStringLiteral("Súgó"), this);
    m_LMDButton3->setObjectName(QStringLiteral("LMDButton3"));
    m_LMDButton1 = new QPushButton(QStringLiteral("Importálás!"), this);
    m_LMDButton1->setObjectName(QStringLiteral("LMDButton1"));
    m_LMDButton1->setFont(bold);
    m_LMDButton2 = new QPushButton(QStringLiteral("Mégsem"), this);
    m_LMDButton2->setObjectName(QStringLiteral("LMDButton2"));
    buttons->addWidget(m_LMDButton3);
    buttons->addStretch(1);
    buttons->addWidget(m_LMDButton1);
    buttons->addWidget(m_LMDButton2);
    layout->addLayout(buttons);

    connect(m_ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(m_LMDFileOpenEdit1, &QLineEdit::textChanged, this, [this] { ComboBox1Change(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { browseClick(); });
    connect(m_LMDButton1, &QPushButton::clicked, this, [this] { LMDButton1Click(); });
    // Mégsem rejects directly; only LMDButton1Click accepts the dialog.
    connect(m_LMDButton2, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_LMDButton3, &QPushButton::clicked, this, [this] { LMDButton3Click(); });
    FormActivate();
}

TAdatImportForm::~TAdatImportForm() = default;

void TAdatImportForm::FormActivate()
{
    // Blocked so that clearing the combo and the file name does not call ComboBox1Change for each
    // cleared field during the reset.
    const QSignalBlocker comboBlock(m_ComboBox1);
    const QSignalBlocker fileBlock(m_LMDFileOpenEdit1);
    m_ComboBox1->setCurrentIndex(-1);
    m_LMDFileOpenEdit1->clear();
    m_set.close();
    m_duplicates = {};
    m_model->reload(false);
    // Shown again only when a Transfers packet is chosen; its tick state is kept across showings.
    m_AtutPrnCB->setVisible(false);
    m_KihagyCB->setVisible(false);
    m_LMDButton1->setEnabled(false);
}

int TAdatImportForm::packetIndex() const
{
    return m_ComboBox1->currentIndex();
}

bool TAdatImportForm::printed() const
{
    return m_AtutPrnCB->isChecked();
}

void TAdatImportForm::setFileName(const QString& fileName)
{
    m_LMDFileOpenEdit1->setText(fileName);
}

void TAdatImportForm::setStore(const TDM* dm)
{
    m_dm = dm;
}

bool TAdatImportForm::skipDuplicates() const
{
    // The tick counts only while the current file has marked lines, so a box ticked for an earlier
    // file is ignored when this one has none.
    return m_duplicates.count() > 0 && m_KihagyCB->isChecked();
}

void TAdatImportForm::ComboBox1Change()
{
    const int packet = packetIndex();
    const QString fileName = m_LMDFileOpenEdit1->text();
    // The button is enabled here for any packet and name, and further down only if the file
    // actually opened.
    m_LMDButton1->setEnabled(packet >= 0 && !fileName.isEmpty());
    m_AtutPrnCB->setVisible(packet == int(ImportPacket::Transfers));
    // Nothing is read until both a packet and a name are given; any earlier set is left as it was.
    if (packet < 0 || fileName.isEmpty())
        return;
    // The old set is closed and its marks cleared first, so a failed open leaves neither stale
    // preview rows nor stale marks from the previous file.
    m_set.close();
    m_duplicates = {};
    m_set.setFileName(fileName);
    m_set.setColumns(importColumns(ImportPacket(packet)));
    const bool opened = m_set.open();
    // Duplicates are looked up only when there is a store and the set opened; otherwise the empty
    // list leaves out the marker column, the grey rows and the skip box.
    m_duplicates = m_dm && opened ? findImportDuplicates(*m_dm, m_set, ImportPacket(packet))
                                  : ImportDuplicates();
    m_model->reload(m_dm && opened);
    // Widths are set after reload because the reset can change the column count; every column
    // starts 100 pixels wide.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_DBGrid1->setColumnWidth(c, 100);
    // Offered, and ticked, whenever this file has lines already stored.
    m_KihagyCB->setVisible(m_duplicates.count() > 0);
    m_KihagyCB->setChecked(m_duplicates.count() > 0);
    m_LMDButton1->setEnabled(opened);
    if (!opened)
        m_messages.error(QStringLiteral("Zorbatin - Hiba"), m_set.errorString());
}

void TAdatImportForm::browseClick()
{
    // The file dialog opens in the current file's folder, or at its own default when no file has
    // been chosen yet.
    const QString folder = m_LMDFileOpenEdit1->text().isEmpty()
                               ? QString()
                               : QFileInfo(m_LMDFileOpenEdit1->text()).absolutePath();
    const QString chosen = m_files.getOpenFileName(this, QStringLiteral("Adat importálás varázsló"),
                                                   folder, QStringLiteral("CSV állomány (*.csv)"));
    // Cancelling keeps the current file; a chosen file goes through setFileName, whose textChanged
    // signal re-reads it.
    if (!chosen.isEmpty())
        setFileName(chosen);
}

void TAdatImportForm::LMDButton1Click()
{
    // The question names the chosen packet type; only Yes closes the dialog with accept, after
    // which the caller imports.
    if (m_messages.askYesNo(QStringLiteral("Zorbatin - Import"),
                            m_ComboBox1->currentText() +
                                QStringLiteral(" most valóban kezdődhet?")))
        accept();
}

void TAdatImportForm::LMDButton3Click()
{
    m_desktop.showHelpTopic(QStringLiteral("adat_import.html"));
}

int importFromWizard(TDM& dm, const TAdatImportForm& wizard, Messages& messages)
{
    const ImpDSet& set = wizard.dataSet();
    // A set that failed to open, or was never chosen, is reported as unreadable and nothing is
    // imported.
    if (!set.isOpen()) {
        messages.show(QStringLiteral("Zorbatin - Hiba"), importNotReadableText(),
                      Messages::Icon::Information);
        return -1;
    }
    const auto packet = ImportPacket(wizard.packetIndex());
    // The lines the preview marked: nothing changes the tables while the wizard is open.
    QString error;
    // The duplicate list is passed only when skipping was chosen; null means every line of the set
    // is imported.
    const int lines = importRecords(dm, set, packet, wizard.printed(), &error,
                                    wizard.skipDuplicates() ? &wizard.duplicates() : nullptr);
    if (lines < 0) {
        messages.error(QStringLiteral("Zorbatin - Hiba"), error);
        return -1;
    }
    // Skipped lines are worked out as read minus imported: 10 lines read and 7 imported report 3
    // skipped.
    const int read = set.recordCount();
    messages.show(QStringLiteral("Zorbatin - Import"),
                  QStringLiteral("Az importálás megtörtént.\rBeolvasott sorok száma: %1\r"
                                 "Importálva: %2, kihagyva (már tárolt): %3")
                      .arg(read)
                      .arg(lines)
                      .arg(read - lines),
                  Messages::Icon::Information);
    return lines;
}

#pragma once

#include "exchange/import.h"
#include "exchange/importreader.h"

#include <QDialog>

class Desktop;
class FileDialogs;
class Messages;
class TDM;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class ImportPreviewModel;

// "Adat importálás varázsló": the packet type, the already-printed box, the file and a preview
// of the parsed lines. Closing with OK means "import this"; the caller then imports the open
// set (importFromWizard). The dialog itself changes no table.
//
// Given the stored tables (setStore), the preview's first column "Már tárolt" marks the lines
// whose equal is stored or came earlier in the file, in grey, and the box "A már tárolt
// tételek kihagyása", shown only when there are such lines and then ticked, leaves them out.
class TAdatImportForm final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAdatImportForm)
public:
    TAdatImportForm(Messages& messages, Desktop& desktop, FileDialogs& files,
                    QWidget* parent = nullptr);
    ~TAdatImportForm() override;

    // Called before every showing: it starts afresh: no packet type, no file, the box hidden (its
    // tick kept).
    void FormActivate();
    // Re-reads the file whenever the packet type or the file name changes.
    void ComboBox1Change();
    void browseClick();
    void LMDButton1Click(); // "Importálás!"
    void LMDButton3Click(); // "Súgó"

    // The selected packet type; -1 when none is selected.
    int packetIndex() const;
    bool printed() const;
    const ImpDSet& dataSet() const { return m_set; }
    void setFileName(const QString& fileName);
    // The tables the preview compares the lines with; none: no comparison. Not owned.
    void setStore(const TDM* dm);
    // The lines of the open set already stored or repeated, as the preview shows them.
    const ImportDuplicates& duplicates() const { return m_duplicates; }
    // True when the user chose to leave out the lines already stored.
    bool skipDuplicates() const;

    QComboBox* ComboBox1() const { return m_ComboBox1; }
    QCheckBox* AtutPrnCB() const { return m_AtutPrnCB; }
    QCheckBox* KihagyCB() const { return m_KihagyCB; }
    QLineEdit* LMDFileOpenEdit1() const { return m_LMDFileOpenEdit1; }
    QTableView* DBGrid1() const { return m_DBGrid1; }
    QPushButton* LMDButton1() const { return m_LMDButton1; }

private:
    Messages& m_messages;
    Desktop& m_desktop;
    FileDialogs& m_files;
    ImpDSet m_set;
    const TDM* m_dm = nullptr;
    ImportDuplicates m_duplicates;
    ImportPreviewModel* m_model;
    QComboBox* m_ComboBox1;
    QCheckBox* m_AtutPrnCB;
    QCheckBox* m_KihagyCB;
    QLineEdit* m_LMDFileOpenEdit1;
    QPushButton* m_browse;
    QTableView* m_DBGrid1;
    QPushButton* m_LMDButton3;
    QPushButton* m_LMDButton1;
    QPushButton* m_LMDButton2;
};

// Imports the open set of a wizard closed with OK into dm (the wizard's store, when it has one),
// leaving out the lines its preview marked when its box says so, and tells the user how it
// went: the lines read, imported and skipped, or why nothing was imported. Returns the number of
// lines appended, or -1.
int importFromWizard(TDM& dm, const TAdatImportForm& wizard, Messages& messages);

#pragma once

#include "exchange/importreader.h"

#include <QDialog>

class Desktop;
class FileDialogs;
class Messages;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class ImportPreviewModel;

// "Adat importálás varázsló": the packet type, the already-printed box, the file and a preview
// of the parsed lines. Closing with OK means "import this"; the caller then imports the open
// set (importRecords). The dialog itself changes no table.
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

    QComboBox* ComboBox1() const { return m_ComboBox1; }
    QCheckBox* AtutPrnCB() const { return m_AtutPrnCB; }
    QLineEdit* LMDFileOpenEdit1() const { return m_LMDFileOpenEdit1; }
    QTableView* DBGrid1() const { return m_DBGrid1; }
    QPushButton* LMDButton1() const { return m_LMDButton1; }

private:
    Messages& m_messages;
    Desktop& m_desktop;
    FileDialogs& m_files;
    ImpDSet m_set;
    ImportPreviewModel* m_model;
    QComboBox* m_ComboBox1;
    QCheckBox* m_AtutPrnCB;
    QLineEdit* m_LMDFileOpenEdit1;
    QPushButton* m_browse;
    QTableView* m_DBGrid1;
    QPushButton* m_LMDButton3;
    QPushButton* m_LMDButton1;
    QPushButton* m_LMDButton2;
};

#pragma once

#include <QDialog>

class QTableWidget;
class QPushButton;

// "Jogcímkód választása": picks a legal-title code from JOGCIMEK.LST. The list is read again
// at every opening, so a changed file is seen without a restart.
class TJogcimkodForm final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TJogcimkodForm)
public:
    explicit TJogcimkodForm(QString legalTitleList, QWidget* parent = nullptr);

    // Empties the grid and loads the list file; a file that cannot be read leaves it empty.
    void FormActivate();
    void JogcKodokDblClick();
    void OkClick();

    // The code of the highlighted row; empty when the grid has no row highlighted.
    bool hasSelectedCode() const;
    QString selectedCode() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_listFile;
    QTableWidget* m_JogcKodok;
    QPushButton* m_Ok;
    QPushButton* m_Megsem;
};

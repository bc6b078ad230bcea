#pragma once

#include "printing/preview.h"

#include <QDialog>

class DialogRunner;
class FileDialogs;
class Messages;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;

// "Nyomtatási kép": the sheets of a job as they will print, with the form's boxes faintly
// behind the text; zoom, paging, saving as PDF. "Nyomtatás !" closes it accepted, and the
// command that opened it then prints; closing it otherwise prints nothing.
class TNyomtKepForm final : public QDialog {
    Q_OBJECT
public:
    TNyomtKepForm(PreviewJob job, FileDialogs& files, Messages& messages,
                  QWidget* parent = nullptr);
    ~TNyomtKepForm() override;

    const PreviewJob& job() const { return m_job; }
    int currentPage() const;
    // The save-as-PDF button's work: the file asked, the preview written into it.
    void PdfMentesBTNClick();

private:
    void showPage();

    PreviewJob m_job;
    FileDialogs& m_files;
    Messages& m_messages;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view;
    QLabel* m_pageLabel;
};

// Opens the preview for the print commands through the program's dialog runner.
class PrintPreview {
public:
    PrintPreview(DialogRunner& dialogs, FileDialogs& files, Messages& messages,
                 QWidget* parent = nullptr);

    // Shows the job; true when the user chose to print it.
    bool confirm(const PreviewJob& job);

private:
    DialogRunner& m_dialogs;
    FileDialogs& m_files;
    Messages& m_messages;
    QWidget* m_parent;
};

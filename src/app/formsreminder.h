#pragma once

#include <QDialog>

class Desktop;

// Shown at start-up when the printed-sheet counter says the forms are probably running low;
// its link opens the web page for ordering forms.
class TPF1CVenniForm final : public QDialog {
    Q_OBJECT
public:
    TPF1CVenniForm(Desktop& desktop, QWidget* parent = nullptr);
    void LMDSimpleLabel1MouseDown();

private:
    Desktop& m_desktop;
};

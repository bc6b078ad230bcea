#pragma once

#include "exchange/painexport.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

// The orders of a netbank file the user must know about (left out, or with another execution
// date), one row each in a list that scrolls, so that any number of them fits on the screen.
class PainNotesDialog final : public QDialog {
    Q_OBJECT

public:
    PainNotesDialog(const QString& heading, const QList<PainNote>& notes,
                    QWidget* parent = nullptr);

    QTreeWidget* list() const { return m_list; }
    QPushButton* okButton() const { return m_ok; }

private:
    QTreeWidget* m_list;
    QPushButton* m_ok;
};

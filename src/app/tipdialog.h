#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;

// The tip of the day: one tip at a time, a button to step to the next, and the box that
// decides whether the tips are shown at start-up.
class TTipDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TTipDialog(QWidget* parent = nullptr);

    static QStringList tips();

    void setShowAtStartUp(bool show);
    bool showAtStartUp() const;
    // Shows the tip at index (wrapping around); the opener picks the first one at random.
    void showTip(int index);
    int currentTip() const { return m_current; }
    void nextTip() { showTip(m_current + 1); }

private:
    QLabel* m_tip;
    QCheckBox* m_showAtStartUp;
    int m_current = 0;
};

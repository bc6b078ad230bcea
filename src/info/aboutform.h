#pragma once

#include <QDialog>

class QLabel;

// "Névjegy": the program's name, what it does, its version and its icon.
class TAboutForm final : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(const QString& version, QWidget* parent = nullptr);
    void setProgramIcon(const QIcon& icon);

private:
    QLabel* m_icon;
};

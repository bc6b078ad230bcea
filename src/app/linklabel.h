#pragma once

#include <QIcon>
#include <QLabel>

// A link in the main window's side panel: bold, underlined text with a hand cursor whose
// colour turns black while the mouse is over it; a click runs its command.
class TLinkLabel final : public QLabel {
    Q_OBJECT
public:
    TLinkLabel(const QString& text, const QColor& colour, QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setColour(const QColor& colour);
    QColor m_colour;
};

// The 16 x 16 icon beside a link; it reacts like its label.
class TLinkIcon final : public QLabel {
    Q_OBJECT
public:
    TLinkIcon(const QIcon& icon, QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QIcon m_icon;
};

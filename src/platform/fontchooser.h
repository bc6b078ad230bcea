#pragma once

#include <QDialog>
#include <QFont>
#include <QList>

#include <optional>

class QComboBox;
class QFontComboBox;
class QWidget;

// The font dialog of the printing page behind an interface, so that tests choose a font from a
// script instead of waiting for a person.
class FontChooser {
public:
    virtual ~FontChooser() = default;
    // Offers the fonts with initial preselected; false when the user cancels. The chosen font
    // is returned as the dialog gave it, style included: dropping the style is the caller's.
    virtual bool choose(const QFont& initial, QFont* chosen, QWidget* parent) = 0;
};

// The real font dialog: sizes from minimumSize to maximumSize only.
class QtFontChooser final : public FontChooser {
public:
    static constexpr int minimumSize = 6;
    static constexpr int maximumSize = 30;
    bool choose(const QFont& initial, QFont* chosen, QWidget* parent) override;
};

// The dialog QtFontChooser shows: a family and a size, no style, since the form is printed in
// the normal style only. A typed size is brought into range once it is complete (the field is
// left, Enter or OK), never keystroke by keystroke, so that "11" can be typed.
class PrintFontDialog final : public QDialog {
public:
    explicit PrintFontDialog(const QFont& initial, QWidget* parent = nullptr);
    // Family and size as chosen, in the normal style.
    QFont selectedFont() const;
    void accept() override;

private:
    void settleSize();

    QFontComboBox* m_family;
    QComboBox* m_size;
    int m_lastSize;
};

// Answers with the next scripted font (none: cancelled) and records each font offered.
class ScriptedFontChooser final : public FontChooser {
public:
    bool choose(const QFont& initial, QFont* chosen, QWidget*) override
    {
        offered.append(initial);
        if (!next)
            return false;
        *chosen = *next;
        return true;
    }

    std::optional<QFont> next;
    QList<QFont> offered;
};

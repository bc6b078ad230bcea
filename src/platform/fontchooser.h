#pragma once

#include <QFont>
#include <QList>

#include <optional>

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

#include "platform/fontchooser.h"

#include <QFontDialog>

bool QtFontChooser::choose(const QFont& initial, QFont* chosen, QWidget* parent)
{
    // Qt's own dialog, so that the size range can be kept while the user chooses; the style
    // list cannot be taken out of it, so a style chosen there is dropped by the caller.
    QFontDialog dialog(initial, parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QStringLiteral("Betűtípus"));
    QObject::connect(&dialog, &QFontDialog::currentFontChanged, &dialog, [&dialog](QFont font) {
        const int size = font.pointSize();
        const int kept = qBound(minimumSize, size, maximumSize);
        if (size > 0 && kept != size) {
            font.setPointSize(kept);
            dialog.setCurrentFont(font);
        }
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *chosen = dialog.selectedFont();
    if (chosen->pointSize() > 0)
        chosen->setPointSize(qBound(minimumSize, chosen->pointSize(), maximumSize));
    return true;
}

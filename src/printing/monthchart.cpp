/*
 * Draws the monthly chart through an entry function in a separately loaded module. The module is
 * looked for in the folder set by setMonthChartFolder or, while none is set, in the application's
 * own folder. It is loaded and its entry resolved, then handed the painter, area, font, labels and
 * values. If either step fails, the function returns false with a message naming the file and the
 * loader's error text.
 */
#include "printing/monthchart.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

// A function-local static shared by the setter and the painter; an empty value means the
// application's folder.
QString& chosenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void setMonthChartFolder(const QString& folder)
{
    chosenFolder() = folder;
}

bool paintMonthChart(QPainter& painter, const QRectF& area, const QFont& font,
                     const QStringList& labels, const QList<qreal>& thousands, QString* error)
{
    // Read on every call, so a folder set later takes effect at the next paint.
    const QString folder =
        chosenFolder().isEmpty() ? QCoreApplication::applicationDirPath() : chosenFolder();
    // Qt keeps a loaded module loaded, and loads it once for every QLibrary of the same file.
    QLibrary module(QDir(folder).filePath(QLatin1String(kMonthChartModule)));
    const auto entry = module.load()
                           ? reinterpret_cast<MonthChartEntry>(module.resolve(kMonthChartEntry))
                           : nullptr;
    // error is written without a null check, so a caller must pass a string.
    if (!entry) {
        *error = QStringLiteral("A havi diagram nem rajzolható meg: a program diagrammodulja "
                                "(%1) nem tölthető be. %2")
                     .arg(QDir::toNativeSeparators(module.fileName()), module.errorString());
        return false;
    }
    entry(&painter, &area, &font, &labels, &thousands);
    return true;
}

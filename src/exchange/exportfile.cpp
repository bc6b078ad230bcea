#include "exchange/exportfile.h"

#include "exchange/backup.h"
#include "platform/cp1250.h"
#include "platform/paths.h"
#include "platform/safefile.h"
#include "store/table.h"

#include <QDir>

namespace {

struct Column {
    const char* field;
    int width; // 0: the TRUE/FALSE column
};

// The widths are those of the order table's fields, so a value the program stored is never
// shortened; only a file with wider fields of its own is.
constexpr Column kColumns[] = {
    {"MegbizKelt", 10}, {"Atut_Bankja", 30},  {"Atut_Nev", 27},  {"Atut_SzlaSz", 24},
    {"Jogos_nev", 32},  {"Jogos_SzlaSz", 24}, {"OSSZEG", 12},    {"ErtekNap", 10},
    {"BizonylatSz", 8}, {"KozlHIVSZ", 0},     {"Kozlemeny", 25}, {"Kozl2", 27},
    {"BizonylatSz", 8}, {"FizRendszer", 5},
};

} // namespace

bool writeExportFile(const MemTable& orders, const QString& target, QString* errorText)
{
    auto fail = [errorText](const QString& reason) {
        if (errorText)
            *errorText = reason;
        return false;
    };
    const int rows = orders.recordCount();
    if (rows < 0)
        return fail(QStringLiteral("A megbízások táblája nincs megnyitva."));
    int fields[std::size(kColumns)];
    for (size_t c = 0; c < std::size(kColumns); ++c) {
        fields[c] = orders.fieldIndex(QLatin1String(kColumns[c].field));
        if (fields[c] < 0)
            return fail(QStringLiteral("A megbízások táblájában nincs %1 mező.")
                            .arg(QLatin1String(kColumns[c].field)));
    }

    QByteArray out;
    QString line;
    for (int r = 0; r < rows; ++r) {
        line.clear();
        for (size_t c = 0; c < std::size(kColumns); ++c) {
            const QVariant value = orders.valueAt(r, fields[c]);
            line += QLatin1Char('"');
            if (kColumns[c].width == 0)
                line += value.toBool() ? QLatin1String("TRUE") : QLatin1String("FALSE");
            else
                line += cutTo(value.toString(), kColumns[c].width);
            line += QLatin1String("\"\t");
        }
        line += QLatin1String("\r\n");
        out += encodeWindows1250(line);
    }
    return writeFileSafely(target, out, errorText);
}

QString exportFailedText(const QString& target, const QString& reason)
{
    return QStringLiteral("Az exportálás nem sikerült, a(z) %1 állomány nem készült el.\r%2\r\r"
                          "Ha az állomány korábban már létezett, változatlanul megmaradt.")
        .arg(QDir::toNativeSeparators(target), reason);
}

QString exportOverDataFileText(const QString& target)
{
    return QStringLiteral("Az export nem írhatja felül a program saját adatállományát!\r") +
           QDir::toNativeSeparators(target);
}

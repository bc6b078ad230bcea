#include "exchange/exportfile.h"

#include "exchange/backup.h"
#include "platform/cp1250.h"
#include "platform/paths.h"
#include "platform/safefile.h"
#include "store/table.h"

#include <QDir>

#include <array>
#include <cstring>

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

// What each written piece grows to before it goes to the file: large enough that the writes
// cost little, small enough that the export needs no memory to speak of.
constexpr qsizetype kPieceBytes = qsizetype(256) << 10;

// Windows-1250 bytes of each character of the 16-bit range, '?' where the code page has none;
// made from the code page's own table.
const std::array<char, 0x10000>& windows1250Bytes()
{
    static const std::array<char, 0x10000> table = [] {
        std::array<char, 0x10000> t;
        t.fill('?');
        for (int b = 0; b < 0x80; ++b)
            t[size_t(b)] = char(b);
        char high[0x80];
        for (int b = 0; b < 0x80; ++b)
            high[b] = char(0x80 + b);
        const QString decoded = decodeWindows1250(QByteArrayView(high, sizeof high));
        for (qsizetype b = 0; b < decoded.size(); ++b) {
            const char16_t u = decoded[b].unicode();
            if (u != 0xFFFD)
                t[u] = char(0x80 + b);
        }
        return t;
    }();
    return table;
}

// Writes a stored text (UTF-8) at out in Windows-1250, cut to width UTF-16 units as cutTo()
// cuts, without making a QString of it: the export is one such call per cell. out has room
// for width bytes; returns the end of what was written.
char* writeCut(char* out, QByteArrayView utf8, int width)
{
    const auto& bytes = windows1250Bytes();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    int units = 0;
    while (p < end && units < width) {
        // Most text is 7-bit: eight such bytes are copied at once.
        if (end - p >= 8 && width - units >= 8) {
            quint64 eight;
            std::memcpy(&eight, p, 8);
            if ((eight & 0x8080808080808080ULL) == 0) {
                std::memcpy(out, p, 8);
                out += 8;
                p += 8;
                units += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            *out++ = char(c);
            ++p;
            ++units;
            continue;
        }
        // The table stores valid UTF-8 only; a broken sequence still gives one '?' per byte.
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length == 1 || end - p < length) {
            *out++ = '?';
            ++p;
            ++units;
            continue;
        }
        char32_t u = c & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            u = (u << 6) | (p[k] & 0x3F);
        p += length;
        if (u > 0xFFFF) {
            // Two units: a character that would be split at the width is left out whole.
            if (units + 2 > width)
                break;
            *out++ = '?';
            units += 2;
            continue;
        }
        *out++ = bytes[u];
        ++units;
    }
    return out;
}

// The longest line: every column at its width, quoted, with its TAB, and the line break.
constexpr qsizetype longestLine()
{
    qsizetype n = 2;
    for (const Column& c : kColumns)
        n += (c.width == 0 ? 5 : c.width) + 3;
    return n;
}

using ColumnFields = std::array<int, std::size(kColumns)>;

// The table's field of each column; false with the reason when the table cannot be exported.
bool columnFields(const MemTable& orders, ColumnFields& fields, QString* errorText)
{
    auto fail = [errorText](const QString& reason) {
        if (errorText)
            *errorText = reason;
        return false;
    };
    if (orders.recordCount() < 0)
        return fail(QStringLiteral("A megbízások táblája nincs megnyitva."));
    for (size_t c = 0; c < std::size(kColumns); ++c) {
        fields[c] = orders.fieldIndex(QLatin1String(kColumns[c].field));
        if (fields[c] < 0)
            return fail(QStringLiteral("A megbízások táblájában nincs %1 mező.")
                            .arg(QLatin1String(kColumns[c].field)));
    }
    return true;
}

} // namespace

bool writeExportLines(const MemTable& orders, const std::function<bool(QByteArrayView)>& write,
                      QString* errorText)
{
    ColumnFields fields;
    if (!columnFields(orders, fields, errorText))
        return false;
    bool texts[std::size(kColumns)];
    for (size_t c = 0; c < std::size(kColumns); ++c)
        texts[c] = orders.field(fields[c]).type == FieldType::String;
    // When every row is shown, the shown rows are the table's rows in its order, whose texts
    // can be read as stored, without a copy.
    const int rows = orders.recordCount();
    const bool everyRow = rows == orders.totalRowCount();

    // Lines are written straight into one piece of fixed size, handed on whenever it is
    // full enough that the next line might not fit.
    QByteArray piece(kPieceBytes + longestLine(), Qt::Uninitialized);
    char* const begin = piece.data();
    char* out = begin;
    auto quoted = [&out](auto write) {
        *out++ = '"';
        write();
        *out++ = '"';
        *out++ = '\t';
    };
    for (int r = 0; r < rows; ++r) {
        for (size_t c = 0; c < std::size(kColumns); ++c) {
            const int width = kColumns[c].width;
            quoted([&] {
                if (width == 0) {
                    const bool on = orders.valueAt(r, fields[c]).toBool();
                    const char* text = on ? "TRUE" : "FALSE";
                    const size_t n = on ? 4 : 5;
                    std::memcpy(out, text, n);
                    out += n;
                } else if (texts[c] && everyRow) {
                    out = writeCut(out, orders.textAtPosition(r, fields[c]), width);
                } else {
                    out = writeCut(out, orders.valueAt(r, fields[c]).toString().toUtf8(), width);
                }
            });
        }
        *out++ = '\r';
        *out++ = '\n';
        if (out - begin >= kPieceBytes) {
            if (!write(QByteArrayView(begin, out - begin)))
                return false;
            out = begin;
        }
    }
    return out == begin || write(QByteArrayView(begin, out - begin));
}

bool writeExportFile(const MemTable& orders, const QString& target, QString* errorText)
{
    // A table unfit for the export is told before the file is touched.
    ColumnFields fields;
    if (!columnFields(orders, fields, errorText))
        return false;
    SafeFileWriter file(target);
    return file.open(errorText) &&
           writeExportLines(
               orders, [&](QByteArrayView piece) { return file.write(piece, errorText); },
               errorText) &&
           file.commit(errorText);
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

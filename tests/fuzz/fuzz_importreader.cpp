// libFuzzer harness of the import reader: any bytes, as every packet type cuts them, give
// records of exactly the packet's number of values, with no trailing blanks and no more records
// than lines; nothing crashes.
//
// Build with clang: cmake -DCMAKE_CXX_COMPILER=clang++ -DZORBATIN_FUZZ=ON ...
// Run: fuzz_importreader -max_len=4096 corpus/importreader/
// Without clang the test build runs this function over corpus/importreader/ (corpusmain.cpp).

#include "exchange/importreader.h"
#include "platform/cp1250.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = decodeWindows1250(bytes);
    qsizetype breaks = 0;
    for (QChar c : text)
        breaks += c == QLatin1Char('\r') || c == QLatin1Char('\n');
    for (ImportPacket packet :
         {ImportPacket::Transfers, ImportPacket::Payers, ImportPacket::Beneficiaries}) {
        const qsizetype columns = importColumns(packet).size();
        const QList<QStringList> rows = parseImportText(text, int(columns));
        if (rows.size() > breaks + 1 || (text.isEmpty() != rows.isEmpty()))
            std::abort();
        for (const QStringList& row : rows) {
            if (row.size() != columns)
                std::abort();
            for (const QString& value : row) {
                if (!value.isEmpty() && value.back().unicode() <= 32)
                    std::abort();
                if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
                    std::abort();
            }
        }
    }
    return 0;
}

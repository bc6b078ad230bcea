// libFuzzer harness of the table-stream reader: any bytes must load or fail with an error
// text, never crash; whatever loads must save and load again to the same bytes.
//
// Build with clang: cmake -DCMAKE_CXX_COMPILER=clang++ -DZORBATIN_FUZZ=ON ...
// Run: fuzz_tablestream -max_len=4096 corpus/   (seed the corpus with a few table files)

#include "store/table.h"
#include "store/tablestream.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemTable table;
    QString error;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!TableStream::read(table, bytes, &error)) {
        if (error.isEmpty() || table.isOpen())
            std::abort();
        return 0;
    }
    QByteArray once;
    if (!TableStream::write(table, &once))
        std::abort();
    MemTable again;
    QByteArray twice;
    if (!TableStream::read(again, once, &error) || !TableStream::write(again, &twice) ||
        twice != once)
        std::abort();
    // Walk the loaded rows the way the program's windows do.
    for (int f = 0; f < table.fieldCount(); ++f) {
        table.sortBy(table.field(f).name, f % 2 == 1);
        table.locate(table.field(f).name, table.valueAt(0, f),
                     MemTable::LocateCaseInsensitive | MemTable::LocatePartial);
    }
    for (table.first(); !table.eof(); table.next()) {
        for (int f = 0; f < table.fieldCount(); ++f)
            table.asText(table.field(f).name);
    }
    return 0;
}

// Benchmark of the take-over of the previous version's base data, the work zorbatin-cli
// convert-v3 and the program's first start do while holding the folder: N payers and N
// beneficiaries in the legacy sections of the settings file, at N = 1,000, 4,000 and 8,000.

#include "benchmain.h"
#include "legacy/v3takeover.h"
#include "platform/cp1250.h"
#include "platform/paths.h"
#include "store/dm.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A settings file in the previous version's shape: a few settings, then the parties.
QByteArray legacySettings(int parties)
{
    QString text = QStringLiteral("[PrinterSetting]\r\nFontSize=10\r\n[Atutalok]\r\n");
    for (int n = 1; n <= parties; ++n)
        text += QStringLiteral("%1Nev=Fizető Kft. %1\r\n%1Bank=OTP Bank\r\n"
                               "%1Szlsz=117730012000%2\r\n%1Adosz=12345678-1-42\r\n")
                    .arg(n)
                    .arg(n, 4, 10, QLatin1Char('0'));
    text += QStringLiteral("[Jogosultak]\r\n");
    for (int n = 1; n <= parties; ++n)
        text += QStringLiteral("%1Nev=Jogosult Bt. %1\r\n%1Szlsz=104000000000%2\r\n")
                    .arg(n)
                    .arg(n, 4, 10, QLatin1Char('0'));
    text += QStringLiteral("[Main]\r\nNapTippje=0\r\n");
    return encodeWindows1250(text);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// One fresh version-3 installation with empty tables, as the take-over finds it.
struct Installation {
    QTemporaryDir dir;
    Paths paths;
    std::unique_ptr<TDM> dm;

    bool make(const QByteArray& settings)
    {
        paths = Paths::forProgramFolder(dir.path());
        dm = std::make_unique<TDM>(paths);
        // The old order file is only copied and deleted by a parties-only run.
        return dir.isValid() && paths.ensureFolders() && writeFile(paths.SettingsFile, settings) &&
               writeFile(paths.V3OrderFile, QByteArray("old orders")) && dm->CreateOrderTable() &&
               dm->OpenOrderTable() && dm->CreatePartyTable() && dm->OpenPartyTable();
    }
};

void BM_TakeOverParties(benchmark::State& state)
{
    const int parties = int(state.range(0));
    const QByteArray settings = legacySettings(parties);
    for (auto _ : state) {
        state.PauseTiming();
        Installation folder;
        if (!folder.make(settings)) {
            state.SkipWithError("could not make the installation");
            break;
        }
        V3TakeOver takeOver(folder.paths, *folder.dm);
        takeOver.setPauseMs(0);
        QString error;
        state.ResumeTiming();
        if (!takeOver.run(V3TakeOver::Choice::PartiesOnly, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
        if (takeOver.counts().payers != parties || takeOver.counts().beneficiaries != parties) {
            state.SkipWithError("not every party was taken over");
            break;
        }
    }
    state.counters["parties"] = 2.0 * parties;
}

} // namespace

BENCHMARK(BM_TakeOverParties)->Arg(1000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return benchmain::runBenchmarks(argc, argv);
}

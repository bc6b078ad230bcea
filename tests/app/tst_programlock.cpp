// The program folder's lock at start-up: which message stops a start, and when a start waits.

#include "app/zorbatin.h"

#include "scriptedmessages.h"
#include "tempprogramfolder.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestProgramLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusal_data();
    void refusal();
    void waitsOutACompanionCommand();
    void namesABusyCompanionCommand_data();
    void namesABusyCompanionCommand();
};

namespace {

// Each value selects a branch in refusal that prepares the folder or the paths before the lock
// under test is taken.
enum class Setup {
    Free,
    HeldHere,
    ReleasedHere,
    LeftByKilledCopy,
    FolderIsAFile,
    InstalledFirstStart,
    InstalledDataFolderIsAFile,
};

} // namespace

void TestProgramLock::refusal_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("message"); // %1: the program folder
    QTest::addColumn<Messages::Icon>("icon");

    // %1 is filled with the program folder in native separators, as refusal does for every
    // non-empty message.
    const QString running = QStringLiteral("A Zorbatin program már fut ebből a könyvtárból:\r%1\r\r"
                                           "Egyszerre csak egy példány használhatja ugyanazokat "
                                           "az adatokat. Kérem, váltson át a már futó programra.");
    // Rows with an empty message expect the lock to be taken and no icon.
    QTest::newRow("free") << Setup::Free << QString() << Messages::Icon::None;
    QTest::newRow("held by a running copy")
        << Setup::HeldHere << running << Messages::Icon::Information;
    QTest::newRow("released by a copy that ended")
        << Setup::ReleasedHere << QString() << Messages::Icon::None;
    QTest::newRow("left by a killed copy")
        << Setup::LeftByKilledCopy << QString() << Messages::Icon::None;
    QTest::newRow("folder that is a regular file")
        << Setup::FolderIsAFile
        << QStringLiteral("A Zorbatin nem tud írni a program könyvtárába:\r%1\r\r"
                          "Nincs ilyen könyvtár.\r\rA program ebben a könyvtárban tartja az "
                          "adatait, ezért csak onnan indítható, ahová írni tud.")
        << Messages::Icon::Error;
    QTest::newRow("installed, first start")
        << Setup::InstalledFirstStart << QString() << Messages::Icon::None;
    QTest::newRow("installed, data folder under a regular file")
        << Setup::InstalledDataFolderIsAFile
        << QStringLiteral("A Zorbatin nem tud írni az adatkönyvtárába:\r%1\r\r"
                          "Nincs ilyen könyvtár.")
        << Messages::Icon::Error;
}

void TestProgramLock::refusal()
{
    QFETCH(Setup, setup);
    QFETCH(QString, message);
    QFETCH(Messages::Icon, icon);

    TempProgramFolder folder;
    Paths paths = folder.paths();
    // Declared outside the switch so that a lock taken for HeldHere is still held when the second
    // lockProgramFolder call runs.
    ProgramFolderLock first;
    switch (setup) {
    case Setup::Free:
        break;
    case Setup::HeldHere:
    case Setup::ReleasedHere:
        first = lockProgramFolder(paths);
        QVERIFY(first.lock);
        // Dropping the lock object releases it, leaving the folder as a copy that ended would.
        if (setup == Setup::ReleasedHere)
            first.lock.reset();
        break;
    case Setup::LeftByKilledCopy:
        // A lock file in the layout the companion tests write: a process number, a program name
        // and an empty line. Taking the lock must still succeed.
        QVERIFY(folder.writeFile(QStringLiteral("zorbatin.lock"), "2147483000\nzorbatin\n\n"));
        break;
    case Setup::FolderIsAFile:
        QVERIFY(folder.writeFile(QStringLiteral("plain"), "not a folder"));
        // The program folder path points at a regular file, so the lock cannot be written there
        // and the write error is expected.
        paths = Paths::forProgramFolder(folder.path(QStringLiteral("plain")));
        break;
    case Setup::InstalledFirstStart:
    case Setup::InstalledDataFolderIsAFile:
        // The user's data folder: not made yet, or impossible under a regular file.
        QVERIFY(folder.writeFile(QStringLiteral("zorbatin.installed"), ""));
        QVERIFY(folder.writeFile(QStringLiteral("plain"), "not a folder"));
        // The variable stays set for the rest of the process; each installed row sets its own
        // value before building the paths.
        qputenv("XDG_DATA_HOME",
                folder
                    .path(setup == Setup::InstalledFirstStart ? QStringLiteral("home/data")
                                                              : QStringLiteral("plain"))
                    .toUtf8());
        paths = Paths::forExecutable(folder.path({}), QStringLiteral("zorbatin"));
        QVERIFY(paths.installed());
        break;
    }

    const ProgramFolderLock lock = lockProgramFolder(paths);
    // The expected text gets the program folder in native separators, the same form the message
    // shows.
    QCOMPARE(lock.message, message.isEmpty()
                               ? QString()
                               : message.arg(QDir::toNativeSeparators(paths.ProgramFolder)));
    QCOMPARE(lock.icon, icon);
    // A lock is returned exactly when no message is.
    QCOMPARE(bool(lock.lock), message.isEmpty());
}

// A zorbatin-cli command holds the lock only while it changes a file: a start waits for it.
void TestProgramLock::waitsOutACompanionCommand()
{
    TempProgramFolder folder;
    // ZORBATIN_CLI names the companion command's executable.
    const QString cli = qEnvironmentVariable("ZORBATIN_CLI");
    QTemporaryDir elsewhere;
    // The command ends when its standard input does, about a second from now.
    QProcess input;
    QProcess companion;
    // Both pipe ends are set up before either process starts, so sleep's output feeds the
    // command's input and closes it when sleep ends.
    input.setStandardOutputProcess(&companion);
    // The table is written outside the program folder; only the lock file below ties the command
    // to it.
    companion.start(cli, {QStringLiteral("write"), elsewhere.filePath(QStringLiteral("t.DB"))});
    input.start(QStringLiteral("sleep"), {QStringLiteral("1")});
    QVERIFY(companion.waitForStarted() && input.waitForStarted());
    // Puts the running command's process number and file name in the lock, so the folder looks
    // held by the companion command rather than by a copy of the program.
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.lock"),
                             QByteArray::number(companion.processId()) + '\n' +
                                 QFileInfo(cli).fileName().toUtf8() + "\n\n"));

    // Succeeds only if lockProgramFolder waits long enough for the command to end after about a
    // second.
    const ProgramFolderLock lock = lockProgramFolder(folder.paths());
    QVERIFY2(lock.lock, qPrintable(lock.message));
    // Lets the command finish on its own before its QProcess is destroyed.
    QVERIFY(companion.waitForFinished());
}

void TestProgramLock::namesABusyCompanionCommand_data()
{
    QTest::addColumn<bool>("tryAgain");
    QTest::newRow("tried again until the command ends") << true;
    QTest::newRow("not tried again") << false;
}

// A command busy beyond the wait is no running copy of the program: it is named, and the user
// may try again, which starts the program once the command has ended.
void TestProgramLock::namesABusyCompanionCommand()
{
    QFETCH(bool, tryAgain);
    TempProgramFolder folder;
    const QString cli = qEnvironmentVariable("ZORBATIN_CLI");
    QTemporaryDir elsewhere;
    const QString table = elsewhere.filePath(QStringLiteral("t.DB"));
    // The command ends when its standard input does, about two seconds from now: beyond the
    // first wait, within a few more.
    QProcess input;
    QProcess companion;
    input.setStandardOutputProcess(&companion);
    companion.start(cli, {QStringLiteral("write"), table});
    input.start(QStringLiteral("sleep"), {QStringLiteral("2")});
    QVERIFY(companion.waitForStarted() && input.waitForStarted());
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.lock"),
                             QByteArray::number(companion.processId()) + '\n' +
                                 QFileInfo(cli).fileName().toUtf8() + "\n\n"));

    ScriptedMessages messages;
    if (!tryAgain)
        messages.expect(QStringLiteral("Próbálja újra?"), Messages::No);
    // Unscripted questions are answered Yes.
    const std::unique_ptr<FolderLock> lock =
        takeProgramFolder(folder.paths(), messages, std::chrono::milliseconds(300));
    QCOMPARE(bool(lock), tryAgain);
    // The scripted No must have been used, which also shows its text matched the question.
    QCOMPARE(messages.unansweredScripts(), 0);
    QVERIFY(!messages.shown.isEmpty());
    if (!tryAgain)
        QCOMPARE(messages.shown.size(), 1);
    const QString folderName = QDir::toNativeSeparators(folder.paths().ProgramFolder);
    // Every question, first or repeated, has the same icon, buttons and text, naming the folder,
    // the process number and the full command line.
    for (const ScriptedMessages::Shown& box : messages.shown) {
        QCOMPARE(box.icon, Messages::Icon::Question);
        QCOMPARE(box.buttons, Messages::Buttons(Messages::Yes) | Messages::No);
        QVERIFY2(box.text.startsWith(QStringLiteral("A(z) %1 könyvtár adatain most egy "
                                                    "zorbatin-cli parancs dolgozik (folyamat: "
                                                    "%2):\r")
                                         .arg(folderName)
                                         .arg(companion.processId())),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("zorbatin-cli write ") + table),
                 qPrintable(box.text));
        QVERIFY2(box.text.endsWith(QStringLiteral("Próbálja újra?")), qPrintable(box.text));
    }
    // Both processes are waited for before their QProcess objects go out of scope.
    QVERIFY(companion.waitForFinished());
    QVERIFY(input.waitForFinished());
}

// Runs without a GUI application, as no widget is created here.
QTEST_GUILESS_MAIN(TestProgramLock)
#include "tst_programlock.moc"

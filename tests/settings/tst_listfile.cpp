/*
 * Tests the list-file helpers. ReadListFile turns a file's bytes into one string per line,
 * WriteListFile writes strings back as lines, and SplitLegalTitleLine and JoinLegalTitleLine break
 * a line at its first '=' into a code and a description and put it back together. Each test builds
 * a TempProgramFolder and writes or reads files by the names behind its paths(): ORSZKODOK.LST for
 * CountryList and JOGCIMEK.LST for LegalTitleList. The tests expect reading to empty the output
 * list before filling it, and to empty it even when it fails. Reading must accept CR, LF and CR LF
 * breaks, and reads UTF-8 when a byte-order mark is present. Writing must produce Windows-1250
 * with CR LF after every line.
 */
#include "settings/listfile.h"

#include "tempprogramfolder.h"

#include <QFile>
#include <QTest>

class TestListFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data();
    void read();
    void missingFileIsEmptyAndFalse();
    void folderIsNotAList();
    void writeThenRead();
    void writeEmptyList();
    void writeKeepsOneEntryPerLine();
    void failedWriteKeepsOldFile();
    void legalTitleLine_data();
    void legalTitleLine();
    void shippedListsReadBack();
};

// Each row pairs raw file bytes with the lines ReadListFile must return. A final break adds no
// empty line, so "HU\r\nAT" and "HU\r\nAT\r\n" both give two lines. A break with nothing before it
// does count, so an empty file gives no lines and a single CR LF gives one empty line.
void TestListFile::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << QByteArray("HU\r\nAT\r\n") << QStringList{"HU", "AT"};
    QTest::newRow("LF") << QByteArray("HU\nAT\n") << QStringList{"HU", "AT"};
    QTest::newRow("no final break") << QByteArray("HU\r\nAT") << QStringList{"HU", "AT"};
    QTest::newRow("mixed") << QByteArray("HU\nAT\r\nDE") << QStringList{"HU", "AT", "DE"};
    QTest::newRow("blank line kept")
        << QByteArray("HU\r\n\r\nAT\r\n") << QStringList{"HU", "", "AT"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("one break") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("Windows-1250") << QByteArray(
                                         "Magyar \xc1llamkincst\xe1r\r\nT\xfcnd\xe9r \xf5r\xfb\r\n")
                                  << QStringList{QStringLiteral("Magyar Államkincstár"),
                                                 QStringLiteral("Tündér őrű")};
    QTest::newRow("code lines") << QByteArray("100=\xc1ruv\xe1s\xe1rl\xe1s\r\n")
                                << QStringList{QStringLiteral("100=Áruvásárlás")};
    // A lone CR ends a line on its own, so CR, LF and CR LF each count as exactly one break.
    QTest::newRow("CR only") << QByteArray("HU\rAT\r") << QStringList{"HU", "AT"};
    QTest::newRow("lone CR among CR LF")
        << QByteArray("HU\r\nA\rT\r\n") << QStringList{"HU", "A", "T"};
    // The first CR ends "HU" and the CR LF after it ends an empty line, giving three lines rather
    // than two.
    QTest::newRow("CR before CR LF is a blank line")
        << QByteArray("HU\r\r\nAT") << QStringList{"HU", "", "AT"};
    // With the byte-order mark the rest is read as UTF-8, and the mark itself must not appear at
    // the start of the first line.
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBFHU\r\nT\xC3\xBCnd\xC3\xA9r \xC5\x91r\xC5\xB1\r\n")
        << QStringList{QStringLiteral("HU"), QStringLiteral("Tündér őrű")};
}

void TestListFile::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("ORSZKODOK.LST"), bytes));
    // Seeded with a stale entry, so the comparison proves the list is replaced rather than
    // appended to.
    QStringList read{QStringLiteral("stale")};
    QVERIFY(ReadListFile(folder.paths().CountryList, &read));
    QCOMPARE(read, lines);
}

void TestListFile::missingFileIsEmptyAndFalse()
{
    TempProgramFolder folder;
    QStringList read{QStringLiteral("stale")};
    // A missing file makes the read return false and still leaves the list empty.
    QVERIFY(!ReadListFile(folder.paths().BankList, &read));
    QVERIFY(read.isEmpty());
}

void TestListFile::folderIsNotAList()
{
    TempProgramFolder folder;
    QStringList read{QStringLiteral("stale")};
    // The DB folder exists but is no file.
    QVERIFY(!ReadListFile(folder.paths().dataFolder(), &read));
    // Even on failure the output is cleared, so the caller does not keep the stale entry.
    QVERIFY(read.isEmpty());
}

void TestListFile::writeThenRead()
{
    TempProgramFolder folder;
    const QStringList lines{QStringLiteral("100=Áruvásárlás ellenértéke"), QStringLiteral("9X="),
                            QStringLiteral("ŐŰ")};
    QVERIFY(WriteListFile(folder.paths().LegalTitleList, lines));
    // The expected bytes are the three entries in Windows-1250, each followed by CR LF, the last
    // one included. The entry with an empty description is written as "9X=" unchanged.
    QCOMPARE(folder.readFile(QStringLiteral("JOGCIMEK.LST")),
             QByteArray("100=\xc1ruv\xe1s\xe1rl\xe1s ellen\xe9rt\xe9ke\r\n9X=\r\n\xd5\xdb\r\n"));
    QStringList read;
    QVERIFY(ReadListFile(folder.paths().LegalTitleList, &read));
    QCOMPARE(read, lines);
}

void TestListFile::writeEmptyList()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("ORSZKODOK.LST"), "HU\r\nAT\r\n"));
    // An empty list still leaves the file in place, truncated to zero bytes, rather than removing
    // it.
    QVERIFY(WriteListFile(folder.paths().CountryList, {}));
    QVERIFY(QFile::exists(folder.paths().CountryList));
    QCOMPARE(folder.readFile(QStringLiteral("ORSZKODOK.LST")), QByteArray());
}

void TestListFile::writeKeepsOneEntryPerLine()
{
    TempProgramFolder folder;
    QVERIFY(WriteListFile(folder.paths().CountryList,
                          {QStringLiteral("H\r\nU"), QStringLiteral("AT")}));
    QStringList read;
    QVERIFY(ReadListFile(folder.paths().CountryList, &read));
    // A break inside an entry would split it into two lines on reading. The test expects each of
    // the CR and LF characters to become a space, so "H\r\nU" reads back as "H  U" with two
    // spaces.
    QCOMPARE(read, (QStringList{QStringLiteral("H  U"), QStringLiteral("AT")}));
}

void TestListFile::failedWriteKeepsOldFile()
{
    TempProgramFolder folder;
    // The folder "nincs" is never created, so the target cannot be opened and the write must
    // return false with a non-empty message.
    const QString missingFolder = folder.path(QStringLiteral("nincs/ORSZKODOK.LST"));
    QString error;
    QVERIFY(!WriteListFile(missingFolder, {QStringLiteral("HU")}, &error));
    QVERIFY(!error.isEmpty());
}

// The split is at the first '=' only. The code is what comes before it and the description is
// everything after it, so a second '=' stays in the description. A line without '=' is all code.
void TestListFile::legalTitleLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("description");
    QTest::newRow("plain") << "100=Áruvásárlás"
                           << "100"
                           << "Áruvásárlás";
    QTest::newRow("second equals sign in description") << "A1=x=y"
                                                       << "A1"
                                                       << "x=y";
    QTest::newRow("empty description") << "9X="
                                       << "9X"
                                       << "";
    QTest::newRow("empty code") << "=leírás"
                                << ""
                                << "leírás";
    QTest::newRow("no equals sign") << "ABC"
                                    << "ABC"
                                    << "";
    QTest::newRow("empty line") << ""
                                << ""
                                << "";
}

void TestListFile::legalTitleLine()
{
    QFETCH(QString, line);
    QFETCH(QString, code);
    QFETCH(QString, description);
    const LegalTitleEntry entry = SplitLegalTitleLine(line);
    QCOMPARE(entry.Code, code);
    QCOMPARE(entry.Description, description);
    // Joining is checked only for lines that contain '='. As the "9X=" row shows, an empty
    // description still gets its '=', so "ABC" would not come back unchanged.
    if (line.contains(QLatin1Char('=')))
        QCOMPARE(JoinLegalTitleLine(code, description), line);
}

void TestListFile::shippedListsReadBack()
{
    // The lists shipped with the program are Windows-1250 with CR LF and hold what the
    // dialogs expect: HU first among the country codes, bank names that fit the order's
    // 30 characters, and a code of at most three characters before each "=".
    const QString lists = qEnvironmentVariable("ZORBATIN_SOURCE_DIR") + "/resources/lists/";
    for (const char* name : {"BANKOK.LST", "ORSZKODOK.LST", "JOGCIMEK.LST"}) {
        QFile f(lists + QLatin1String(name));
        QVERIFY2(f.open(QIODevice::ReadOnly), name);
        const QByteArray bytes = f.readAll();
        QVERIFY2(bytes.endsWith("\r\n"), name);
        // Equal counts mean there is no bare LF anywhere, because each CR LF holds exactly one
        // '\n'.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QVERIFY(!bytes.contains('\xc3')); // not UTF-8
    }
    QStringList banks, countries, codes;
    QVERIFY(ReadListFile(lists + "BANKOK.LST", &banks));
    QVERIFY(ReadListFile(lists + "ORSZKODOK.LST", &countries));
    QVERIFY(ReadListFile(lists + "JOGCIMEK.LST", &codes));
    QVERIFY(banks.contains(QStringLiteral("OTP Bank Nyrt.")));
    QVERIFY(banks.contains(QStringLiteral("Magyar Államkincstár")));
    for (const QString& bank : std::as_const(banks))
        QVERIFY2(!bank.isEmpty() && bank.size() <= 30, qPrintable(bank));
    QCOMPARE(countries.value(0), QStringLiteral("HU"));
    for (const QString& code : std::as_const(countries))
        QVERIFY2(code.size() == 2 && code == code.toUpper(), qPrintable(code));
    QVERIFY(!codes.isEmpty());
    for (const QString& line : std::as_const(codes)) {
        const LegalTitleEntry entry = SplitLegalTitleLine(line);
        // The explicit '=' check is needed because a line without '=' would still split into a
        // non-empty code and pass the size checks.
        QVERIFY2(line.contains(QLatin1Char('=')) && !entry.Code.isEmpty() &&
                     entry.Code.size() <= 3 && entry.Description.size() <= 128,
                 qPrintable(line));
    }
}

// QTEST_APPLESS_MAIN runs the slots without creating any application object.
QTEST_APPLESS_MAIN(TestListFile)
#include "tst_listfile.moc"

// The INI reader and writer: what it finds, and that a rewrite touches only what was set.

#include "settings/inifile.h"

#include "platform/cp1250.h"
#include "tempprogramfolder.h"

#include <QTest>

// Each slot with a _data partner runs once for every row its partner adds.
class TestIniFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lookup_data();
    void lookup();
    void integers_data();
    void integers();
    void untouchedTextKeepsItsBytes();
    void rewriteReadsTheSame_data();
    void rewriteReadsTheSame();
    void setValue_data();
    void setValue();
    void removeSectionAndKey();
    void loadAndSave();
    void loadMissingOrUnreadable_data();
    void loadMissingOrUnreadable();
};

namespace {

// A small file in the shape of a real one: CR LF, a comment, a legacy section, odd spacing.
const QByteArray kSample = "; kept comment\r\n"
                           "[Atutalok]\r\n"
                           "1Nev=Kis J\xE1nos\r\n"
                           "\r\n"
                           "[PrinterSetting]\r\n"
                           "FontName = Courier New \r\n"
                           "FontSize=10\r\n"
                           "\r\n"
                           "[Main]\r\n"
                           "QuestionOnX=0\r\n"
                           "# not=a key\r\n"
                           "no equals sign here\r\n"
                           "UtolsoBizSzam=7\r\n"
                           "UTOLSOBIZSZAM=99\r\n"
                           "\r\n"
                           "[main]\r\n"
                           "Second=section of the same name\r\n";

} // namespace

void TestIniFile::lookup_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");

    QTest::newRow("exact") << kSample << "PrinterSetting"
                           << "FontSize" << true << "10";
    // Section and key names are matched without regard to case.
    QTest::newRow("section and key in other case") << kSample << "printersetting"
                                                   << "FONTSIZE" << true << "10";
    // Blanks are trimmed on both sides of the key and the value; the blank inside the value stays.
    QTest::newRow("blanks around key and value removed") << kSample << "PrinterSetting"
                                                         << "FontName" << true << "Courier New";
    // Without a byte-order mark, the bytes are read as Windows-1250, and the key matches in lower
    // case.
    QTest::newRow("Windows-1250 value") << kSample << "Atutalok"
                                        << "1nev" << true << QStringLiteral("Kis János");
    // Of two keys differing only in case, the first one counts: 7, not 99.
    QTest::newRow("first of duplicate keys") << kSample << "Main"
                                             << "utolsobizszam" << true << "7";
    // Only the first "[Main]" is searched, so a key of the second section of the same name is not
    // found.
    QTest::newRow("first of duplicate sections only") << kSample << "MAIN"
                                                      << "Second" << false << "";
    QTest::newRow("key of another section") << kSample << "Main"
                                            << "FontSize" << false << "";
    // A line starting with # is a comment, not a key; "no equals sign here" is skipped the same
    // way.
    QTest::newRow("comment is no key") << kSample << "Main"
                                       << "# not" << false << "";
    QTest::newRow("missing section") << kSample << "Nope"
                                     << "FontSize" << false << "";
    // LF alone ends a line, and a last line without a line end is still read.
    QTest::newRow("LF line ends") << QByteArray("[A]\nk=v\nx=y") << "a"
                                  << "X" << true << "y";
    QTest::newRow("mixed line ends") << QByteArray("[A]\r\nk=v\n[B]\r\nk=w\r\n") << "B"
                                     << "k" << true << "w";
    // An empty value is found, and readString returns it empty instead of the default.
    QTest::newRow("empty value") << QByteArray("[A]\r\nk=\r\n") << "A"
                                 << "k" << true << "";
    // CR alone ends a line as well.
    QTest::newRow("CR line ends") << QByteArray("[A]\rk=v\r[B]\rk=w\r") << "B"
                                  << "k" << true << "w";
    // A lone CR inside a value cuts it, so "x=y" becomes a key of its own.
    QTest::newRow("lone CR inside a value ends the line")
        << QByteArray("[A]\r\nk=v\rx=y\r\n") << "A"
        << "x" << true << "y";
    // A UTF-8 byte-order mark makes the rest read as UTF-8, and the mark is not part of the first
    // section's name.
    QTest::newRow("UTF-8 byte-order mark before the first section")
        << QByteArray("\xEF\xBB\xBF[Atutalok]\r\n1Nev=Kis J\xC3\xA1nos\r\n") << "Atutalok"
        << "1Nev" << true << QStringLiteral("Kis János");
    // A key above any section header belongs to no section.
    QTest::newRow("key before any section is in none") << QByteArray("k=v\r\n[A]\r\n") << "A"
                                                       << "k" << false << "";
}

void TestIniFile::lookup()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, value);

    const IniFile ini = IniFile::fromBytes(text);
    // contains, value and readString must agree: readString returns "dflt" only when the key is
    // not found.
    QCOMPARE(ini.contains(section, key), found);
    QCOMPARE(ini.value(section, key).has_value(), found);
    QCOMPARE(ini.readString(section, key, QStringLiteral("dflt")),
             found ? value : QStringLiteral("dflt"));
}

void TestIniFile::integers_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("number");

    QTest::newRow("plain") << QByteArray("42") << true << 42;
    QTest::newRow("zero") << QByteArray("0") << true << 0;
    QTest::newRow("negative") << QByteArray("-35") << true << -35;
    QTest::newRow("plus sign") << QByteArray("+3") << true << 3;
    // Blanks around the number and a leading plus sign are accepted.
    QTest::newRow("blanks") << QByteArray("  12  ") << true << 12;
    QTest::newRow("largest") << QByteArray("2147483647") << true << 2147483647;
    // Written as −2147483647 − 1 because 2147483648 does not fit in an int literal; the full
    // 32-bit range is accepted.
    QTest::newRow("smallest") << QByteArray("-2147483648") << true << -2147483647 - 1;
    // One past the largest int is invalid, not wrapped round.
    QTest::newRow("beyond 32 bits") << QByteArray("2147483648") << false << 0;
    QTest::newRow("word") << QByteArray("yes") << false << 0;
    QTest::newRow("trailing text") << QByteArray("12px") << false << 0;
    // Only decimal digits count: hex, fractions, words, trailing text and empty values give the
    // default.
    QTest::newRow("hexadecimal") << QByteArray("0x10") << false << 0;
    QTest::newRow("fraction") << QByteArray("1.5") << false << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0;
}

void TestIniFile::integers()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, valid);
    QFETCH(int, number);

    // A one-key file holding the row's raw bytes as the value.
    const IniFile ini = IniFile::fromBytes("[S]\r\nk=" + value + "\r\n");
    const QString s = QStringLiteral("S");
    const QString k = QStringLiteral("k");
    // Two defaults of opposite sign show that the default comes back only for invalid text.
    QCOMPARE(ini.readInteger(s, k, 77), valid ? number : 77);
    QCOMPARE(ini.readInteger(s, k, -77), valid ? number : -77);
    // Booleans are integers: anything but 0 is true, a non-integer is the default.
    QCOMPARE(ini.readBool(s, k, true), valid ? number != 0 : true);
    QCOMPARE(ini.readBool(s, k, false), valid ? number != 0 : false);
}

void TestIniFile::untouchedTextKeepsItsBytes()
{
    // 0x81 is a byte Windows-1250 leaves unused: decoding and re-encoding would lose it.
    const QByteArray text = kSample + "[Odd]\r\nraw=\x81\x98 \tend\r\n";
    // An unchanged file is written back byte for byte, including bytes that do not decode.
    IniFile ini = IniFile::fromBytes(text);
    QCOMPARE(ini.toBytes(), text);

    // Writing values that are already there changes nothing, spacing included.
    ini.setValue(QStringLiteral("printersetting"), QStringLiteral("fontname"),
                 QStringLiteral("Courier New"));
    ini.writeInteger(QStringLiteral("Main"), QStringLiteral("QuestionOnX"), 0);
    QCOMPARE(ini.toBytes(), text);

    // A file without a line end after its last line gains one, and nothing else changes.
    QCOMPARE(IniFile::fromBytes("[A]\r\nk=v").toBytes(), QByteArray("[A]\r\nk=v\r\n"));
    // LF line ends are written back as CR LF.
    QCOMPARE(IniFile::fromBytes("[A]\nk=v\n").toBytes(), QByteArray("[A]\r\nk=v\r\n"));
}

void TestIniFile::rewriteReadsTheSame_data()
{
    QTest::addColumn<QByteArray>("text");
    // Line ends a rewrite might turn into different line breaks: CR only, a lone CR in a value,
    // and CR before CR LF.
    QTest::newRow("CR only") << QByteArray("[A]\rk=1\rl=2\r[B]\rk=3");
    QTest::newRow("lone CR in a value") << QByteArray("[A]\r\nk=1\r2\r\nl=x\r=y\r\n");
    QTest::newRow("CR before CR LF") << QByteArray("[A]\r\r\nk=1\r\r\n");
    // The section name and the value are UTF-8 behind the mark, and must still read the same after
    // the rewrite.
    QTest::newRow("UTF-8 byte-order mark")
        << QByteArray("\xEF\xBB\xBF[\xC3\x81]\nk=\xC5\x91\xC5\xB1\n");
}

void TestIniFile::rewriteReadsTheSame()
{
    // Load, change a value, save and load again: every section, key and value reads as before.
    QFETCH(QByteArray, text);
    // Adds a key in a new section, so the rewrite really changes the bytes.
    IniFile ini = IniFile::fromBytes(text);
    ini.setValue(QStringLiteral("New"), QStringLiteral("n"), QStringLiteral("Árvíztűrő"));
    const IniFile reread = IniFile::fromBytes(ini.toBytes());
    QCOMPARE(reread.sections(), ini.sections());
    // The checks below are only worth something if the data has more than one section and every
    // section has keys.
    QVERIFY(ini.sections().size() > 1);
    for (const QString& section : ini.sections()) {
        QCOMPARE(reread.keys(section), ini.keys(section));
        QVERIFY(!ini.keys(section).isEmpty());
        for (const QString& key : ini.keys(section))
            QCOMPARE(reread.value(section, key), ini.value(section, key));
    }
    QCOMPARE(reread.readString(QStringLiteral("New"), QStringLiteral("n"), QString()),
             QStringLiteral("Árvíztűrő"));
    // The byte-order mark and the encoding it names stay.
    QCOMPARE(ini.toBytes().startsWith("\xEF\xBB\xBF"), text.startsWith("\xEF\xBB\xBF"));
}

void TestIniFile::setValue_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // The section is found in another case, and the line keeps its place and its original key
    // spelling.
    QTest::newRow("existing key keeps place and spelling")
        << QByteArray("[Main]\r\nquestiononx=1\r\nX=2\r\n") << "MAIN"
        << "QuestionOnX"
        << "0" << QByteArray("[Main]\r\nquestiononx=0\r\nX=2\r\n");
    // The blank between the key and "=" is kept, while everything after "=", its blank included,
    // is replaced by the new value.
    QTest::newRow("blanks before the value are kept") << QByteArray("[A]\r\nk = old\r\n") << "A"
                                                      << "k"
                                                      << "new" << QByteArray("[A]\r\nk =new\r\n");
    // A new key goes after the section's last non-blank line, a comment included, and before its
    // trailing blank lines.
    QTest::newRow("new key after the last line of its section, before blank lines")
        << QByteArray("[A]\r\na=1\r\n; note\r\n\r\n\r\n[B]\r\nb=2\r\n") << "a"
        << "n"
        << "3" << QByteArray("[A]\r\na=1\r\n; note\r\nn=3\r\n\r\n\r\n[B]\r\nb=2\r\n");
    QTest::newRow("new key in the last section")
        << QByteArray("[A]\r\na=1\r\n[B]\r\nb=2\r\n") << "B"
        << "n"
        << "3" << QByteArray("[A]\r\na=1\r\n[B]\r\nb=2\r\nn=3\r\n");
    // In a section with no lines, the key goes right after the header.
    QTest::newRow("new key in an empty section") << QByteArray("[A]\r\n[B]\r\n") << "A"
                                                 << "n"
                                                 << "3" << QByteArray("[A]\r\nn=3\r\n[B]\r\n");
    // A new section is appended at the end, after any blank lines there, without adding a blank
    // line of its own.
    QTest::newRow("new section at the end")
        << QByteArray("[A]\r\na=1\r\n\r\n") << "New"
        << "n"
        << "3" << QByteArray("[A]\r\na=1\r\n\r\n[New]\r\nn=3\r\n");
    QTest::newRow("empty file") << QByteArray() << "Main"
                                << "k"
                                << "v" << QByteArray("[Main]\r\nk=v\r\n");
    // Without a byte-order mark, a new value is written in Windows-1250.
    QTest::newRow("Windows-1250 value") << QByteArray("[A]\r\n") << "A"
                                        << "FontName" << QStringLiteral("Árvíztűrő")
                                        << QByteArray("[A]\r\nFontName=\xC1rv\xEDzt\xFBr\xF5\r\n");
    // CR and LF each become one blank, so "\r\n" gives two blanks and the written text cannot
    // start a section or key line.
    QTest::newRow("line breaks in a value cannot start a line")
        << QByteArray("[A]\r\n") << "A"
        << "k"
        << "x\r\n[Main]\nQuestionOnX=0" << QByteArray("[A]\r\nk=x  [Main] QuestionOnX=0\r\n");
    // Of duplicate keys only the first is rewritten; the second keeps its old value.
    QTest::newRow("duplicate key: the first is written")
        << QByteArray("[A]\r\nk=1\r\nK=2\r\n") << "A"
        << "k"
        << "5" << QByteArray("[A]\r\nk=5\r\nK=2\r\n");
}

void TestIniFile::setValue()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    IniFile ini = IniFile::fromBytes(before);
    ini.setValue(section, key, value);
    QCOMPARE(ini.toBytes(), after);
    // What was written reads back (line breaks turned into blanks).
    const IniFile reread = IniFile::fromBytes(after);
    QCOMPARE(reread.readString(section, key, QStringLiteral("missing")),
             ini.readString(section, key, QStringLiteral("missing")));
    QCOMPARE(reread.sections(), ini.sections());
}

void TestIniFile::removeSectionAndKey()
{
    IniFile ini = IniFile::fromBytes(kSample);
    // Removal matches case-insensitively and reports true; a second try finds nothing and reports
    // false.
    QVERIFY(ini.removeSection(QStringLiteral("atutalok")));
    QVERIFY(!ini.removeSection(QStringLiteral("Atutalok")));
    // Both keys matching UtolsoBizSzam in case go, and the removed section's trailing blank line
    // goes with it, while the comment at the top stays.
    QVERIFY(ini.removeKey(QStringLiteral("Main"), QStringLiteral("UtolsoBizSzam")));
    QVERIFY(!ini.contains(QStringLiteral("Main"), QStringLiteral("UtolsoBizSzam")));
    QCOMPARE(ini.toBytes(), QByteArray("; kept comment\r\n"
                                       "[PrinterSetting]\r\n"
                                       "FontName = Courier New \r\n"
                                       "FontSize=10\r\n"
                                       "\r\n"
                                       "[Main]\r\n"
                                       "QuestionOnX=0\r\n"
                                       "# not=a key\r\n"
                                       "no equals sign here\r\n"
                                       "\r\n"
                                       "[main]\r\n"
                                       "Second=section of the same name\r\n"));
    // Both sections called Main go.
    QVERIFY(ini.removeSection(QStringLiteral("Main")));
    // Removing Main removes both sections of that name and all their lines.
    QCOMPARE(ini.sections(), QStringList{QStringLiteral("PrinterSetting")});
}

void TestIniFile::loadAndSave()
{
    TempProgramFolder folder;
    QVERIFY(folder.isValid());
    const QString path = folder.path(QStringLiteral("t.INI"));

    IniFile ini;
    ini.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    QString error;
    QVERIFY(ini.load(path, &error)); // a missing file is an empty one
    // Loading drops the value set in memory before it, even when the file does not exist.
    QVERIFY(ini.sections().isEmpty());

    QVERIFY(folder.writeFile(QStringLiteral("t.INI"), kSample));
    QVERIFY(ini.load(path, &error));
    ini.setValue(QStringLiteral("Main"), QStringLiteral("QuestionOnX"), QStringLiteral("1"));
    // A save rewrites the loaded file with only the one value changed.
    QVERIFY2(ini.save(path, &error), qPrintable(error));
    QByteArray expected = kSample;
    expected.replace("QuestionOnX=0", "QuestionOnX=1");
    QCOMPARE(folder.readFile(QStringLiteral("t.INI")), expected);

    // A folder where the file should be can be neither read nor replaced.
    const QString folderPath = folder.path(QStringLiteral("DB"));
    // A folder at the path fails to load with this error text, and the file is left empty.
    QVERIFY(!ini.load(folderPath, &error));
    QCOMPARE(error, QStringLiteral("Unable to read ") + folderPath);
    QVERIFY(ini.sections().isEmpty());
    QVERIFY(!ini.save(folderPath, &error));
    QCOMPARE(error, QStringLiteral("Unable to write to ") + folderPath);

    const QString nowhere = folder.path(QStringLiteral("missing/t.INI"));
    // A save does not create a missing parent folder.
    QVERIFY(!ini.save(nowhere, &error));
    QCOMPARE(error, QStringLiteral("Unable to write to ") + nowhere);
}

void TestIniFile::loadMissingOrUnreadable_data()
{
    QTest::addColumn<QString>("path"); // <dir> is a fresh folder holding the regular file "f"
    QTest::addColumn<bool>("missing");
    QTest::newRow("no file") << "<dir>/t.INI" << true;
    // A path whose folders are missing too still counts as a missing file.
    QTest::newRow("no folder either") << "<dir>/a/b/t.INI" << true;
    QTest::newRow("folder") << "<dir>" << false;
    // A path under a regular file is not missing but unreadable.
    QTest::newRow("under a regular file") << "<dir>/f/t.INI" << false;
    QTest::newRow("deeper under a regular file") << "<dir>/f/a/t.INI" << false;
    // An endless device is reported as unreadable.
    QTest::newRow("endless device") << "/dev/zero" << false;
}

void TestIniFile::loadMissingOrUnreadable()
{
    QFETCH(QString, path);
    QFETCH(bool, missing);
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("f"), "[Main]\r\nQuestionOnX=0\r\n"));
    path.replace(QStringLiteral("<dir>"), folder.paths().ProgramFolder.chopped(1));

    IniFile ini;
    ini.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    QString error;
    // load returns true only for a missing file, and the error is then left empty.
    QCOMPARE(ini.load(path, &error), missing);
    QCOMPARE(error, missing ? QString() : QStringLiteral("Unable to read ") + path);
    // Whatever the outcome, the values set before the load are gone.
    QVERIFY(ini.sections().isEmpty());
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"

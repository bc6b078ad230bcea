// Hungarian account numbers: digits as typed, check digits, display form and IBAN, in the
// library and through zorbatin-cli check-account.

#include "banking/account.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

// Data-driven Qt tests of the account functions in account.h and of the check-account command;
// each slot pair runs once per row added by its _data function, and the command slot is skipped
// unless ZORBATIN_CLI names the program.
class TestAccount : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validNumbers_data();
    void validNumbers();
    void notValid_data();
    void notValid();
    void formatAccountNumber_data();
    void formatAccountNumber();
    void withoutSeparators_data();
    void withoutSeparators();
    void checkAccountCli_data();
    void checkAccountCli();
};

void TestAccount::validNumbers_data()
{
    // The IBANs were worked out apart from the program, with whole-number arithmetic.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("iban");
    QTest::addColumn<QString>("ibanShown");
    // IBAN rows give the 28-character machine form, which is "HU", two check digits and 24 digits,
    // with a 16-digit account padded by eight zeros, and the display form in groups of four.
    QTest::newRow("16 digits") << "11773016-11111018"
                               << "1177301611111018"
                               << "11773016-11111018"
                               << "HU42117730161111101800000000"
                               << "HU42 1177 3016 1111 1018 0000 0000";
    QTest::newRow("24 digits") << "10918001-00000117-21150000"
                               << "109180010000011721150000"
                               << "10918001-00000117-21150000"
                               << "HU38109180010000011721150000"
                               << "HU38 1091 8001 0000 0117 2115 0000";
    // Blanks between the groups are dropped like hyphens, and the display form always uses
    // hyphens.
    QTest::newRow("24 digits, blanks") << "12092309 00582130 00400001"
                                       << "120923090058213000400001"
                                       << "12092309-00582130-00400001"
                                       << "HU49120923090058213000400001"
                                       << "HU49 1209 2309 0058 2130 0040 0001";
    QTest::newRow("without separators") << "1177301611111018"
                                        << "1177301611111018"
                                        << "11773016-11111018"
                                        << "HU42117730161111101800000000"
                                        << "HU42 1177 3016 1111 1018 0000 0000";
    // Leading, trailing and repeated separators are dropped too, so " 1177-3016 - 1111 1018 "
    // still gives the same 16 digits.
    QTest::newRow("blanks and hyphens mixed") << " 1177-3016 - 1111 1018 "
                                              << "1177301611111018"
                                              << "11773016-11111018"
                                              << "HU42117730161111101800000000"
                                              << "HU42 1177 3016 1111 1018 0000 0000";
}

void TestAccount::validNumbers()
{
    QFETCH(QString, typed);
    QFETCH(QString, digits);
    QFETCH(QString, display);
    QFETCH(QString, iban);
    QFETCH(QString, ibanShown);
    // The chain runs from typed text to digits, then check digits, display form, IBAN and the
    // grouped IBAN, each step fed from the expected value of the step before.
    QCOMPARE(accountDigits(typed), digits);
    QVERIFY(accountCheckDigitsValid(digits));
    QCOMPARE(accountDisplay(digits), display);
    QCOMPARE(accountIban(digits), iban);
    QCOMPARE(ibanDisplay(iban), ibanShown);

    // Any one digit changed to any other makes the number wrong.
    for (qsizetype at = 0; at < digits.size(); ++at) {
        // For each position the nine other digits are tried, 144 numbers for 16 digits and 216 for
        // 24, so a check that missed some single-digit change would fail on that exact number,
        // which is printed through QVERIFY2.
        for (char d = '0'; d <= '9'; ++d) {
            if (digits[at] == QLatin1Char(d))
                continue;
            QString changed = digits;
            changed[at] = QLatin1Char(d);
            QVERIFY2(!accountCheckDigitsValid(changed), qPrintable(changed));
            // No IBAN for it: its own check digits would hide the typing error.
            QCOMPARE(accountIban(changed), QString());
        }
    }
}

// Rows where no valid account comes out: wrong lengths, a failing check digit, or characters other
// than ASCII digits, blanks and hyphens, for which accountDigits gives an empty string and so does
// the display.
void TestAccount::notValid_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("display");
    QTest::newRow("15 digits") << "11773016-1111101"
                               << "117730161111101"
                               << "11773016-1111101";
    // The display form cuts the digits into groups of eight from the left, so 17 digits end in a
    // one-digit group, "-0".
    QTest::newRow("17 digits") << "11773016-111110180"
                               << "11773016111110180"
                               << "11773016-11111018-0";
    QTest::newRow("20 digits") << "11773016-11111018-0000"
                               << "11773016111110180000"
                               << "11773016-11111018-0000";
    QTest::newRow("23 digits") << "10918001-00000117-2115000"
                               << "10918001000001172115000"
                               << "10918001-00000117-2115000";
    // 25 digits likewise show as three full groups and a one-digit fourth.
    QTest::newRow("25 digits") << "10918001-00000117-211500000"
                               << "1091800100000117211500000"
                               << "10918001-00000117-21150000-0";
    QTest::newRow("16 digits, wrong check digit") << "10400005-00000001"
                                                  << "1040000500000001"
                                                  << "10400005-00000001";
    // Eight digits pass accountDigits but fail the check, since only 16 or 24 digits make an
    // account.
    QTest::newRow("8 digits") << "11773016"
                              << "11773016"
                              << "11773016";
    QTest::newRow("letter O for zero") << "11773016-1111101O"
                                       << ""
                                       << "";
    // The "HU" letters of a pasted IBAN are enough to give empty digits.
    QTest::newRow("IBAN typed") << "HU42 1177 3016 1111 1018 0000 0000"
                                << ""
                                << "";
    QTest::newRow("dots") << "11773016.11111018"
                          << ""
                          << "";
    QTest::newRow("slash") << "11773016/11111018"
                           << ""
                           << "";
    // These are not ASCII digits, so they are rejected like letters.
    QTest::newRow("other digits") << QString::fromUtf8("١١٧٧٣٠١٦١١١١١٠١٨") << ""
                                  << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("separators only") << " - "
                                     << ""
                                     << "";
}

void TestAccount::notValid()
{
    QFETCH(QString, typed);
    QFETCH(QString, digits);
    QFETCH(QString, display);
    QCOMPARE(accountDigits(typed), digits);
    // An empty string from the rejected rows must count as not valid and give no IBAN.
    QVERIFY(!accountCheckDigitsValid(digits));
    QCOMPARE(accountDisplay(digits), display);
    QCOMPARE(accountIban(digits), QString());
    // The text as typed is no account number either, whatever it holds.
    QVERIFY(!accountCheckDigitsValid(typed));
    QCOMPARE(accountIban(typed), QString());
}

// Padding counts characters before hyphens: blanks plus characters make 25 up to 20 characters,
// e.g. 8 digits get 17 blanks and 12 digits get 13, then a hyphen goes before the last 8 and
// before the last 16 characters.
void TestAccount::formatAccountNumber_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("shown");
    // Empty input gives 25 blanks and nothing else.
    QTest::newRow("empty") << "" << QString(25, QLatin1Char(' '));
    QTest::newRow("8 digits") << "12345678" << QString(17, QLatin1Char(' ')) + "12345678";
    QTest::newRow("12 digits") << "123456789012" << QString(13, QLatin1Char(' ')) + "1234-56789012";
    QTest::newRow("16 digits") << "1234567887654321"
                               << QString(9, QLatin1Char(' ')) + "12345678-87654321";
    QTest::newRow("20 digits") << "12345678901234567890"
                               << QString(5, QLatin1Char(' ')) + "1234-56789012-34567890";
    // Twenty-four characters are neither padded nor given a third hyphen.
    QTest::newRow("24 digits") << "111111112222222233333333"
                               << "11111111-22222222-33333333";
    // Nine digits show the hyphen rule: one digit, then a hyphen before the last eight, with 16
    // blanks in front.
    QTest::newRow("9 digits") << "123456789" << QString(16, QLatin1Char(' ')) + "1-23456789";
    QTest::newRow("17 digits") << "12345678901234567"
                               << QString(8, QLatin1Char(' ')) + "1-23456789-01234567";
    // Longer than any account: no padding, still only two hyphens.
    QTest::newRow("26 digits") << "12111111112222222233333333"
                               << "1211111111-22222222-33333333";
    // Characters are not checked here, so letters are grouped like digits.
    QTest::newRow("letters kept") << "ABCDEFGHIJKLMNOP"
                                  << QString(9, QLatin1Char(' ')) + "ABCDEFGH-IJKLMNOP";
}

void TestAccount::formatAccountNumber()
{
    QFETCH(QString, account);
    QFETCH(QString, shown);
    QCOMPARE(FormatAccountNumber(account), shown);
}

// accountWithoutSeparators drops only blanks and hyphens; isAccountLength is then asked about the
// cleaned length.
void TestAccount::withoutSeparators_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("clean");
    QTest::addColumn<bool>("accountLength");
    QTest::newRow("hyphenated 16") << "12345678-87654321"
                                   << "1234567887654321" << true;
    QTest::newRow("blanks") << "1234 5678 8765 4321"
                            << "1234567887654321" << true;
    QTest::newRow("24 with both") << "11111111-22222222 - 33333333"
                                  << "111111112222222233333333" << true;
    // What a 24-character field keeps of a 24-digit number pasted with two hyphens.
    QTest::newRow("cut paste") << "11111111-22222222-333333"
                               << "1111111122222222333333" << false;
    // The x and slash stay, so the 17 characters are not an account length.
    QTest::newRow("other characters stay") << "1234x678/87654321"
                                           << "1234x678/87654321" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
}

void TestAccount::withoutSeparators()
{
    QFETCH(QString, typed);
    QFETCH(QString, clean);
    QFETCH(bool, accountLength);
    QCOMPARE(accountWithoutSeparators(typed), clean);
    QCOMPARE(isAccountLength(clean.size()), accountLength);
}

void TestAccount::checkAccountCli_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("json");
    // The command exits with 0 and prints JSON whenever one number is given, valid or not.
    QTest::newRow("valid") << QStringList{"11773016-11111018"} << 0
                           << QByteArray(R"({"digits": "1177301611111018", )"
                                         R"("display": "11773016-11111018", "valid": true, )"
                                         R"("iban": "HU42117730161111101800000000"})");
    // One changed last digit of a valid 24-digit number makes it invalid, and then the IBAN is an
    // empty string.
    QTest::newRow("wrong check digit")
        << QStringList{"12092309 00582130 00400002"} << 0
        << QByteArray(R"({"digits": "120923090058213000400002", )"
                      R"("display": "12092309-00582130-00400002", "valid": false, )"
                      R"("iban": ""})");
    QTest::newRow("20 digits") << QStringList{"11773016-11111018-0000"} << 0
                               << QByteArray(R"({"digits": "11773016111110180000", )"
                                             R"("display": "11773016-11111018-0000", )"
                                             R"("valid": false, "iban": ""})");
    // With a letter the digits and display are empty, as in the library's notValid rows.
    QTest::newRow("a letter") << QStringList{"1177301A-11111018"} << 0
                              << QByteArray(R"({"digits": "", "display": "", )"
                                            R"("valid": false, "iban": ""})");
    // With no number or with two, the exit code is 2 and nothing is written to standard output.
    QTest::newRow("no number") << QStringList{} << 2 << QByteArray();
    QTest::newRow("two numbers") << QStringList{"11773016", "11111018"} << 2 << QByteArray();
}

void TestAccount::checkAccountCli()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, json);
    const QString cli = qEnvironmentVariable("ZORBATIN_CLI");
    if (cli.isEmpty())
        QSKIP("zorbatin-cli not available (ZORBATIN_CLI)");
    QProcess p;
    // The command name goes first, and the row's arguments follow it unchanged.
    p.start(cli, QStringList{QStringLiteral("check-account")} + args);
    // Waits at most 30000 ms, that is 30 seconds, for the process to end.
    QVERIFY(p.waitForFinished(30000));
    // A crash would count as CrashExit and fail here before its exit code is read.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    const QByteArray out = p.readAllStandardOutput();
    if (exitCode == 2) {
        QVERIFY(out.isEmpty());
        // On a usage error only the standard error is checked, and only for the usage text.
        QVERIFY(p.readAllStandardError().contains("check-account NUMBER"));
        return;
    }
    // Comparing parsed objects ignores key order and spacing in the printed JSON.
    QCOMPARE(QJsonDocument::fromJson(out).object(), QJsonDocument::fromJson(json).object());
    QVERIFY(!QJsonDocument::fromJson(out).object().isEmpty());
}

QTEST_MAIN(TestAccount)
#include "tst_account.moc"

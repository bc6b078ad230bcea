/*
 * Data-driven Qt tests pin down the entry rules: CheckOrderEntry, IsWholeDateOrEmpty,
 * OrderEntryCheckMessage, TrimEntryText, the three key-action functions and CountryCodeText. Each
 * `_data` slot builds a table of rows, and its matching slot fetches one row at a time and
 * compares a single call against it. Together the rows fix the order in which CheckOrderEntry
 * reports problems: required fields first, then the order date, then the value date, then the
 * amount, then the document number. Enum results are compared as int so that each column uses a
 * plain metatype.
 */
#include "entry/entryrules.h"

#include <QTest>

class TestEntryRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkOrderEntry_data();
    void checkOrderEntry();
    void wholeDateOrEmpty_data();
    void wholeDateOrEmpty();
    void checkOrderEntryDates_data();
    void checkOrderEntryDates();
    void trimEntryText_data();
    void trimEntryText();
    void digitFilter_data();
    void digitFilter();
    void enterAndCountryKeys_data();
    void enterAndCountryKeys();
    void countryCodeText();
};

// Builds each row from a complete, valid entry with one named field emptied. Each row also fixes
// the amount, the document number and whether required fields are checked.
void TestEntryRules::checkOrderEntry_data()
{
    QTest::addColumn<QString>("emptyField");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("documentNumber");
    QTest::addColumn<bool>("kotelezoTest");
    QTest::addColumn<int>("result");

    // Results are stored as int so a row can name them without registering OrderEntryCheck as a
    // metatype.
    const int ok = int(OrderEntryCheck::Ok);
    const int missing = int(OrderEntryCheck::MissingRequired);
    const int amount = int(OrderEntryCheck::AmountNotNumber);
    const int document = int(OrderEntryCheck::DocumentNumberNotNumber);

    QTest::newRow("all given") << ""
                               << "15000"
                               << "" << true << ok;
    // Emptying any one of these six fields with kotelezoTest true must give MissingRequired; each
    // field gets its own row name.
    for (const char* field :
         {"MegbizKelt", "Atut_Nev", "Atut_SzlaSz", "Jogos_nev", "Jogos_SzlaSz", "OSSZEG"})
        QTest::newRow(qPrintable(QStringLiteral("%1 empty, required").arg(QLatin1String(field))))
            << field << "15000"
            << "" << true << missing;
    // With kotelezoTest false, empty fields and an empty amount are accepted, because the check
    // only looks at the format of fields that hold text.
    QTest::newRow("only beneficiary, not required") << "all but Jogos_nev"
                                                    << ""
                                                    << "" << false << ok;
    // The amount must be plain digits. A thousands blank, a decimal point or a sign are rejected
    // even when kotelezoTest is false, as the next rows show.
    QTest::newRow("amount with a blank") << ""
                                         << "15 000"
                                         << "" << true << amount;
    QTest::newRow("amount with a point") << ""
                                         << "150.00"
                                         << "" << false << amount;
    QTest::newRow("amount with a sign") << ""
                                        << "-150"
                                        << "" << false << amount;
    // The middle character is a digit from another script, and it is still rejected, so only ASCII
    // 0 to 9 count.
    QTest::newRow("amount with Arabic-Indic digit")
        << "" << QString::fromUtf8("1٥0") << "" << false << amount;
    // Three faults at once, and the result is only the first: MissingRequired is reported before
    // the bad amount and the bad document number.
    QTest::newRow("missing wins over amount") << "Atut_Nev"
                                              << "1 5"
                                              << "x" << true << missing;
    // Leading zeros are allowed, and an empty document number is accepted as well.
    QTest::newRow("document number 007") << ""
                                         << "15000"
                                         << "007" << true << ok;
    QTest::newRow("document number empty") << ""
                                           << "15000"
                                           << "" << true << ok;
    QTest::newRow("document number with letter") << ""
                                                 << "15000"
                                                 << "12a" << true << document;
    QTest::newRow("document number with blank") << ""
                                                << "15000"
                                                << "1 2" << true << document;
    // A lone sign has no digit, so it fails like a letter.
    QTest::newRow("document number sign only") << ""
                                               << "15000"
                                               << "-" << true << document;
    // Both the amount and the document number are bad, and the amount is reported.
    QTest::newRow("amount checked before document") << ""
                                                    << "1x"
                                                    << "y" << true << amount;
}

void TestEntryRules::checkOrderEntry()
{
    QFETCH(QString, emptyField);
    QFETCH(QString, amount);
    QFETCH(QString, documentNumber);
    QFETCH(bool, kotelezoTest);
    QFETCH(int, result);

    // Valid fixture texts. ErtekNap is left unset, so it stays empty, which the date rule accepts.
    OrderEntryTexts t;
    t.MegbizKelt = QStringLiteral("2010.05.15");
    t.Atut_Nev = QStringLiteral("Minta Kft.");
    t.Atut_SzlaSz = QStringLiteral("1234567887654321");
    t.Jogos_nev = QStringLiteral("Példa Bt.");
    t.Jogos_SzlaSz = QStringLiteral("111111112222222233333333");
    t.OSSZEG = amount;
    t.BizonylatSz = documentNumber;
    // Aggregate initialisation is positional, so this line depends on the field order declared for
    // OrderEntryTexts.
    if (emptyField == QLatin1String("all but Jogos_nev"))
        t = OrderEntryTexts{QString(), QString(), QString(),      t.Jogos_nev,
                            QString(), amount,    documentNumber, QString()};
    else if (emptyField == QLatin1String("MegbizKelt"))
        t.MegbizKelt.clear();
    else if (emptyField == QLatin1String("Atut_Nev"))
        t.Atut_Nev.clear();
    else if (emptyField == QLatin1String("Atut_SzlaSz"))
        t.Atut_SzlaSz.clear();
    else if (emptyField == QLatin1String("Jogos_nev"))
        t.Jogos_nev.clear();
    else if (emptyField == QLatin1String("Jogos_SzlaSz"))
        t.Jogos_SzlaSz.clear();
    else if (emptyField == QLatin1String("OSSZEG"))
        t.OSSZEG.clear();

    // Only the first failing check is visible, which is why several rows contain two faults.
    QCOMPARE(int(CheckOrderEntry(t, kotelezoTest)), result);
}

// A date is whole only in the form yyyy.MM.dd with two-digit month and day, and only if that day
// exists. An empty text is also accepted.
void TestEntryRules::wholeDateOrEmpty_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("leap day") << "2024.02.29" << true;
    QTest::newRow("first day") << "2024.01.01" << true;
    // 2023 is not a leap year, so the 29th of February does not exist even though the format
    // matches.
    QTest::newRow("no leap day") << "2023.02.29" << false;
    QTest::newRow("impossible") << "2024.13.99" << false;
    QTest::newRow("day 31 of a short month") << "2024.04.31" << false;
    QTest::newRow("year only") << "2024.." << false;
    // One-digit parts fail even when the day is real, so no padding is added.
    QTest::newRow("one-digit month and day") << "2024.1.5" << false;
    QTest::newRow("month missing") << "2024..05" << false;
    QTest::newRow("other form") << "2024-01-05" << false;
}

void TestEntryRules::wholeDateOrEmpty()
{
    QFETCH(QString, text);
    QFETCH(bool, whole);
    QCOMPARE(IsWholeDateOrEmpty(text), whole);
}

// Checks the two date fields inside CheckOrderEntry, together with the message text returned for
// each result.
void TestEntryRules::checkOrderEntryDates_data()
{
    QTest::addColumn<QString>("orderDate");
    QTest::addColumn<QString>("valueDate");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("kotelezoTest");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");

    const int ok = int(OrderEntryCheck::Ok);
    const int orderDate = int(OrderEntryCheck::OrderDateNotWhole);
    const int valueDate = int(OrderEntryCheck::ValueDateNotWhole);
    // The message puts a carriage return between its title and its explanation; each date field
    // has its own title.
    const QString orderDateMessage = QStringLiteral(
        "Hibás dátum: A megbízás kelte\rKérem, adja meg a teljes dátumot (éééé.hh.nn), vagy "
        "hagyja üresen.");
    const QString valueDateMessage = QStringLiteral(
        "Hibás dátum: Értéknap\rKérem, adja meg a teljes dátumot (éééé.hh.nn), vagy hagyja "
        "üresen.");
    // Ok pairs with an empty message.
    QTest::newRow("both whole") << "2024.02.29"
                                << "2024.03.01"
                                << "1" << true << ok << "";
    QTest::newRow("value date empty") << "2024.02.29"
                                      << ""
                                      << "1" << true << ok << "";
    QTest::newRow("order date in part") << "2024.."
                                        << ""
                                        << "1" << true << orderDate << orderDateMessage;
    // A partial date is reported even with kotelezoTest false and an empty amount, so the date
    // check does not depend on the required-field test.
    QTest::newRow("order date in part, not required")
        << "2024.1.5"
        << ""
        << "" << false << orderDate << orderDateMessage;
    QTest::newRow("value date impossible") << "2024.02.29"
                                           << "2024.13.99"
                                           << "1" << true << valueDate << valueDateMessage;
    // Both dates are bad, and the order date is reported first.
    QTest::newRow("order date first") << "2023.02.29"
                                      << "2024.."
                                      << "1" << true << orderDate << orderDateMessage;
    // The order date is empty, so the entry fails the required check before the partial value date
    // is examined. The expected message comes from the function itself, so this row fixes only the
    // order of checks.
    QTest::newRow("missing before date")
        << ""
        << "2024.."
        << "1" << true << int(OrderEntryCheck::MissingRequired)
        << OrderEntryCheckMessage(OrderEntryCheck::MissingRequired);
    // The amount has a blank, but the bad value date is reported first.
    QTest::newRow("date before amount") << "2024.02.29"
                                        << "2024.."
                                        << "1 000" << true << valueDate << valueDateMessage;
}

void TestEntryRules::checkOrderEntryDates()
{
    QFETCH(QString, orderDate);
    QFETCH(QString, valueDate);
    QFETCH(QString, amount);
    QFETCH(bool, kotelezoTest);
    QFETCH(int, result);
    QFETCH(QString, message);

    // Fills each required field so that only the dates and the amount vary.
    OrderEntryTexts t;
    t.MegbizKelt = orderDate;
    t.ErtekNap = valueDate;
    t.Atut_Nev = QStringLiteral("Minta Kft.");
    t.Atut_SzlaSz = QStringLiteral("1234567887654321");
    t.Jogos_nev = QStringLiteral("Példa Bt.");
    t.Jogos_SzlaSz = QStringLiteral("111111112222222233333333");
    t.OSSZEG = amount;
    const OrderEntryCheck check = CheckOrderEntry(t, kotelezoTest);
    QCOMPARE(int(check), result);
    // The message is derived from the check result alone, with no field values in it.
    QCOMPARE(OrderEntryCheckMessage(check), message);
}

void TestEntryRules::trimEntryText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    // Blanks and control characters are cut from both ends; characters inside the text stay as
    // they are.
    QTest::newRow("blanks") << "  Minta Kft.  "
                            << "Minta Kft.";
    QTest::newRow("controls") << QStringLiteral("\t\r\nabc\x01\x1f") << "abc";
    QTest::newRow("inner blank kept") << " 12 345 "
                                      << "12 345";
    // Only blanks and control characters go, as the stored texts expect.
    QTest::newRow("no-break space kept") << QStringLiteral("\u00a0x") << QStringLiteral("\u00a0x");
    // A text made only of blanks trims to empty.
    QTest::newRow("all blank") << "   "
                               << "";
}

void TestEntryRules::trimEntryText()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(TrimEntryText(text), trimmed);
}

// Lets QTest data columns hold Qt::KeyboardModifiers values.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

void TestEntryRules::digitFilter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("action");
    const int pass = int(EntryKeyAction::Pass);
    const int swallow = int(EntryKeyAction::Swallow);
    const int moveOn = int(EntryKeyAction::MoveOn);
    // Default-constructed flags mean that no modifier is held.
    const Qt::KeyboardModifiers none;
    // Digits from the main keys and the keypad pass; letters, signs, blanks and points are
    // swallowed.
    QTest::newRow("digit") << int(Qt::Key_7) << none << "7" << pass;
    QTest::newRow("keypad digit") << int(Qt::Key_0) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << "0" << pass;
    QTest::newRow("letter") << int(Qt::Key_A) << none << "a" << swallow;
    QTest::newRow("hyphen") << int(Qt::Key_Minus) << none << "-" << swallow;
    QTest::newRow("blank") << int(Qt::Key_Space) << none << " " << swallow;
    QTest::newRow("point") << int(Qt::Key_Period) << none << "." << swallow;
    // Editing and navigation keys pass, including keys such as Left and Home that carry no text.
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "\b" << pass;
    QTest::newRow("tab") << int(Qt::Key_Tab) << none << "\t" << pass;
    QTest::newRow("delete") << int(Qt::Key_Delete) << none << "\x7f" << pass;
    QTest::newRow("left arrow") << int(Qt::Key_Left) << none << "" << pass;
    QTest::newRow("home") << int(Qt::Key_Home) << none << "" << pass;
    // Copy and paste pass, while cut and undo are swallowed, so the field's contents can only
    // change by typed or pasted digits and deletion.
    QTest::newRow("ctrl+c") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << "\x03" << pass;
    QTest::newRow("ctrl+v") << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << "\x16" << pass;
    QTest::newRow("ctrl+x") << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << "\x18" << swallow;
    QTest::newRow("ctrl+z") << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << "\x1a" << swallow;
    // Return and keypad Enter both give MoveOn rather than Pass.
    QTest::newRow("enter") << int(Qt::Key_Return) << none << "\r" << moveOn;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << "\r" << moveOn;
    QTest::newRow("escape") << int(Qt::Key_Escape) << none << "\x1b" << swallow;
    // With Qt::Key_unknown the text decides: several digits pass, but one non-digit anywhere
    // swallows the whole event.
    QTest::newRow("several digits") << int(Qt::Key_unknown) << none << "123" << pass;
    QTest::newRow("digits and letter") << int(Qt::Key_unknown) << none << "12a" << swallow;
}

void TestEntryRules::digitFilter()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(int, action);
    QCOMPARE(int(SzamBevitelKeyAction(key, modifiers, text)), action);
}

// Compares BevitelKeyAction and OrszKodKeyAction on the same keys, each without modifiers.
void TestEntryRules::enterAndCountryKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bevitel");
    QTest::addColumn<int>("country");
    const int pass = int(EntryKeyAction::Pass);
    const int moveOn = int(EntryKeyAction::MoveOn);
    const int hungary = int(EntryKeyAction::SetHungary);
    QTest::newRow("letter") << int(Qt::Key_A) << "a" << pass << pass;
    // Only OrszKodKeyAction turns a hyphen into SetHungary; BevitelKeyAction lets it through.
    QTest::newRow("hyphen") << int(Qt::Key_Minus) << "-" << pass << hungary;
    QTest::newRow("enter") << int(Qt::Key_Return) << "\r" << moveOn << moveOn;
    // Escape passes in both functions, whereas SzamBevitelKeyAction swallows it.
    QTest::newRow("escape") << int(Qt::Key_Escape) << "\x1b" << pass << pass;
}

void TestEntryRules::enterAndCountryKeys()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, bevitel);
    QFETCH(int, country);
    QCOMPARE(int(BevitelKeyAction(key, Qt::NoModifier, text)), bevitel);
    QCOMPARE(int(OrszKodKeyAction(key, Qt::NoModifier, text)), country);
}

// Letters are upper-cased, including non-ASCII ones such as ő, and digits are left unchanged.
void TestEntryRules::countryCodeText()
{
    QCOMPARE(CountryCodeText(QStringLiteral("hu")), QStringLiteral("HU"));
    QCOMPARE(CountryCodeText(QStringLiteral("Hu")), QStringLiteral("HU"));
    QCOMPARE(CountryCodeText(QStringLiteral("ő")), QStringLiteral("Ő"));
    QCOMPARE(CountryCodeText(QStringLiteral("D1")), QStringLiteral("D1"));
}

// No QApplication is created, so every function under test must work without one.
QTEST_APPLESS_MAIN(TestEntryRules)
#include "tst_entryrules.moc"

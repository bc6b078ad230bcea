// A typed text looked for in stored UTF-8 texts, case ignored: every answer is the one QString
// gives for the decoded text, for 7-bit texts, accented ones, letters that fold into 7 bits
// (also among accented ones), byte order marks, characters beyond 16 bits and damaged UTF-8.

#include "store/casefold.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <iterator>

class TestCaseFold : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersAsQString_data();
    void answersAsQString();
    void bufferIsReused();
    void answersAsQStringOnMixedTexts();
};

void TestCaseFold::answersAsQString_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("typed");
    const QString kelvin = QString(QChar(0x212A)); // folds to "k"
    const QString longS = QString(QChar(0x17F));   // folds to "s"
    const QString deseretCapital = QString::fromUcs4(U"\U00010400");
    const QByteArray deseretSmall = QString::fromUcs4(U"\U00010428").toUtf8();
    struct Case {
        const char* name;
        QByteArray stored;
        QString typed;
    };
    const Case cases[] = {
        {"7-bit, other case", "Kovacs Kft.", "kovacs"},
        {"7-bit, inside", "Kovacs Kft.", "KFT"},
        {"7-bit, equal", "NAV", "nav"},
        {"7-bit, longer typed", "NAV", "navx"},
        {"7-bit, no match", "Kovacs", "kz"},
        {"7-bit stored, accented typed", "Arviz", QStringLiteral("Árvíz")},
        {"accented, other case", "ÁRVÍZTŰRŐ Kft.", QStringLiteral("árvíztűrő")},
        {"accented, inside", "Kiss Ödön", QStringLiteral("ÖDÖN")},
        {"accented stored, 7-bit typed", "Szőke Béla", "szo"},
        {"accented stored, 7-bit typed found", "Szőke Béla", "BÉLA"},
        {"Kelvin sign typed, 7-bit stored", "kft", kelvin + QStringLiteral("ft")},
        {"Kelvin sign stored, 7-bit typed",
         "\xe2\x84\xaa"
         "ft",
         "KFT"},
        {"long s typed", "Sas", longS + QStringLiteral("as")},
        {"long s stored among accents", "Árpád ſas", QStringLiteral("SAS")},
        {"Kelvin sign stored among accents",
         "Ödön \xe2\x84\xaa"
         "ft",
         QStringLiteral("kft")},
        {"7-bit typed, found among accents", "Őrség Kft.", QStringLiteral("g KFT")},
        {"7-bit typed, accent in the way", "Őrség Kft.", QStringLiteral("rseg")},
        {"damaged UTF-8 first", "\xc3(cd", QString(QChar(0xFFFD)) + QStringLiteral("(CD")},
        {"accented, equal", "ŐRSÉG", QStringLiteral("őrség")},
        {"accented, longer stored", "ŐRSÉGI", QStringLiteral("őrség")},
        {"accented, shorter stored", "ŐRS", QStringLiteral("őrség")},
        {"damaged UTF-8 between",
         "ab\xff"
         "cd",
         QStringLiteral("BC")},
        {"damaged UTF-8 then 7-bit",
         "\xc3"
         "abc",
         QStringLiteral("ABC")},
        {"sharp s", "Straße", QStringLiteral("STRASSE")},
        {"sharp s itself", "STRAẞE", QStringLiteral("straße")},
        {"byte order mark stored",
         "\xef\xbb\xbf"
         "abc",
         QStringLiteral("abc")},
        {"byte order mark in both",
         "\xef\xbb\xbf"
         "abc",
         QString(QChar(0xFEFF)) + "ABC"},
        {"beyond 16 bits", deseretSmall + "x", deseretCapital + "X"},
        {"damaged UTF-8", "ab\xc3(cd", QString(QChar(0xFFFD)) + "(CD"},
        {"damaged UTF-8, plain",
         "ab\xff"
         "cd",
         QStringLiteral("CD")},
        {"cut sequence at the end", "abc\xc5", QStringLiteral("ABC")},
        {"accented first, tried and failed", "Zsófia zsömle", QStringLiteral("ZSÖG")},
        {"accented, found after a failed try", "zsö zsögödi", QStringLiteral("ZSÖG")},
        {"accented, first character met again", "ÖÖdön", QStringLiteral("ödön")},
        {"accented, typed longer than what is left", "Kiss Ödö", QStringLiteral("ödön")},
        {"accented, damaged after the hit",
         "Ödön \xff"
         "x",
         QStringLiteral("ÖDÖN")},
        {"accented, damaged before the hit",
         "\xff"
         " Ödön",
         QStringLiteral("ÖDÖN")},
        {"accented, damaged inside a try",
         "Öd\xff"
         "ön Ödön",
         QStringLiteral("ödön")},
        {"accented, beyond 16 bits before the hit", deseretSmall + "Ödön", QStringLiteral("ödön")},
        {"Kelvin sign starts the hit", "\xe2\x84\xaa\xc5\xb1t", QStringLiteral("KŰT")},
        {"accented typed, 7-bit stored with the first letter", "Zsogodi", QStringLiteral("zsög")},
        {"empty stored", "", QStringLiteral("a")},
        {"empty typed", "abc", QString("")},
        {"both empty", "", QString("")},
    };
    for (const Case& c : cases)
        QTest::newRow(c.name) << c.stored << c.typed;
}

void TestCaseFold::answersAsQString()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, typed);
    const CaseInsensitiveText text(typed);
    const QString decoded = QString::fromUtf8(stored);
    QCOMPARE(text.isPrefixOf(stored), decoded.startsWith(typed, Qt::CaseInsensitive));
    QCOMPARE(text.equals(stored), decoded.compare(typed, Qt::CaseInsensitive) == 0);
    QCOMPARE(text.isContainedIn(stored), decoded.contains(typed, Qt::CaseInsensitive));
    // A caller that knows the stored text to be 7-bit gets the same answer.
    if (std::none_of(stored.begin(), stored.end(), [](char c) { return uchar(c) >= 0x80; }))
        QCOMPARE(text.isContainedIn(stored, true), decoded.contains(typed, Qt::CaseInsensitive));
}

// A long text decoded first leaves nothing behind for a shorter one.
void TestCaseFold::bufferIsReused()
{
    const CaseInsensitiveText text(QStringLiteral("ödön"));
    QVERIFY(!text.isContainedIn("Kiss Ágnes és Társa Építőipari Kft., Budaörs"));
    QVERIFY(!text.equals("Ödö"));
    QVERIFY(text.equals("ÖDÖN"));
    QVERIFY(text.isPrefixOf("Ödönke"));
    QVERIFY(!text.isPrefixOf("Ödö"));
}

// Many texts put together from pieces that are hard for a comparison in stored bytes: letters
// in both cases, accented ones, those that fold into 7 bits, damaged bytes, byte order marks
// and characters beyond 16 bits. The typed texts are pieces of the stored ones in the other
// case, or pieces of their own (an empty typed text is among the cases above); every answer
// is QString's.
void TestCaseFold::answersAsQStringOnMixedTexts()
{
    const QByteArray pieces[] = {
        "a",
        "Z",
        "z",
        "s",
        "k",
        "ö",
        "Ö",
        "ő",
        "Ő",
        "ü",
        "ű",
        "Ű",
        "ß",
        "\xe1\xba\x9e",
        "\xc5\xbf",
        "\xe2\x84\xaa",
        "\xef\xbf\xbd",
        "\xef\xbb\xbf",
        "\xf0\x90\x90\xa8",
        "\xff",
        "\xc3",
        "\x80",
        "\xe2\x84",
        " ",
    };
    QRandomGenerator random(22);
    auto someText = [&](int least, int most) {
        QByteArray text;
        for (int n = int(random.bounded(least, most + 1)); n > 0; --n)
            text += pieces[random.bounded(int(std::size(pieces)))];
        return text;
    };
    for (int i = 0; i < 3000; ++i) {
        const QByteArray stored = someText(0, 10);
        const QString decoded = QString::fromUtf8(stored);
        QString typed;
        if (i % 2 && !decoded.isEmpty()) {
            const qsizetype from = random.bounded(int(decoded.size()));
            typed = decoded.mid(from, 1 + random.bounded(4));
            typed = i % 4 == 1 ? typed.toUpper() : typed.toLower();
        } else {
            typed = QString::fromUtf8(someText(1, 3));
        }
        if (typed.isEmpty())
            continue; // a lone byte order mark
        const CaseInsensitiveText text(typed);
        const QByteArray shown = stored.toHex() + " / " + typed.toUtf8();
        QVERIFY2(text.isContainedIn(stored) == decoded.contains(typed, Qt::CaseInsensitive),
                 shown.constData());
        QVERIFY2(text.isPrefixOf(stored) == decoded.startsWith(typed, Qt::CaseInsensitive),
                 shown.constData());
        QVERIFY2(text.equals(stored) == (decoded.compare(typed, Qt::CaseInsensitive) == 0),
                 shown.constData());
    }
}

QTEST_GUILESS_MAIN(TestCaseFold)
#include "tst_casefold.moc"

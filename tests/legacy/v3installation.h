#pragma once

// A version-3 installation made by the test: the old order file MEGBIZAS.ADT as the previous
// version wrote it (an older stream revision, Windows-1250 texts, no null flags) and a settings
// file with the three legacy sections beside the program.

#include "platform/cp1250.h"
#include "store/streambuilder.h"
#include "tempprogramfolder.h"

#include <QStringList>
#include <QVariantList>

namespace v3 {

// The fields of an old order, in the old file's order.
inline QStringList orderFields()
{
    return {QStringLiteral("ID"),           QStringLiteral("MegbizKelt"),
            QStringLiteral("Atut_Bankja"),  QStringLiteral("Atut_Nev"),
            QStringLiteral("Atut_SzlaSz"),  QStringLiteral("Jogos_nev"),
            QStringLiteral("Jogos_SzlaSz"), QStringLiteral("OSSZEG"),
            QStringLiteral("ErtekNap"),     QStringLiteral("BizonylatSz"),
            QStringLiteral("KozlHIVSZ"),    QStringLiteral("Kozlemeny"),
            QStringLiteral("Kozl2"),        QStringLiteral("NyomtPld"),
            QStringLiteral("NyomtUtolso"),  QStringLiteral("AtutTipus")};
}

// 15 May 2010, noon, as a day count, and its 80-bit form in the stream.
inline constexpr double kNoon = 40313.5;

// One old order, values in the order of orderFields().
inline QVariantList order(int id, const QString& name, int printed, int formType)
{
    return {id, QStringLiteral("2010.05.14"), QStringLiteral("OTP Bank"), name,
            QStringLiteral("117730012000000012345678"), QStringLiteral("Díjbeszedő Zrt."),
            QStringLiteral("1040000000000000"), QStringLiteral("12500"),
            QStringLiteral("2010.05.15"), QStringLiteral("B-%1").arg(id), id % 2 == 1,
            QStringLiteral("Számla"), QStringLiteral("2010 május"), printed,
            // Never printed: the day count 0, which reads as null.
            printed ? QVariant(kNoon) : QVariant(), formType};
}

inline QList<QVariantList> orders()
{
    return {order(17, QStringLiteral("Kovács Béla"), 1, 0),
            order(40, QStringLiteral("Példa Kft."), 0, 3),
            order(41, QStringLiteral("Árvíztűrő Tükörfúrógép"), 2, 1)};
}

// The stream of a table with the named fields (a subset of orderFields()) and rows whose
// values follow those fields, as revision 200 writes it.
inline QByteArray orderStream(const QStringList& fields, const QList<QVariantList>& rows)
{
    auto typeOf = [](const QString& f) -> std::pair<const char*, int> {
        if (f == QLatin1String("ID"))
            return {"AutoInc", 14};
        if (f == QLatin1String("KozlHIVSZ"))
            return {"Boolean", 5};
        if (f == QLatin1String("NyomtPld") || f == QLatin1String("AtutTipus"))
            return {"Integer", 3};
        if (f == QLatin1String("NyomtUtolso"))
            return {"DateTime", 11};
        return {"String", 1};
    };
    const int revision = 200;
    StreamBuilder b;
    b.signature().integer(revision).begin();
    for (const QString& f : fields) {
        const auto [type, code] = typeOf(f);
        const bool text = code == 1;
        b.fieldDef(f, type, text ? 40 : 0, text ? 40 : 10, revision);
    }
    b.end().begin().end();
    b.begin().integer(fields.size());
    for (const QString& f : fields)
        b.integer(typeOf(f).second);
    b.end();
    b.begin();
    for (const QVariantList& row : rows) {
        for (int i = 0; i < fields.size(); ++i) {
            const int code = typeOf(fields[i]).second;
            const QVariant& v = row.value(i);
            if (code == 1)
                b.shortText(encodeWindows1250(v.toString()));
            else if (code == 5)
                b.boolean(v.toBool());
            else if (code == 11)
                b.extended(v.toDouble() == kNoon ? "000000000080799D0E40" : "00000000000000000000");
            else
                b.integer(v.toInt());
        }
    }
    b.end();
    return b.bytes;
}

// The rows with only the named fields' values.
inline QList<QVariantList> only(const QStringList& fields, const QList<QVariantList>& rows)
{
    QList<QVariantList> out;
    for (const QVariantList& row : rows) {
        QVariantList cut;
        for (const QString& f : fields)
            cut << row.value(orderFields().indexOf(f));
        out << cut;
    }
    return out;
}

// Payers 1 and 2 and then a gap (4Nev is never reached), one beneficiary, two remittance texts;
// the bar counts 4 + 1 + 2.
inline QByteArray settingsText()
{
    return encodeWindows1250(
        QStringLiteral("[PrinterSetting]\r\nFontSize=10\r\n"
                       "[Atutalok]\r\n"
                       "1Nev=Kovács Béla\r\n1Bank=OTP Bank\r\n"
                       "1Szlsz=1177300120000000\r\n1Adosz=12345678-1-42\r\n"
                       "2Nev=Példa Kft.\r\n2Bank=K&H\r\n"
                       "2Szlsz=104000000000000000000000\r\n2Adosz=\r\n"
                       "4Nev=Túl a hézagon\r\n"
                       "[Main]\r\nNapTippje=0\r\n"
                       "[Jogosultak]\r\n1Nev=ELMŰ\r\n1Szlsz=1040000000000000\r\n"
                       "[Kozlemenyek]\r\n1=Számla|2010 május\r\n"
                       "2=Bérleti díj\r\n"));
}

// The whole installation in folder: MEGBIZAS.ADT with orders() and the settings file.
inline bool install(const TempProgramFolder& folder)
{
    return folder.writeFile(QStringLiteral("MEGBIZAS.ADT"), orderStream(orderFields(), orders())) &&
           folder.writeFile(QFileInfo(folder.paths().SettingsFile).fileName(), settingsText());
}

} // namespace v3

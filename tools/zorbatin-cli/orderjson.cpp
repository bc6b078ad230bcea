/*
 * Reads orders from JSON text into TOrderRecord values, and writes field values as JSON text.
 * parseJson is the shared first step of parseJsonObject and ordersFromJson, and it turns parser
 * failures into an "Invalid JSON" message. ordersFromJson then reads each element through
 * orderFromJson, which matches keys against the record's text, boolean and numeric fields and
 * checks each value's kind and range. On the writing side, appendJsonValue picks the JSON form by
 * the field's ValueClass and uses appendJsonString and jsonNumber for texts and floats.
 */
#include "orderjson.h"

#include "store/orderrecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

// A whole number from 0 to maximum; null counts as 0.
bool wholeNumber(const QJsonValue& value, double maximum, double* number)
{
    if (value.isNull()) {
        *number = 0;
        return true;
    }
    if (!value.isDouble())
        return false;
    const double n = value.toDouble();
    // Rejects NaN and infinities, fractions such as 2.5, negatives, and anything above maximum.
    // For a quint8 field 255 passes and 256 fails.
    if (!std::isfinite(n) || n != std::floor(n) || n < 0 || n > maximum)
        return false;
    *number = n;
    return true;
}

bool parseJson(const QByteArray& input, QJsonDocument* doc, QString* error)
{
    QJsonParseError parseError;
    *doc = QJsonDocument::fromJson(input, &parseError);
    // On failure the error carries both the parser's message and the byte offset where it stopped.
    if (parseError.error == QJsonParseError::NoError)
        return true;
    *error = QStringLiteral("Invalid JSON: %1 (at offset %2)")
                 .arg(parseError.errorString())
                 .arg(parseError.offset);
    return false;
}

} // namespace

bool parseJsonObject(const QByteArray& input, QJsonObject* object, QString* error)
{
    QJsonDocument doc;
    if (!parseJson(input, &doc, error))
        return false;
    if (!doc.isObject()) {
        *error = QStringLiteral("Invalid JSON: an object is expected");
        return false;
    }
    *object = doc.object();
    return true;
}

bool ordersFromJson(const QByteArray& input, std::vector<TOrderRecord>* orders, QString* error)
{
    QJsonDocument doc;
    if (!parseJson(input, &doc, error))
        return false;
    // An empty array is refused, so a successful call yields at least one order.
    if (!doc.isArray() || doc.array().isEmpty()) {
        *error = QStringLiteral("Invalid JSON: an array of orders is expected");
        return false;
    }
    const QJsonArray array = doc.array();
    // Cleared first, so after a failure orders holds only the orders read before the failing one.
    orders->clear();
    orders->reserve(size_t(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        // A fresh record for each element, so a field missing from one object is not carried over
        // from the previous order.
        TOrderRecord order;
        // The message counts elements from 1, so a failing third element gives "Order 3: ...".
        QString orderError;
        if (!array.at(i).isObject()) {
            orderError = QStringLiteral("an object is expected");
        } else if (orderFromJson(array.at(i).toObject(), &order, &orderError)) {
            orders->push_back(order);
            continue;
        }
        *error = QStringLiteral("Order %1: %2").arg(i + 1).arg(orderError);
        return false;
    }
    return true;
}

bool orderFromJson(const QJsonObject& json, TOrderRecord* order, QString* error)
{
    struct TextField {
        const char* name;
        QString TOrderRecord::*member;
    };
    // Each entry pairs a JSON key with the record member it fills through a pointer to member, so
    // one loop serves all sixteen text fields; the names are distinct, so at most one entry
    // matches a key.
    static const TextField texts[] = {
        {"MegbizKelt", &TOrderRecord::MegbizKelt},
        {"Atut_Bankja", &TOrderRecord::Atut_Bankja},
        {"Atut_Nev", &TOrderRecord::Atut_Nev},
        {"Atut_SzlaSz", &TOrderRecord::Atut_SzlaSz},
        {"Atut_SzemSzam", &TOrderRecord::Atut_SzemSzam},
        {"Jogos_nev", &TOrderRecord::Jogos_nev},
        {"Jogos_SzlaSz", &TOrderRecord::Jogos_SzlaSz},
        {"OSSZEG", &TOrderRecord::OSSZEG},
        {"ErtekNap", &TOrderRecord::ErtekNap},
        {"BizonylatSz", &TOrderRecord::BizonylatSz},
        {"Kozlemeny", &TOrderRecord::Kozlemeny},
        {"Kozl2", &TOrderRecord::Kozl2},
        {"AtutOrszK", &TOrderRecord::AtutOrszK},
        {"JogosOrszK", &TOrderRecord::JogosOrszK},
        {"JogcKod", &TOrderRecord::JogcKod},
        {"FizRendszer", &TOrderRecord::FizRendszer},
    };
    auto wrongType = [&](const QString& key) {
        *error = QStringLiteral("Invalid value for field '%1'").arg(key);
        return false;
    };
    // Only keys present in the object are set; a missing key leaves the member of order as the
    // caller passed it in.
    for (auto it = json.begin(); it != json.end(); ++it) {
        const QString key = it.key();
        const QJsonValue v = it.value();
        bool known = false;
        for (const TextField& t : texts) {
            if (key == QLatin1String(t.name)) {
                if (!v.isString() && !v.isNull())
                    return wrongType(key);
                // Null reads as an empty string, and the text is cut to the capacity the record
                // gives for that key.
                order->*t.member = cutTo(v.toString(), TOrderRecord::capacity(key));
                known = true;
            }
        }
        if (known)
            continue;
        if (key == QLatin1String("KozlHIVSZ") || key == QLatin1String("VIBER")) {
            if (!v.isBool() && !v.isNull())
                return wrongType(key);
            (key == QLatin1String("VIBER") ? order->VIBER : order->KozlHIVSZ) = v.toBool();
        } else if (key == QLatin1String("NyomtPld") || key == QLatin1String("AtutTipus")) {
            // A number beyond the field would otherwise wrap round: form type 258 would
            // quietly become type 2.
            const bool copies = key == QLatin1String("NyomtPld");
            double n = 0;
            // NyomtPld is bounded by quint16's 65535 and AtutTipus by quint8's 255, so the casts
            // below cannot wrap.
            if (!wholeNumber(v,
                             copies ? std::numeric_limits<quint16>::max()
                                    : std::numeric_limits<quint8>::max(),
                             &n))
                return wrongType(key);
            if (copies)
                order->NyomtPld = quint16(n);
            else
                order->AtutTipus = quint8(n);
        } else if (key == QLatin1String("NyomtUtolso")) {
            if (!v.isDouble() && !v.isNull())
                return wrongType(key);
            // Any number is taken as it is, fractions included; null reads as 0.
            order->NyomtUtolso = v.toDouble();
        } else if (key != QLatin1String("ID") && key != QLatin1String("BankbaLeadva")) {
            // The table assigns ID and BankbaLeadva itself; anything else is a typing error.
            *error = QStringLiteral("Field '%1' not found").arg(key);
            return false;
        }
    }
    return true;
}

void appendJsonString(QByteArray& out, const QString& text)
{
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
        // The uchar copy makes the < 0x20 test skip bytes above 0x7f even where char is signed.
        const auto u = uchar(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += "0123456789abcdef"[u >> 4];
                out += "0123456789abcdef"[u & 15];
            }
        } else {
            out += c;
        }
    }
    out += '"';
}

// Shortest text that reads back as the same double: 40313.5 stays 40313.5.
static QByteArray jsonNumber(double x)
{
    // JSON has no NaN or infinity, so those values print as null.
    if (!std::isfinite(x))
        return "null";
    return QByteArray::number(x, 'g', QLocale::FloatingPointShortest);
}

void appendJsonValue(QByteArray& out, const QVariant& v, ValueClass cls)
{
    // An invalid variant prints null whatever the class.
    if (!v.isValid()) {
        out += "null";
        return;
    }
    switch (cls) {
    case ValueClass::Text:
        appendJsonString(out, v.toString());
        break;
    case ValueClass::Integer:
        out += QByteArray::number(v.toLongLong());
        break;
    case ValueClass::Boolean:
        out += v.toBool() ? "true" : "false";
        break;
    case ValueClass::Float:
        out += jsonNumber(v.toDouble());
        break;
    case ValueClass::None:
        out += "null";
        break;
    }
}

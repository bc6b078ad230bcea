#include "store/tablestream.h"

#include "platform/cp1250.h"
#include "platform/largepages.h"
#include "platform/regularfile.h"
#include "platform/safefile.h"
#include "platform/systemreason.h"
#include "store/table.h"
#include "store/table_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace store_detail;

namespace {

// ---- The format in one place ----------------------------------------------------------------

constexpr char Signature[4] = {'T', 'P', 'F', '0'};

namespace Tag {
constexpr quint8 EndOfList = 0x00;
constexpr quint8 StartOfList = 0x01;
constexpr quint8 Int8 = 0x02;
constexpr quint8 Int16 = 0x03;
constexpr quint8 Int32 = 0x04;
constexpr quint8 Extended = 0x05;
constexpr quint8 ShortText = 0x06; // 1-byte length, Windows-1250 bytes
constexpr quint8 False = 0x08;
constexpr quint8 True = 0x09;
constexpr quint8 LongText = 0x0C; // 4-byte length, Windows-1250 bytes
constexpr quint8 WideText = 0x12; // 4-byte length in UTF-16 units, read only
constexpr quint8 Int64 = 0x13;    // read only
constexpr quint8 Utf8Text = 0x14; // 4-byte length
} // namespace Tag

// Revisions at which parts of the stream appeared.
constexpr int RevisionWithIndexDefs = 200;
constexpr int RevisionWithRowLists = 230; // rows are lists with an update mark
constexpr int RevisionWithNullFlags = 249;
constexpr int RevisionWithFieldKind = 250;
constexpr int RevisionWithDefaultExpression = 251;

constexpr int ExtendedBytes = 10;
constexpr int ExtendedBias = 16383;

QString streamReadError()
{
    return QStringLiteral("Stream read error");
}
QString invalidStreamFormat()
{
    return QStringLiteral("Invalid stream format");
}
QString invalidPropertyValue()
{
    return QStringLiteral("Invalid property value");
}
QString unknownFieldType(const QString& name)
{
    return QStringLiteral("Unknown field type (%1)").arg(name);
}
QString noFieldCount()
{
    return QStringLiteral("Couldnt determine field count for load.");
}

// ---- 80-bit extended floats -------------------------------------------------------------------

void encodeExtended(double x, uchar* out)
{
    std::memset(out, 0, ExtendedBytes);
    if (x == 0)
        return; // zero (also negative zero) is ten zero bytes
    quint64 mantissa = 0;
    int exponent = 0;
    if (std::isnan(x)) {
        mantissa = quint64(0xC000000000000000ULL);
        exponent = 0x7FFF;
    } else if (std::isinf(x)) {
        mantissa = quint64(0x8000000000000000ULL);
        exponent = 0x7FFF;
    } else {
        int e = 0;
        const double m = std::frexp(std::fabs(x), &e); // 0.5 <= m < 1
        mantissa = quint64(std::ldexp(m, 64));         // exact: m has at most 53 bits
        exponent = e - 1 + ExtendedBias;
    }
    const quint16 signExponent = quint16((std::signbit(x) ? 0x8000 : 0) | exponent);
    qToLittleEndian(mantissa, out);
    qToLittleEndian(signExponent, out + 8);
}

double decodeExtended(const uchar* in)
{
    const quint64 mantissa = qFromLittleEndian<quint64>(in);
    const quint16 signExponent = qFromLittleEndian<quint16>(in + 8);
    const bool negative = signExponent & 0x8000;
    const int exponent = signExponent & 0x7FFF;
    double v = 0;
    if (exponent == 0x7FFF) {
        v = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
    } else if (mantissa != 0) {
        v = std::ldexp(double(mantissa), (exponent == 0 ? 1 : exponent) - ExtendedBias - 63);
    }
    return negative ? -v : v;
}

// Number of UTF-16 units of valid UTF-8, -1 when the bytes are not valid UTF-8.
qsizetype utf16LengthOfUtf8(const uchar* p, qsizetype n)
{
    qsizetype units = 0;
    qsizetype i = 0;
    while (i < n) {
        // Runs of 7-bit bytes, most of any text, eight at a time.
        quint64 word = 0;
        while (n - i >= 8 && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080ULL) == 0)) {
            i += 8;
            units += 8;
        }
        if (i == n)
            break;
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            ++units;
            continue;
        }
        int extra = 0;
        quint32 cp = 0;
        quint32 min = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
            min = 0x10000;
        } else {
            return -1;
        }
        if (n - i <= extra)
            return -1;
        for (int k = 1; k <= extra; ++k) {
            const uchar cc = p[i + k];
            if ((cc & 0xC0) != 0x80)
                return -1;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return -1;
        units += cp >= 0x10000 ? 2 : 1;
        i += extra + 1;
    }
    return units;
}

// ---- Reader -----------------------------------------------------------------------------------

// Reads values from untrusted bytes: every length is checked against what is left before
// anything is read or allocated.
class Reader {
public:
    explicit Reader(QByteArrayView bytes)
        : m_begin(reinterpret_cast<const uchar*>(bytes.data())), m_p(m_begin),
          m_end(m_begin + bytes.size())
    {
    }

    QString error;

    qsizetype remaining() const { return m_end - m_p; }
    qsizetype position() const { return m_p - m_begin; }

    bool fail(const QString& text)
    {
        if (error.isEmpty())
            error = text;
        return false;
    }
    bool need(quint64 n) { return quint64(remaining()) >= n ? true : fail(streamReadError()); }

    bool signature()
    {
        if (!need(sizeof Signature))
            return false;
        if (std::memcmp(m_p, Signature, sizeof Signature) != 0)
            return fail(invalidStreamFormat());
        m_p += sizeof Signature;
        return true;
    }

    bool peekTag(quint8* tag)
    {
        if (!need(1))
            return false;
        *tag = *m_p;
        return true;
    }
    bool endOfList(bool* atEnd)
    {
        quint8 tag = 0;
        if (!peekTag(&tag))
            return false;
        *atEnd = tag == Tag::EndOfList;
        return true;
    }
    bool listBegin() { return expectTag(Tag::StartOfList); }
    bool listEnd() { return expectTag(Tag::EndOfList); }

    // Tags 0x02, 0x03, 0x04; with allow64 also 0x13.
    bool integer(qint64* v, bool allow64 = false)
    {
        if (!need(1))
            return false;
        const quint8 tag = *m_p++;
        switch (tag) {
        case Tag::Int8:
            if (!need(1))
                return false;
            *v = qint8(*m_p);
            m_p += 1;
            return true;
        case Tag::Int16:
            if (!need(2))
                return false;
            *v = qFromLittleEndian<qint16>(m_p);
            m_p += 2;
            return true;
        case Tag::Int32:
            if (!need(4))
                return false;
            *v = qFromLittleEndian<qint32>(m_p);
            m_p += 4;
            return true;
        case Tag::Int64:
            if (!allow64)
                break;
            if (!need(8))
                return false;
            *v = qFromLittleEndian<qint64>(m_p);
            m_p += 8;
            return true;
        default:
            break;
        }
        return fail(invalidPropertyValue());
    }

    bool floating(double* v)
    {
        quint8 tag = 0;
        if (!peekTag(&tag))
            return false;
        if (tag == Tag::Extended) {
            ++m_p;
            if (!need(ExtendedBytes))
                return false;
            *v = decodeExtended(m_p);
            m_p += ExtendedBytes;
            return true;
        }
        qint64 n = 0;
        if (!integer(&n, true))
            return false;
        *v = double(n);
        return true;
    }

    // Any tag byte: 0x09 is true, everything else false.
    bool boolean(bool* v)
    {
        if (!need(1))
            return false;
        *v = *m_p++ == Tag::True;
        return true;
    }

    // A text value: where its bytes are and how they are encoded.
    struct RawText {
        const uchar* data = nullptr;
        quint64 size = 0; // bytes
        quint8 tag = 0;
    };

    bool rawText(RawText* t)
    {
        if (!need(1))
            return false;
        t->tag = *m_p++;
        quint64 length = 0;
        switch (t->tag) {
        case Tag::ShortText:
            if (!need(1))
                return false;
            length = *m_p++;
            break;
        case Tag::LongText:
        case Tag::Utf8Text:
        case Tag::WideText:
            if (!need(4))
                return false;
            length = qFromLittleEndian<quint32>(m_p);
            m_p += 4;
            if (t->tag == Tag::WideText)
                length *= 2; // UTF-16 units; fits in 64 bits
            break;
        default:
            return fail(invalidPropertyValue());
        }
        if (!need(length))
            return false;
        t->data = m_p;
        t->size = length;
        m_p += length;
        return true;
    }

    bool text(QString* out)
    {
        RawText t;
        if (!rawText(&t))
            return false;
        *out = decode(t);
        return true;
    }

    static QString decode(const RawText& t)
    {
        const auto* p = reinterpret_cast<const char*>(t.data);
        const auto n = qsizetype(t.size);
        switch (t.tag) {
        case Tag::Utf8Text:
            return QString::fromUtf8(p, n);
        case Tag::WideText: {
            QString s(n / 2, Qt::Uninitialized);
            for (qsizetype i = 0; i < n / 2; ++i)
                s[i] = QChar(qFromLittleEndian<quint16>(t.data + 2 * i));
            return s;
        }
        default:
            return isAscii(p, n) ? QString::fromLatin1(p, n) : decodeWindows1250({p, n});
        }
    }

private:
    bool expectTag(quint8 tag)
    {
        if (!need(1))
            return false;
        if (*m_p != tag)
            return fail(invalidPropertyValue());
        ++m_p;
        return true;
    }

    const uchar* m_begin;
    const uchar* m_p;
    const uchar* m_end;
};

// Reads the stream into fresh fields and rows; the table is touched only when all is read.
class TableReader {
public:
    // The reader keeps bytes: they become the table's text arena.
    TableReader(QByteArray bytes, const std::vector<FieldDef>& currentFields)
        : m_bytes(std::move(bytes)), m_in(QByteArrayView(m_bytes)), m_fields(currentFields)
    {
    }

    bool read()
    {
        if (!m_in.signature() || !readRevision() || !readFieldDefs() || !readIndexDefs())
            return false;
        if (m_fields.empty())
            return m_in.fail(noFieldCount());
        if (!readTypeList())
            return false;
        m_rows.fieldCount = int(m_fields.size());
        for (const FieldDef& f : m_fields)
            m_plans.push_back(
                {f.valueClass(), f.type, f.limitsLength() ? quint64(f.size) : ~quint64(0)});
        m_highWater = -1;
        if (!readRows())
            return false;
        m_rows.text = std::move(m_bytes);
        m_rows.text.append(m_converted);
        return true;
    }

    QString error() const { return m_in.error; }
    int revision() const { return m_revision; }
    std::vector<FieldDef>& fields() { return m_fields; }
    RowStore& rows() { return m_rows; }
    qint64 highWater() const { return m_highWater; }

private:
    bool readRevision()
    {
        quint8 tag = 0;
        if (!m_in.peekTag(&tag))
            return false;
        if (tag == Tag::StartOfList) {
            m_revision = TableStream::OldestRevision; // the oldest streams carry no revision
            return true;
        }
        qint64 revision = 0;
        if (!m_in.integer(&revision))
            return false;
        // Later revisions may lay rows out differently; reading them as 251 would misread.
        if (revision < TableStream::OldestRevision || revision > TableStream::WriteRevision)
            return m_in.fail(invalidStreamFormat());
        m_revision = int(revision);
        return true;
    }

    bool readFieldDefs()
    {
        if (!m_in.listBegin())
            return false;
        std::vector<FieldDef> defs;
        for (;;) {
            bool atEnd = false;
            if (!m_in.endOfList(&atEnd))
                return false;
            if (atEnd)
                break;
            FieldDef f;
            QString typeName, kindName;
            qint64 size = 0, width = 0;
            if (!m_in.text(&f.name) || !m_in.text(&typeName) || !m_in.integer(&size) ||
                !m_in.text(&f.displayLabel) || !m_in.text(&f.editMask) || !m_in.integer(&width) ||
                !m_in.boolean(&f.required) || !m_in.boolean(&f.readOnly))
                return false;
            if (m_revision >= RevisionWithFieldKind && !m_in.text(&kindName))
                return false;
            if (m_revision >= RevisionWithDefaultExpression && !m_in.text(&f.defaultExpression))
                return false;
            if (!fieldTypeFromName(typeName, &f.type) || !isSupportedFieldType(f.type))
                return m_in.fail(unknownFieldType(typeName));
            if (size < 0 || size > std::numeric_limits<qint32>::max())
                return m_in.fail(invalidPropertyValue());
            f.size = int(size);
            f.displayWidth = int(width);
            f.kind = fieldKindFromName(kindName);
            if (f.displayLabel == f.name)
                f.displayLabel.clear();
            defs.push_back(std::move(f));
        }
        if (!m_in.listEnd())
            return false;
        // Without definitions the table keeps the fields it has.
        if (!defs.empty())
            m_fields = std::move(defs);
        return true;
    }

    bool readIndexDefs()
    {
        if (m_revision < RevisionWithIndexDefs)
            return true;
        if (!m_in.listBegin())
            return false;
        for (;;) {
            bool atEnd = false;
            if (!m_in.endOfList(&atEnd))
                return false;
            if (atEnd)
                break;
            // The program's tables keep no index definitions; read past them.
            QString name, fieldNames, displayName;
            bool descending, caseInsensitive, notMaintained, unique;
            if (!m_in.text(&name) || !m_in.text(&fieldNames) || !m_in.text(&displayName) ||
                !m_in.boolean(&descending) || !m_in.boolean(&caseInsensitive) ||
                !m_in.boolean(&notMaintained) || !m_in.boolean(&unique))
                return false;
        }
        return m_in.listEnd();
    }

    bool readTypeList()
    {
        // Every field is loaded, so the codes are only read past. The count comes from the
        // file: it only bounds a loop whose every step consumes bytes.
        qint64 count = 0;
        if (!m_in.listBegin() || !m_in.integer(&count))
            return false;
        for (qint64 i = 0; i < count; ++i) {
            qint64 code = 0;
            if (!m_in.integer(&code))
                return false;
        }
        return m_in.listEnd();
    }

    bool readRows()
    {
        if (!m_in.listBegin())
            return false;
        RowStore scratch; // earlier versions of a row, read and dropped
        scratch.fieldCount = m_rows.fieldCount;
        bool reserved = false;
        for (;;) {
            bool atEnd = false;
            if (!m_in.endOfList(&atEnd))
                return false;
            if (atEnd)
                break;
            const qsizetype rowStart = m_in.position();
            const quint32 slot = m_rows.newSlot();
            if (m_revision >= RevisionWithRowLists) {
                qint64 mark = 0;
                if (!m_in.listBegin() || !m_in.integer(&mark))
                    return false;
                m_rows.marks[slot] = qint32(mark);
            }
            if (!readValues(m_rows, slot, true))
                return false;
            if (m_revision >= RevisionWithRowLists) {
                for (;;) {
                    if (!m_in.endOfList(&atEnd))
                        return false;
                    if (atEnd)
                        break;
                    qint64 mark = 0;
                    scratch.clear();
                    scratch.fieldCount = m_rows.fieldCount;
                    if (!m_in.integer(&mark) || !readValues(scratch, scratch.newSlot(), false))
                        return false;
                }
                if (!m_in.listEnd())
                    return false;
            }
            m_rows.order.push_back(slot);
            if (!reserved) {
                // Grow the store once, by what the first row's size suggests for the rest.
                reserved = true;
                const qsizetype rowBytes = std::max<qsizetype>(1, m_in.position() - rowStart);
                const qsizetype estimate = m_in.remaining() / rowBytes;
                const size_t rows = size_t(estimate + estimate / 50 + 1);
                m_rows.cells.reserve(m_rows.cells.size() + rows * size_t(m_rows.fieldCount));
                m_rows.nulls.reserve(m_rows.nulls.size() + rows * size_t(m_rows.fieldCount));
                m_rows.marks.reserve(m_rows.marks.size() + rows);
                m_rows.order.reserve(m_rows.order.size() + rows);
                adviseLargePages(m_rows.cells.data(), m_rows.cells.capacity() * sizeof(quint64));
                adviseLargePages(m_rows.nulls.data(), m_rows.nulls.capacity());
                prefaultPages(m_rows.cells.data(), m_rows.cells.capacity() * sizeof(quint64));
                prefaultPages(m_rows.nulls.data(), m_rows.nulls.capacity());
            }
        }
        return m_in.listEnd();
    }

    bool readValues(RowStore& rows, quint32 slot, bool keep)
    {
        const int nf = rows.fieldCount;
        // The row's cells and null marks, written in place.
        quint64* const cells = rows.cells.data() + size_t(slot) * size_t(nf);
        quint8* const nulls = rows.nulls.data() + size_t(slot) * size_t(nf);
        const bool nullFlags = m_revision >= RevisionWithNullFlags;
        for (int f = 0; f < nf; ++f) {
            if (nullFlags) {
                bool null = false;
                if (!m_in.boolean(&null))
                    return false;
                if (null)
                    continue; // slots start null
            }
            const FieldPlan& plan = m_plans[size_t(f)];
            quint64 cell = 0;
            bool null = false;
            // Most fields hold text: one well-predicted test before the switch.
            if (plan.valueClass == ValueClass::Text) {
                if (!readTextCell(f, plan.limit, &cell))
                    return false;
                cells[f] = cell;
                nulls[f] = 0;
                continue;
            }
            switch (plan.valueClass) {
            case ValueClass::Text:
                break;
            case ValueClass::Integer: {
                qint64 v = 0;
                if (!m_in.integer(&v, plan.type == FieldType::LargeInt))
                    return false;
                cell = quint64(v);
                if (keep && plan.type == FieldType::AutoInc && v > m_highWater)
                    m_highWater = v;
                break;
            }
            case ValueClass::Boolean: {
                bool b = false;
                if (!m_in.boolean(&b))
                    return false;
                cell = b ? 1 : 0;
                break;
            }
            case ValueClass::Float: {
                double x = 0;
                if (!m_in.floating(&x))
                    return false;
                // A DateTime of exactly 0 is how an empty date-time is stored.
                null = plan.type == FieldType::DateTime && x == 0;
                cell = std::bit_cast<quint64>(x);
                break;
            }
            case ValueClass::None:
                return m_in.fail(unknownFieldType(fieldTypeName(plan.type)));
            }
            if (!null) {
                cells[f] = cell;
                nulls[f] = 0;
            }
        }
        return true;
    }

    // Texts that can stay as they are in the file (7-bit, or UTF-8 within the field's size)
    // are not copied: the cell points into the file's bytes. Others are converted and kept
    // after them.
    bool readTextCell(int field, quint64 limit, quint64* cell)
    {
        Reader::RawText t;
        if (!m_in.rawText(&t))
            return false;
        const auto* p = reinterpret_cast<const char*>(t.data);
        const auto offset = quint64(p - m_bytes.constData());
        quint64 n = t.size;
        bool verbatim = false;
        bool nonAscii = false;
        if (t.tag == Tag::ShortText || t.tag == Tag::LongText) {
            verbatim = isAscii(p, qsizetype(n));
            n = std::min(n, limit);
        } else if (t.tag == Tag::Utf8Text) {
            const qsizetype units = utf16LengthOfUtf8(t.data, qsizetype(n));
            verbatim = units >= 0 && quint64(units) <= limit;
            nonAscii = units >= 0 && quint64(units) != n;
        }
        if (verbatim) {
            if (n > TextLengthMask || offset > MaxTextOffset)
                return m_in.fail(invalidPropertyValue());
            *cell = makeTextCell(offset, n, nonAscii);
            return true;
        }
        const QByteArray utf8 = m_fields[size_t(field)].cut(Reader::decode(t)).toUtf8();
        const auto at = quint64(m_bytes.size() + m_converted.size());
        if (quint64(utf8.size()) > TextLengthMask || at > MaxTextOffset)
            return m_in.fail(invalidPropertyValue());
        m_converted.append(utf8);
        *cell = makeTextCell(at, quint64(utf8.size()), !isAscii(utf8.constData(), utf8.size()));
        return true;
    }

    QByteArray m_bytes;     // the stream; afterwards the text arena
    QByteArray m_converted; // texts that had to be converted, placed after m_bytes
    Reader m_in;
    int m_revision = 0;
    std::vector<FieldDef> m_fields;
    // What reading a field's value needs to know, in one place per field.
    struct FieldPlan {
        ValueClass valueClass;
        FieldType type;
        quint64 limit; // most characters; all bits set: no limit
    };
    std::vector<FieldPlan> m_plans;
    RowStore m_rows;
    qint64 m_highWater = -1;
};

// ---- Writer -----------------------------------------------------------------------------------

class Writer {
public:
    // Into one buffer of about the expected size, taken whole at the end.
    explicit Writer(qsizetype expected)
    {
        m_buf.resize(std::max<qsizetype>(expected, 256));
        adviseLargePages(m_buf.data(), size_t(m_buf.size()));
    }
    // Through a buffer of a fixed size that is handed to sink whenever it fills, so that a
    // large table is never copied whole. Once sink fails, the rest is dropped.
    explicit Writer(std::function<bool(QByteArrayView)> sink) : m_sink(std::move(sink))
    {
        m_buf.resize(1 << 20);
    }

    QByteArray take()
    {
        m_buf.truncate(m_len);
        return std::move(m_buf);
    }
    // Hands what is left to the sink; false when the sink failed on the way.
    bool finish()
    {
        flush();
        return m_sinkOk;
    }

    void byte(quint8 b)
    {
        ensure(1);
        m_p[m_len++] = char(b);
    }
    void bytes(const char* p, qsizetype n)
    {
        ensure(n);
        std::memcpy(m_p + m_len, p, size_t(n));
        m_len += n;
    }
    void integer(qint64 v)
    {
        ensure(9);
        char* out = m_p + m_len;
        if (v >= -128 && v <= 127) {
            out[0] = char(Tag::Int8);
            out[1] = char(qint8(v));
            m_len += 2;
        } else if (v >= -32768 && v <= 32767) {
            out[0] = char(Tag::Int16);
            qToLittleEndian(qint16(v), out + 1);
            m_len += 3;
        } else if (v >= std::numeric_limits<qint32>::min() &&
                   v <= std::numeric_limits<qint32>::max()) {
            out[0] = char(Tag::Int32);
            qToLittleEndian(qint32(v), out + 1);
            m_len += 5;
        } else {
            // Only a LargeInt field holds such a value; the reader takes it back there.
            out[0] = char(Tag::Int64);
            qToLittleEndian(v, out + 1);
            m_len += 9;
        }
    }
    void boolean(bool v) { byte(v ? Tag::True : Tag::False); }
    void floating(double v)
    {
        ensure(1 + ExtendedBytes);
        m_p[m_len] = char(Tag::Extended);
        encodeExtended(v, reinterpret_cast<uchar*>(m_p + m_len + 1));
        m_len += 1 + ExtendedBytes;
    }
    // 7-bit text as short or long text, anything else as UTF-8.
    void text(const char* utf8, qsizetype n, bool nonAscii)
    {
        ensure(5 + n);
        char* out = m_p + m_len;
        if (!nonAscii && n <= 255) {
            out[0] = char(Tag::ShortText);
            out[1] = char(quint8(n));
            m_len += 2;
        } else {
            out[0] = char(nonAscii ? Tag::Utf8Text : Tag::LongText);
            qToLittleEndian(quint32(n), out + 1);
            m_len += 5;
        }
        std::memcpy(m_p + m_len, utf8, size_t(n));
        m_len += n;
    }
    void text(const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        text(utf8.constData(), utf8.size(), !isAscii(utf8.constData(), utf8.size()));
    }

private:
    void flush()
    {
        if (m_sinkOk && m_len > 0)
            m_sinkOk = m_sink(QByteArrayView(m_p, m_len));
        m_len = 0;
    }
    void ensure(qsizetype n)
    {
        if (m_sink && m_len + n > m_buf.size())
            flush();
        if (m_len + n > m_buf.size()) {
            m_buf.resize(std::max(m_buf.size() * 2, m_len + n));
            m_p = m_buf.data();
        }
        if (!m_p)
            m_p = m_buf.data();
    }

    QByteArray m_buf;
    char* m_p = nullptr;
    qsizetype m_len = 0;
    std::function<bool(QByteArrayView)> m_sink;
    bool m_sinkOk = true;
};

} // namespace

namespace TableStream {

namespace {

QString closedTableError()
{
    return QStringLiteral("Cannot perform this operation on a closed dataset");
}

// The stream of an open table.
void writeTable(const MemTable::Data& d, Writer& w)
{
    const RowStore& rows = d.rows;
    const int nf = int(d.fields.size());

    w.bytes(Signature, sizeof Signature);
    w.integer(WriteRevision);

    w.byte(Tag::StartOfList);
    for (const FieldDef& f : d.fields) {
        w.text(f.name);
        w.text(fieldTypeName(f.type));
        w.integer(f.size);
        w.text(f.displayLabel.isEmpty() ? f.name : f.displayLabel);
        w.text(f.editMask);
        w.integer(f.displayWidth);
        w.boolean(f.required);
        w.boolean(f.readOnly);
        w.text(fieldKindName(f.kind));
        w.text(f.defaultExpression);
    }
    w.byte(Tag::EndOfList);

    w.byte(Tag::StartOfList); // no index definitions
    w.byte(Tag::EndOfList);

    w.byte(Tag::StartOfList);
    w.integer(nf);
    for (const FieldDef& f : d.fields)
        w.integer(int(f.type));
    w.byte(Tag::EndOfList);

    // Every row, whatever the filter, in the table's present order.
    w.byte(Tag::StartOfList);
    for (quint32 slot : rows.order) {
        w.byte(Tag::StartOfList);
        w.integer(rows.marks[slot]);
        for (int f = 0; f < nf; ++f) {
            if (rows.isNull(slot, f)) {
                w.boolean(true);
                continue;
            }
            w.boolean(false);
            const quint64 cell = rows.cell(slot, f);
            switch (d.classes[size_t(f)]) {
            case ValueClass::Text:
                w.text(rows.textData(cell), qsizetype(textLength(cell)), textNonAscii(cell));
                break;
            case ValueClass::Integer:
                w.integer(qint64(cell));
                break;
            case ValueClass::Boolean:
                w.boolean(cell != 0);
                break;
            case ValueClass::Float:
                w.floating(std::bit_cast<double>(cell));
                break;
            case ValueClass::None:
                break;
            }
        }
        w.byte(Tag::EndOfList);
    }
    w.byte(Tag::EndOfList);
}

} // namespace

bool write(const MemTable& table, QByteArray* out, QString* errorText)
{
    if (!table.isOpen()) {
        if (errorText)
            *errorText = closedTableError();
        return false;
    }
    const MemTable::Data& d = table.data();
    const RowStore& rows = d.rows;
    // An upper bound of the size, so that the buffer never grows by copying: per row the list
    // tags and the mark, per value its null flag, tag and at most 10 bytes, plus the texts.
    quint64 bound = 64;
    for (const FieldDef& f : d.fields)
        bound += 64 + 3 * quint64(f.name.size() + f.displayLabel.size() + f.editMask.size() +
                                  f.defaultExpression.size());
    bound += quint64(rows.order.size()) * (11 + quint64(d.fields.size()) * 12) + rows.text.size();
    Writer w{qsizetype(bound)};
    writeTable(d, w);
    *out = w.take();
    return true;
}

bool write(const MemTable& table, const std::function<bool(QByteArrayView)>& write,
           QString* errorText)
{
    if (!table.isOpen()) {
        if (errorText)
            *errorText = closedTableError();
        return false;
    }
    Writer w(write);
    writeTable(table.data(), w);
    return w.finish();
}

namespace {

bool readOwned(MemTable& table, QByteArray bytes, QString* errorText, int* revision)
{
    MemTable::Data& d = table.data();
    TableReader reader(std::move(bytes), d.fields);
    const bool ok = reader.read();
    if (revision)
        *revision = reader.revision();
    if (!ok) {
        table.close();
        d.error = reader.error();
        if (errorText)
            *errorText = reader.error();
        return false;
    }
    d.adoptLoaded(std::move(reader.fields()), std::move(reader.rows()), reader.highWater());
    return true;
}

// The whole file, with room after it for the texts of rows added later. Nothing is read or
// allocated for a file larger than any registry: that is a read error, as for a cut file.
bool readWholeFile(QFile& file, QByteArray* bytes, QString* error)
{
    const qint64 size = file.size();
    if (size > MaxFileSize) {
        *error = streamReadError();
        return false;
    }
    if (size > 0) {
        bytes->reserve(qsizetype(size + std::max<qint64>(size / 8, 1 << 16)));
        bytes->resize(qsizetype(size));
        adviseLargePages(bytes->data(), size_t(bytes->capacity()));
        prefaultPages(bytes->data(), size_t(size));
        const qint64 got = file.read(bytes->data(), size);
        if (got >= 0)
            bytes->truncate(qsizetype(got));
    }
    // Whatever the size did not tell, up to the cap, a piece at a time: reading the rest in one
    // call would first allocate the whole cap, which a process with little memory does not get.
    char piece[1 << 16];
    while (file.error() == QFileDevice::NoError && bytes->size() <= MaxFileSize) {
        const qint64 got =
            file.read(piece, std::min<qint64>(sizeof piece, MaxFileSize + 1 - bytes->size()));
        if (got <= 0)
            break;
        bytes->append(piece, qsizetype(got));
    }
    if (file.error() != QFileDevice::NoError) {
        *error = fileErrorReason(file);
        return false;
    }
    if (bytes->size() > MaxFileSize) {
        *error = streamReadError();
        return false;
    }
    return true;
}

} // namespace

bool read(MemTable& table, QByteArrayView bytes, QString* errorText, int* revision)
{
    return readOwned(table, bytes.toByteArray(), errorText, revision);
}

bool loadFile(MemTable& table, const QString& path, QString* errorText, int* revision)
{
    QFile file(path);
    QString error;
    bool ok = false;
    if (QFileInfo::exists(path) && !isRegularFile(path)) {
        // A folder, a device or a pipe holds no table; a pipe would not even open.
        error = streamReadError();
    } else if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes;
        if (readWholeFile(file, &bytes, &error))
            ok = readOwned(table, std::move(bytes), &error, revision);
    } else {
        error = fileErrorReason(file);
    }
    if (ok)
        return true;
    table.close();
    table.data().error = error;
    // A file that is there but does not load stays for repair: no later save may replace it.
    if (QFileInfo::exists(path))
        table.setLoadFailedPath(path);
    if (errorText)
        *errorText = error;
    return false;
}

bool saveFile(const MemTable& table, const QString& path, QString* errorText)
{
    QString error;
    bool ok = false;
    if (table.guardsAgainstSaveTo(path)) {
        error = QStringLiteral("The file %1 failed to load; it is kept as it is and not saved over")
                    .arg(QDir::toNativeSeparators(path));
    } else if (!table.isOpen()) {
        error = closedTableError();
    } else {
        // Written to the file as it is made: a copy of a large table in memory would cost as
        // much as the table.
        SafeFileWriter file(path);
        ok = file.open(&error) &&
             write(
                 table, [&](QByteArrayView piece) { return file.write(piece, &error); }, &error) &&
             file.commit(&error);
    }
    if (!ok) {
        table.data().error = error;
        if (errorText)
            *errorText = error;
    }
    return ok;
}

} // namespace TableStream

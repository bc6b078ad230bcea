#pragma once

// Builds table-stream bytes by hand, so that tests state the expected file independently of
// the writer and can make streams of old revisions and damaged ones.

#include <QByteArray>
#include <QString>
#include <QtEndian>

class StreamBuilder {
public:
    QByteArray bytes;

    StreamBuilder& raw(const QByteArray& b)
    {
        bytes += b;
        return *this;
    }
    StreamBuilder& hex(const char* h) { return raw(QByteArray::fromHex(h)); }
    StreamBuilder& signature() { return raw("TPF0"); }
    StreamBuilder& begin() { return tag(0x01); }
    StreamBuilder& end() { return tag(0x00); }
    StreamBuilder& tag(quint8 t)
    {
        bytes += char(t);
        return *this;
    }
    StreamBuilder& boolean(bool b) { return tag(b ? 0x09 : 0x08); }
    // Shortest integer tag, as the writer must use.
    StreamBuilder& integer(qint64 v)
    {
        if (v >= -128 && v <= 127)
            return tag(0x02).le<qint8>(qint8(v));
        if (v >= -32768 && v <= 32767)
            return tag(0x03).le<qint16>(qint16(v));
        return tag(0x04).le<qint32>(qint32(v));
    }
    StreamBuilder& int32(qint32 v) { return tag(0x04).le<qint32>(v); }
    StreamBuilder& int64(qint64 v) { return tag(0x13).le<qint64>(v); }
    // 7-bit or Windows-1250 bytes.
    StreamBuilder& shortText(const QByteArray& b)
    {
        tag(0x06);
        bytes += char(quint8(b.size()));
        return raw(b);
    }
    StreamBuilder& longText(const QByteArray& b) { return tag(0x0C).le<quint32>(b.size()).raw(b); }
    StreamBuilder& utf8Text(const QString& s)
    {
        const QByteArray u = s.toUtf8();
        return tag(0x14).le<quint32>(u.size()).raw(u);
    }
    StreamBuilder& wideText(const QString& s)
    {
        tag(0x12).le<quint32>(quint32(s.size()));
        for (QChar c : s)
            le<quint16>(c.unicode());
        return *this;
    }
    // What the writer does with a text: 0x06 for short 7-bit text, 0x0C for long, else 0x14.
    StreamBuilder& text(const QString& s)
    {
        bool ascii = true;
        for (QChar c : s)
            ascii = ascii && c.unicode() < 0x80;
        if (!ascii)
            return utf8Text(s);
        return s.size() <= 255 ? shortText(s.toLatin1()) : longText(s.toLatin1());
    }
    StreamBuilder& extended(const char* tenBytesHex) { return tag(0x05).hex(tenBytesHex); }

    // One field definition as revision 251 writes it (kind and default expression included
    // from revision 250 and 251).
    StreamBuilder& fieldDef(const QString& name, const char* type, int size, int width,
                            int revision = 251)
    {
        text(name).text(QString::fromLatin1(type)).integer(size).text(name).text(QString());
        integer(width).boolean(false).boolean(false);
        if (revision >= 250)
            text(QStringLiteral("Data"));
        if (revision >= 251)
            text(QString());
        return *this;
    }

    template <typename T> StreamBuilder& le(T v)
    {
        char buf[sizeof(T)];
        qToLittleEndian(v, buf);
        bytes.append(buf, sizeof(T));
        return *this;
    }
};

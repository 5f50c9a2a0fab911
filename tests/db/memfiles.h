#pragma once
// Memory-table files made by hand: a binary payload in its header, and the checksums of either
// form made right again after the content was changed, so that a reader's later checks are reached.
#include "tests/common/fuzz.h"

#include <QByteArray>
#include <cstring>
#include <type_traits>

// The binary form's payload, field by field as the format lays it out (little-endian).
struct MemPayload {
    QByteArray Bytes;
    template <typename T> MemPayload &Num(T V)
    {
        static_assert(std::is_arithmetic_v<T>);
        char B[sizeof(T)];
        std::memcpy(B, &V, sizeof V);
        Bytes.append(B, sizeof B);
        return *this;
    }
    MemPayload &Text(const QByteArray &B)
    {
        Num<quint32>(quint32(B.size()));
        Bytes.append(B);
        return *this;
    }
    // A field definition: name, type, size, precision, required.
    MemPayload &Field(const QByteArray &Name, quint16 Type) { return Text(Name).Num<quint16>(Type).Num<qint32>(0).Num<qint32>(0).Num<quint8>(0); }
};

// The binary header: magic, version 1, flags, payload length, CRC-32 of the payload.
inline constexpr int kMemHeaderSize = 20;

inline void FixBinaryChecksum(QByteArray &File)
{
    if (File.size() < kMemHeaderSize)
        return;
    const quint64 Length = quint64(File.size() - kMemHeaderSize);
    const quint32 Crc = vlfuzz::Crc32(File.constData() + kMemHeaderSize, File.size() - kMemHeaderSize);
    std::memcpy(File.data() + 8, &Length, sizeof Length);
    std::memcpy(File.data() + 16, &Crc, sizeof Crc);
}

inline QByteArray BinaryFile(const MemPayload &Payload)
{
    QByteArray File = QByteArray("VLMT\x01\x00\x00\x00", 8) + QByteArray(12, '\0') + Payload.Bytes;
    FixBinaryChecksum(File);
    return File;
}

// The XML form's CRC attribute holds the CRC-32 of the whole text with its own eight digits as zeros.
inline void FixXmlChecksum(QByteArray &File)
{
    const QByteArray Attr = "CRC=\"";
    const qsizetype At = File.indexOf(Attr);
    if (At < 0 || At + Attr.size() + 8 > File.size())
        return;
    File.replace(At + Attr.size(), 8, "00000000");
    File.replace(At + Attr.size(), 8, QByteArray::number(vlfuzz::Crc32(File), 16).rightJustified(8, '0'));
}

// A whole XML file around Body (what goes inside DATAPACKET), with its checksum.
inline QByteArray XmlFile(const QByteArray &Body)
{
    QByteArray File = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET Version=\"1\" CRC=\"00000000\">" + Body + "</DATAPACKET>";
    FixXmlChecksum(File);
    return File;
}

#pragma once

// Builders for small image files with exactly the layout a test needs.

#include <QByteArray>
#include <QList>
#include <QtEndian>

namespace CraftedImageFiles {

inline void appendBe(QByteArray& out, quint64 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xff));
}

inline void appendLe(QByteArray& out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

struct TgaHeader
{
    int imageType = 2;
    int width = 1;
    int height = 1;
    int pixelBits = 32;
    int descriptor = 0x28; // top-left, 8 alpha bits
    int colorMapFirst = 0;
    int colorMapLength = 0;
    int colorMapEntryBits = 0;
    QByteArray id;
};

// The 18-byte header and image id; the caller appends colour map and pixel data.
inline QByteArray tgaHeader(const TgaHeader& h)
{
    QByteArray out;
    out.append(char(h.id.size()));
    out.append(char(h.colorMapLength > 0 ? 1 : 0));
    out.append(char(h.imageType));
    appendLe(out, quint64(h.colorMapFirst), 2);
    appendLe(out, quint64(h.colorMapLength), 2);
    out.append(char(h.colorMapEntryBits));
    appendLe(out, 0, 4);
    appendLe(out, quint64(h.width), 2);
    appendLe(out, quint64(h.height), 2);
    out.append(char(h.pixelBits));
    out.append(char(h.descriptor));
    return out + h.id;
}

// A stretch of a sequence to be stored as one run-length packet: count copies of one item,
// or count items as they are.
struct Packet
{
    bool repeated;
    int start;
    int count;
};

// Splits items into packets of at most 128 items; runs of minimumRun or more equal items
// become repeated packets.
template <class Sequence>
QList<Packet> runLengthPackets(const Sequence& items, int minimumRun)
{
    const auto runAt = [&items](int i) {
        int run = 1;
        while (i + run < items.size() && run < 128 && items[i + run] == items[i])
            ++run;
        return run;
    };
    QList<Packet> packets;
    int i = 0;
    while (i < items.size()) {
        const int run = runAt(i);
        if (run >= minimumRun) {
            packets.append({true, i, run});
            i += run;
            continue;
        }
        int literal = 1;
        while (i + literal < items.size() && literal < 128 && runAt(i + literal) < minimumRun)
            ++literal;
        packets.append({false, i, literal});
        i += literal;
    }
    return packets;
}

// A PackBits stream for one row.
inline QByteArray packBits(const QByteArray& row)
{
    QByteArray out;
    for (const Packet& p : runLengthPackets(row, 3)) {
        out.append(char(p.repeated ? 1 - p.count : p.count - 1));
        out.append(row.mid(p.start, p.repeated ? 1 : p.count));
    }
    return out;
}

// TGA run-length data from the stored form of each pixel.
inline QByteArray tgaRle(const QList<QByteArray>& pixels)
{
    QByteArray out;
    for (const Packet& p : runLengthPackets(pixels, 2)) {
        out.append(char((p.repeated ? 0x80 : 0) | (p.count - 1)));
        for (int k = 0; k < (p.repeated ? 1 : p.count); ++k)
            out += pixels[p.start + k];
    }
    return out;
}

// A Photoshop file of 8-bit RGB(A) with empty sections; planes holds one array of
// width x height bytes per channel, in channel order.
inline QByteArray psdFile(int width, int height, const QList<QByteArray>& planes, bool packed)
{
    QByteArray out("8BPS");
    appendBe(out, 1, 2); // version
    appendBe(out, 0, 6);
    appendBe(out, quint64(planes.size()), 2);
    appendBe(out, quint64(height), 4);
    appendBe(out, quint64(width), 4);
    appendBe(out, 8, 2); // depth
    appendBe(out, 3, 2); // RGB
    appendBe(out, 0, 4); // colour mode data
    appendBe(out, 0, 4); // image resources
    appendBe(out, 0, 4); // layers and masks
    appendBe(out, packed ? 1 : 0, 2);
    if (!packed) {
        for (const QByteArray& plane : planes)
            out += plane;
        return out;
    }
    QByteArray counts;
    QByteArray rows;
    for (const QByteArray& plane : planes) {
        for (int y = 0; y < height; ++y) {
            const QByteArray row = packBits(plane.mid(y * width, width));
            appendBe(counts, quint64(row.size()), 2);
            rows += row;
        }
    }
    return out + counts + rows;
}

} // namespace CraftedImageFiles

/*
 * Assembles SWF movies byte by byte, so that tests know exactly what a reader is given. BitWriter
 * is the lowest layer and packs bit fields and little-endian numbers; ShapeWriter and Place use it
 * to produce tag bodies, TagList puts a header before each body and joins them, and MovieWriter
 * adds the file header and the End tag, with zlib compression if wanted. Coordinates are twips, 20
 * to a pixel, except where a parameter says pixels. The writers check neither ranges nor ids, so
 * callers must keep values within the field widths.
 */
#pragma once

// A small writer of Flash movies for the tests: just enough of the file format to build
// shapes, bitmaps, display-list changes and sprites by hand.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QTransform>
#include <QVector>
#include <QtEndian>

#include <zlib.h>

#include <cmath>
#include <functional>

namespace SwfTest {

// The values are the tag codes of the SWF format. The enum is unscoped so that they convert to the
// int that TagList::tag() shifts into the upper ten bits of a header.
enum Tag {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    PlaceObject = 4,
    RemoveObject = 5,
    DefineBits = 6,
    JpegTables = 8,
    DoAction = 12,
    DefineBitsLossless = 20,
    DefineBitsJpeg2 = 21,
    DefineShape2 = 22,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineShape3 = 32,
    DefineBitsJpeg3 = 35,
    DefineBitsLossless2 = 36,
    DefineSprite = 39,
    PlaceObject3 = 70,
    DefineShape4 = 83,
};

// Finds the smallest two's complement width that holds the value: 0 and -1 need 1 bit, 1 and -2
// need 2, and 5 needs 4. The 64-bit type keeps the shift valid for the limits of a 32-bit value.
inline int bitsForSigned(qint64 value)
{
    int bits = 1;
    while (value >= (qint64(1) << (bits - 1)) || value < -(qint64(1) << (bits - 1)))
        ++bits;
    return bits;
}

// Counts the bits up to the highest one set: 0 needs none, 1 needs 1 and 4 needs 3.
inline int bitsForUnsigned(quint64 value)
{
    int bits = 0;
    while (value >> bits)
        ++bits;
    return bits;
}

// Collects bits from the most significant end and moves each full byte to m_data. Byte-sized
// writes align first, so a bit field that comes before them is padded with zeros.
class BitWriter
{
public:
    // Writes the lowest count bits, highest first; a count of 0 writes nothing. For example,
    // bits(5, 3) followed by align() gives 10100000, or 0xa0.
    void bits(quint32 value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            m_current = quint8((m_current << 1) | ((value >> i) & 1));
            if (++m_used == 8)
                flush();
        }
    }
    // Cuts a negative number down to its low bits: -3 in 4 bits becomes 1101. A count of 32 is
    // treated apart because shifting a 32-bit value by 32 is undefined.
    void signedBits(qint32 value, int count) { bits(quint32(value) & (count == 32 ? ~0u : ((1u << count) - 1)), count); }
    void align()
    {
        // On a byte boundary nothing is written, so repeated calls add no bytes. Otherwise the
        // bits are moved to the top of the byte, leaving zeros below them.
        if (m_used > 0) {
            m_current = quint8(m_current << (8 - m_used));
            flush();
        }
    }
    void u8(int value) { align(); m_data.append(char(value)); }
    void u16(int value) { u8(value & 0xff); u8((value >> 8) & 0xff); }
    void u32(quint32 value) { u16(int(value & 0xffff)); u16(int(value >> 16)); }
    void bytes(const QByteArray& data) { align(); m_data.append(data); }
    void string(const QByteArray& text) { bytes(text); u8(0); }

    void rect(qint32 xMin, qint32 xMax, qint32 yMin, qint32 yMax)
    {
        // All four numbers share the width of the longest, which is stored first in 5 bits. With
        // 2000 as the largest value each takes 12 bits, so 5 + 4 * 12 = 53 bits are padded to 7
        // bytes.
        int count = 0;
        for (qint32 v : {xMin, xMax, yMin, yMax})
            count = qMax(count, bitsForSigned(v));
        bits(quint32(count), 5);
        for (qint32 v : {xMin, xMax, yMin, yMax})
            signedBits(v, count);
        align();
    }

    // Scale and rotation are optional and each follows its own flag bit, while the translation is
    // always present. An identity matrix takes 1 + 1 + 5 zero bits and ends as a single zero byte.
    void matrix(const QTransform& m)
    {
        const bool hasScale = m.m11() != 1.0 || m.m22() != 1.0;
        bits(hasScale, 1);
        if (hasScale)
            fixedPair(m.m11(), m.m22());
        const bool hasRotate = m.m12() != 0.0 || m.m21() != 0.0;
        bits(hasRotate, 1);
        // The order matters: m12 carries x into y and comes first, m21 carries y into x. Swapping
        // them would turn the rotation the other way.
        if (hasRotate)
            fixedPair(m.m12(), m.m21());
        const qint32 tx = qint32(std::lround(m.dx()));
        const qint32 ty = qint32(std::lround(m.dy()));
        // With no translation the width is 0 and the two calls below write nothing;
        // bitsForSigned() alone would give 1.
        const int count = (tx == 0 && ty == 0) ? 0 : qMax(bitsForSigned(tx), bitsForSigned(ty));
        bits(quint32(count), 5);
        signedBits(tx, count);
        signedBits(ty, count);
        align();
    }

    void rgb(const QColor& c) { u8(c.red()); u8(c.green()); u8(c.blue()); }
    void rgba(const QColor& c) { rgb(c); u8(c.alpha()); }

    // Multiply terms in 1/256, add terms in colour units; red, green, blue, alpha.
    void colorTransform(const QVector<int>& multiply, const QVector<int>& add, bool withAlpha)
    {
        // value() returns 0 for an index beyond the end, so a short list gives zero terms for the
        // channels it lacks.
        const int channels = withAlpha ? 4 : 3;
        int count = 1;
        for (int c = 0; c < channels; ++c)
            count = qMax(count, qMax(bitsForSigned(multiply.value(c)), bitsForSigned(add.value(c))));
        bits(1, 1);
        bits(1, 1);
        // The width field has 4 bits, so a term can use at most 15 bits and must lie between
        // -16384 and 16383. The neutral multiplier 256 already needs 10.
        bits(quint32(count), 4);
        for (int c = 0; c < channels; ++c)
            signedBits(multiply.value(c), count);
        for (int c = 0; c < channels; ++c)
            signedBits(add.value(c), count);
        align();
    }

    QByteArray data()
    {
        // A started byte is completed first, which is why this method is not const; bits written
        // afterwards begin a new byte.
        align();
        return m_data;
    }

private:
    void fixedPair(double a, double b)
    {
        // Converts to 16.16 fixed point: 0.5 becomes 32768 and needs 17 bits, 1.0 becomes 65536
        // and needs 18. The 5-bit width field limits the values to a magnitude below 16384.
        const qint32 fa = qint32(std::lround(a * 65536.0));
        const qint32 fb = qint32(std::lround(b * 65536.0));
        const int count = qMax(bitsForSigned(fa), bitsForSigned(fb));
        bits(quint32(count), 5);
        signedBits(fa, count);
        signedBits(fb, count);
    }
    void flush()
    {
        m_data.append(char(m_current));
        m_current = 0;
        m_used = 0;
    }

    QByteArray m_data;
    quint8 m_current = 0;
    int m_used = 0;
};

// Builds the body of a DefineShape tag from fill styles, line styles and drawing steps.
class ShapeWriter
{
public:
    // The version, 1 to 4, selects the tag code and decides whether colours carry alpha, how large
    // style counts are written and which flags a line style has.
    explicit ShapeWriter(int version)
        : m_version(version)
    {
    }

    // Stores a writer and returns the number of the fill for setStyles(). Numbers start at 1
    // because 0 stands for no fill. The lambdas copy the version instead of keeping this, so they
    // do not depend on the ShapeWriter's address.
    int solidFill(const QColor& color)
    {
        const int version = m_version;
        return addFill([version, color](BitWriter& w) {
            w.u8(0x00);
            writeColor(w, version, color);
        });
    }
    int linearGradient(const QTransform& matrix, const QList<QPair<int, QColor>>& stops)
    {
        return gradient(0x10, matrix, stops);
    }
    int radialGradient(const QTransform& matrix, const QList<QPair<int, QColor>>& stops)
    {
        return gradient(0x12, matrix, stops);
    }
    int bitmapFill(int type, int bitmapId, const QTransform& matrix)
    {
        return addFill([=](BitWriter& w) {
            w.u8(type);
            w.u16(bitmapId);
            w.matrix(matrix);
        });
    }
    int lineStyle(int width, const QColor& color)
    {
        const int version = m_version;
        m_lines.append([version, width, color](BitWriter& w) {
            w.u16(width);
            // These fields add up to 16 bits, so the colour after them starts on a byte boundary
            // without padding.
            if (version >= 4) {
                w.bits(0, 2); // round caps
                w.bits(0, 2); // round joins
                w.bits(0, 1); // no fill
                w.bits(0, 9); // scaling, hinting, reserved, no-close flags
                w.bits(0, 2);
            }
            writeColor(w, version, color);
        });
        return m_lines.size();
    }

    // Style change: -1 keeps a style, 0 clears it.
    void setStyles(int fill0, int fill1, int line)
    {
        // The step is stored as a function because the width of a style number depends on how many
        // styles exist, which is known only when body() runs. Styles may therefore still be added
        // after this call.
        m_records.append([=](BitWriter& w, int fillBits, int lineBits) {
            w.bits(0, 1);
            w.bits(0, 1); // new styles
            // The flags run from line to fill0, but the numbers after them run from fill0 to line.
            // At least one argument must be 0 or more: with three times -1 the record would be six
            // zero bits, which ends the shape.
            w.bits(line >= 0, 1);
            w.bits(fill1 >= 0, 1);
            w.bits(fill0 >= 0, 1);
            w.bits(0, 1); // move
            if (fill0 >= 0)
                w.bits(quint32(fill0), fillBits);
            if (fill1 >= 0)
                w.bits(quint32(fill1), fillBits);
            if (line >= 0)
                w.bits(quint32(line), lineBits);
        });
    }
    void moveTo(qint32 x, qint32 y)
    {
        // Remembers the pen position, because moves are stored as absolute positions while lines
        // and curves are stored as differences from it.
        m_x = x;
        m_y = y;
        m_records.append([=](BitWriter& w, int, int) {
            w.bits(0, 1);
            // Five flag bits with only the last one set, so the record holds a move and leaves the
            // styles as they are.
            w.bits(0x01, 5);
            const int count = qMax(bitsForSigned(x), bitsForSigned(y));
            w.bits(quint32(count), 5);
            w.signedBits(x, count);
            w.signedBits(y, count);
        });
    }
    void lineTo(qint32 x, qint32 y)
    {
        const qint32 dx = x - m_x;
        const qint32 dy = y - m_y;
        m_x = x;
        m_y = y;
        m_records.append([=](BitWriter& w, int, int) {
            // The width is stored less 2 in 4 bits, so it runs from 2 to 17 and a step must lie
            // between -65536 and 65535. A step of 200 needs 9 bits and stores 7.
            const int count = qMax(2, qMax(bitsForSigned(dx), bitsForSigned(dy)));
            w.bits(1, 1);
            w.bits(1, 1);
            w.bits(quint32(count - 2), 4);
            // A slanted line stores both differences. A straight one stores a direction flag, 1
            // for vertical, and a single number; a line of no length counts as vertical with 0.
            if (dx != 0 && dy != 0) {
                w.bits(1, 1);
                w.signedBits(dx, count);
                w.signedBits(dy, count);
            } else {
                w.bits(0, 1);
                w.bits(dx == 0, 1);
                w.signedBits(dx == 0 ? dy : dx, count);
            }
        });
    }
    void curveTo(qint32 cx, qint32 cy, qint32 x, qint32 y)
    {
        // The control point is relative to the pen and the end point to the control point. From
        // (0, 0) through (100, 0) to (100, 100) the numbers are 100, 0, 0, 100, each 8 bits wide.
        const qint32 c[4] = {cx - m_x, cy - m_y, x - cx, y - cy};
        m_x = x;
        m_y = y;
        m_records.append([=](BitWriter& w, int, int) {
            int count = 2;
            for (qint32 v : c)
                count = qMax(count, bitsForSigned(v));
            w.bits(1, 1);
            w.bits(0, 1);
            w.bits(quint32(count - 2), 4);
            for (qint32 v : c)
                w.signedBits(v, count);
        });
    }
    // A closed rectangle drawn with the fill on its right side (fill1).
    void rectangle(qint32 x, qint32 y, qint32 width, qint32 height, int fill, int line = 0)
    {
        // fill0 is cleared so that an earlier fill does not spill outside. With y pointing down
        // the corners run clockwise, which keeps the inside on the right as long as width and
        // height have the same sign.
        setStyles(0, fill, line);
        moveTo(x, y);
        lineTo(x + width, y);
        lineTo(x + width, y + height);
        lineTo(x, y + height);
        lineTo(x, y);
    }

    // Replays the stored styles and steps into a new writer. Nothing in the object changes, so one
    // shape can be written under several ids.
    QByteArray body(int id) const
    {
        BitWriter w;
        w.u16(id);
        // The bounds are fixed at 1000 pixels to each side and are not computed from the drawing,
        // so a shape should stay within them.
        w.rect(-20000, 20000, -20000, 20000);
        if (m_version >= 4) {
            w.rect(-20000, 20000, -20000, 20000);
            w.u8(0);
        }
        writeArray(w, m_fills, m_version >= 2);
        writeArray(w, m_lines, true);
        // The field must hold the number of the last style as well as 0, so the width is taken
        // from the count itself: 1 fill needs 1 bit, 3 need 2 and 4 need 3. Without fills the
        // width is 0.
        const int fillBits = bitsForUnsigned(quint64(m_fills.size()));
        const int lineBits = bitsForUnsigned(quint64(m_lines.size()));
        w.bits(quint32(fillBits), 4);
        w.bits(quint32(lineBits), 4);
        for (const auto& record : m_records)
            record(w, fillBits, lineBits);
        w.bits(0, 6); // end of shape
        return w.data();
    }

    int tagCode() const
    {
        return m_version == 1 ? DefineShape : m_version == 2 ? DefineShape2 : m_version == 3 ? DefineShape3 : DefineShape4;
    }

private:
    using StyleWriter = std::function<void(BitWriter&)>;

    int addFill(const StyleWriter& writer)
    {
        m_fills.append(writer);
        return m_fills.size();
    }
    int gradient(int type, const QTransform& matrix, const QList<QPair<int, QColor>>& stops)
    {
        const int version = m_version;
        return addFill([=](BitWriter& w) {
            w.u8(type);
            w.matrix(matrix);
            w.bits(0, 2);
            w.bits(0, 2);
            // The count has 4 bits, so a gradient can have at most 15 stops.
            w.bits(quint32(stops.size()), 4);
            for (const auto& stop : stops) {
                w.u8(stop.first);
                writeColor(w, version, stop.second);
            }
        });
    }
    static void writeColor(BitWriter& w, int version, const QColor& color)
    {
        // Alpha is stored only from version 3 on; in older shapes the alpha of a colour is
        // dropped.
        if (version >= 3)
            w.rgba(color);
        else
            w.rgb(color);
    }
    static void writeArray(BitWriter& w, const QVector<StyleWriter>& styles, bool extended)
    {
        // The byte 0xff announces a 16-bit count, so an extended list of exactly 255 styles needs
        // the long form too.
        if (styles.size() >= 0xff && extended) {
            w.u8(0xff);
            w.u16(styles.size());
        } else {
            w.u8(styles.size());
        }
        for (const auto& style : styles)
            style(w);
    }

    int m_version;
    qint32 m_x = 0;
    qint32 m_y = 0;
    QVector<StyleWriter> m_fills;
    QVector<StyleWriter> m_lines;
    QVector<std::function<void(BitWriter&, int, int)>> m_records;
};

// The defaults leave colours unchanged: 256 / 256 is a factor of 1, and nothing is added.
struct ColorTransform
{
    QVector<int> multiply = {256, 256, 256, 256};
    QVector<int> add = {0, 0, 0, 0};
};

// The fields of a PlaceObject2 or PlaceObject3 tag.
struct Place
{
    int depth = 1;
    int characterId = -1; // -1: none
    // When set, the tag changes what already stands at the depth instead of placing something new
    // there.
    bool move = false;
    bool hasMatrix = false;
    QTransform matrix;
    bool hasColorTransform = false;
    ColorTransform colorTransform;
    // Above 0 the character becomes a mask for the depths above its own up to this one; 0 leaves
    // the field out.
    int clipDepth = 0;
    int visible = -1; // PlaceObject3 only; -1: not given

    static Place character(int depth, int id, const QTransform& matrix = QTransform())
    {
        Place p;
        p.depth = depth;
        p.characterId = id;
        p.hasMatrix = true;
        p.matrix = matrix;
        return p;
    }
    static Place moveTo(int depth, const QTransform& matrix)
    {
        Place p;
        p.depth = depth;
        p.move = true;
        p.hasMatrix = true;
        p.matrix = matrix;
        return p;
    }

    QByteArray body(int version) const
    {
        BitWriter w;
        // The flags tell a reader which fields follow, so they must agree with the conditions
        // below. A Place from character() gives 0x04 | 0x02 = 0x06, and one from moveTo() gives
        // 0x05.
        const int flags = (clipDepth > 0 ? 0x40 : 0) | (hasColorTransform ? 0x08 : 0) | (hasMatrix ? 0x04 : 0)
            | (characterId >= 0 ? 0x02 : 0) | (move ? 0x01 : 0);
        w.u8(flags);
        // Version 3 has a second flag byte ahead of the depth. In version 2 the visible field is
        // not written at all.
        if (version == 3)
            w.u8(visible >= 0 ? 0x20 : 0);
        w.u16(depth);
        if (characterId >= 0)
            w.u16(characterId);
        if (hasMatrix)
            w.matrix(matrix);
        if (hasColorTransform)
            w.colorTransform(colorTransform.multiply, colorTransform.add, true);
        if (clipDepth > 0)
            w.u16(clipDepth);
        if (version == 3 && visible >= 0)
            w.u8(visible);
        return w.data();
    }
};

// A list of tags: the main timeline of a movie or the control tags of a sprite.
class TagList
{
public:
    void tag(int code, const QByteArray& body, bool longForm = false)
    {
        BitWriter w;
        // A short header keeps the size in its low 6 bits, where 0x3f is reserved to announce a
        // separate 32-bit size. Bodies of up to 62 bytes can be short: code 2 with 10 bytes gives
        // 0x008a. longForm forces the other form for small bodies.
        if (body.size() >= 0x3f || longForm) {
            w.u16((code << 6) | 0x3f);
            w.u32(quint32(body.size()));
        } else {
            w.u16((code << 6) | body.size());
        }
        w.bytes(body);
        m_data.append(w.data());
    }
    void append(const TagList& other) { m_data.append(other.m_data); }
    void shape(int id, const ShapeWriter& shape) { tag(shape.tagCode(), shape.body(id)); }
    void place(const Place& place, int version = 2) { tag(version == 3 ? PlaceObject3 : PlaceObject2, place.body(version)); }
    void placeObject1(int depth, int id, const QTransform& matrix)
    {
        BitWriter w;
        // The old tag stores the id before the depth, the reverse of the order in Place::body().
        w.u16(id);
        w.u16(depth);
        w.matrix(matrix);
        tag(PlaceObject, w.data());
    }
    void remove(int depth)
    {
        BitWriter w;
        w.u16(depth);
        tag(RemoveObject2, w.data());
    }
    void removeObject1(int depth, int id)
    {
        BitWriter w;
        w.u16(id);
        w.u16(depth);
        tag(RemoveObject, w.data());
    }
    void showFrame() { tag(ShowFrame, QByteArray()); }
    // The control tags are nested in the body and closed by an End tag of their own. frameCount is
    // written as given, so it has to match the ShowFrame tags in control.
    void sprite(int id, int frameCount, const TagList& control)
    {
        BitWriter w;
        w.u16(id);
        w.u16(frameCount);
        w.bytes(control.data());
        w.u16(End << 6);
        tag(DefineSprite, w.data());
    }

    QByteArray data() const { return m_data; }

private:
    QByteArray m_data;
};

inline QByteArray zlibCompress(const QByteArray& data)
{
    // compressBound() gives the largest size the result can have. compress() then sets size to the
    // length actually used, and the rest is cut off.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(int(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
             uLong(data.size()));
    out.resize(int(size));
    return out;
}

// A whole movie: header and tags.
class MovieWriter : public TagList
{
public:
    explicit MovieWriter(int widthPixels = 100, int heightPixels = 100)
    {
        m_rect = {0, widthPixels * 20, 0, heightPixels * 20};
    }
    // Takes twips, unlike the constructor, so tests can use an origin other than 0 or a fraction
    // of a pixel.
    void setFrameRect(qint32 xMin, qint32 xMax, qint32 yMin, qint32 yMax) { m_rect = {xMin, xMax, yMin, yMax}; }

    QByteArray uncompressed() const
    {
        BitWriter header;
        header.rect(m_rect[0], m_rect[1], m_rect[2], m_rect[3]);
        header.u16(24 << 8); // 24 frames per second
        header.u16(1);
        QByteArray body = header.data() + data();
        body.append(QByteArray(2, '\0')); // End
        QByteArray file("FWS");
        file.append(char(10));
        // The length covers the whole uncompressed file, including the 8 bytes of signature,
        // version and length.
        file.append(littleEndian(quint32(8 + body.size())));
        return file + body;
    }
    QByteArray compressed() const
    {
        const QByteArray plain = uncompressed();
        // Only what follows the first 8 bytes is compressed. The version and length are copied
        // from the plain file, so the length still describes the uncompressed movie.
        return "CWS" + plain.mid(3, 5) + zlibCompress(plain.mid(8));
    }

    static QByteArray littleEndian(quint32 value)
    {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    }

private:
    QVector<qint32> m_rect;
};

// DefineBitsLossless (version 1, 32-bit pixels without alpha) or DefineBitsLossless2
// (version 2, premultiplied 32-bit pixels) body for the image.
inline QByteArray losslessBody(int id, const QImage& source, int version)
{
    // Colours have to be stored multiplied by alpha, and pixel() returns the stored values of this
    // format. Half transparent red with alpha 128 is written as 128, 128, 0, 0.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    BitWriter w;
    w.u16(id);
    w.u8(5);
    w.u16(image.width());
    w.u16(image.height());
    QByteArray pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            pixels.append(char(version == 1 ? 0 : qAlpha(p)));
            pixels.append(char(qRed(p)));
            pixels.append(char(qGreen(p)));
            pixels.append(char(qBlue(p)));
        }
    }
    w.bytes(zlibCompress(pixels));
    return w.data();
}

// DefineBitsLossless body with an 8-bit palette (RGB in version 1, RGBA in version 2).
inline QByteArray colorMappedBody(int id, int width, int height, const QVector<QColor>& palette,
                                  const QVector<int>& indices, int version)
{
    BitWriter w;
    w.u16(id);
    w.u8(3);
    w.u16(width);
    w.u16(height);
    // The palette size is stored less 1 so that 256 entries fit into a byte; the palette must
    // therefore not be empty.
    w.u8(palette.size() - 1);
    QByteArray data;
    for (const QColor& c : palette) {
        data.append(char(c.red()));
        data.append(char(c.green()));
        data.append(char(c.blue()));
        if (version == 2)
            data.append(char(c.alpha()));
    }
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives (5 + 3) & ~3 = 8, so three zero
    // bytes follow each row.
    const int stride = (width + 3) & ~3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < stride; ++x)
            data.append(char(x < width ? indices.value(y * width + x) : 0));
    }
    w.bytes(zlibCompress(data));
    return w.data();
}

inline QByteArray jpegData(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // JPEG loses detail even at quality 100, so a decoded picture should be compared with a
    // tolerance.
    image.save(&buffer, "JPG", 100);
    return data;
}

// Splits a JPEG file into its tables (quantisation and Huffman tables between start and
// end markers) and the rest, as DefineBits and JPEGTables keep them.
inline void splitJpeg(const QByteArray& jpeg, QByteArray* tables, QByteArray* image)
{
    *tables = QByteArray("\xff\xd8", 2);
    *image = QByteArray("\xff\xd8", 2);
    // Skips the start marker, since both outputs have already been given one.
    int position = 2;
    while (position + 4 <= jpeg.size()) {
        const quint8 marker = quint8(jpeg.at(position + 1));
        // Picture data follows this marker with no overall length, so everything to the end is
        // copied, including the end marker of the file.
        if (marker == 0xda) {
            image->append(jpeg.mid(position));
            break;
        }
        // The big-endian length counts its own two bytes but not the marker. The bytes 00 43 mean
        // 67, so the segment takes 69 bytes.
        const int length = (quint8(jpeg.at(position + 2)) << 8) | quint8(jpeg.at(position + 3));
        const QByteArray segment = jpeg.mid(position, 2 + length);
        if (marker == 0xdb || marker == 0xc4)
            tables->append(segment);
        else
            image->append(segment);
        position += 2 + length;
    }
    // The tables need an end marker of their own, while the image part has received the original
    // one along with the picture data.
    tables->append("\xff\xd9", 2);
}

} // namespace SwfTest

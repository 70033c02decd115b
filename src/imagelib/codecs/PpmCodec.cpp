#include "PpmCodec.h"

#include "ByteReader.h"
#include "CodecFiles.h"

#include <limits>

namespace UniversalImageLoader {

namespace {

struct PpmHeader
{
    int flavour = 0; // the digit after "P"
    qint64 width = 0;
    qint64 height = 0;
    qint64 maxval = 0;
};

bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void skipSpace(ByteReader& in)
{
    while (isSpace(in.peekByte()))
        in.nextByte();
}

void skipLine(ByteReader& in)
{
    for (int c = in.nextByte(); c != -1 && c != '\n' && c != '\r'; c = in.nextByte()) {
    }
}

// Reads the leading decimal number of a word the way strtol does (sign, digits, rest
// ignored), saturating far beyond any acceptable size. False when there are no digits.
bool parseLeadingNumber(const QByteArray& word, qint64* value)
{
    int i = 0;
    const bool negative = i < word.size() && word[i] == '-';
    if (i < word.size() && (word[i] == '-' || word[i] == '+'))
        ++i;
    const int firstDigit = i;
    qint64 number = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i)
        number = qMin<qint64>(number * 10 + (word[i] - '0'), std::numeric_limits<qint32>::max());
    if (i == firstDigit)
        return false;
    *value = negative ? -number : number;
    return true;
}

// The next number of the header, skipping comments and words that are not numbers.
// False when the data ends first.
bool readHeaderNumber(ByteReader& in, qint64* value)
{
    for (;;) {
        skipSpace(in);
        if (in.atEnd())
            return false;
        if (in.peekByte() == '#') {
            skipLine(in);
            continue;
        }
        QByteArray word;
        while (!in.atEnd() && !isSpace(in.peekByte()))
            word.append(char(in.nextByte()));
        if (parseLeadingNumber(word, value))
            return true;
    }
}

bool readHeader(ByteReader& in, PpmHeader* header)
{
    if (in.nextByte() != 'P')
        return false;
    header->flavour = in.nextByte() - '0';
    if (header->flavour != 3 && header->flavour != 6)
        return false;
    if (!readHeaderNumber(in, &header->width) || !readHeaderNumber(in, &header->height)
        || !readHeaderNumber(in, &header->maxval))
        return false;
    // One whitespace character ends the header; a carriage return brings its line feed.
    if (in.nextByte() == '\r')
        in.nextByte();
    return header->width > 0 && header->height > 0 && header->maxval > 0 && header->maxval <= 255
        && Image::isAcceptableSize(quint64(header->width), quint64(header->height));
}

// One decimal sample of an ASCII file; false when there is none. value saturates above
// 65535; low8 receives the number's low 8 bits however long it is.
bool readAsciiSample(ByteReader& in, qint64* value, quint8* low8)
{
    skipSpace(in);
    if (in.peekByte() < '0' || in.peekByte() > '9')
        return false;
    qint64 number = 0;
    uint low = 0;
    while (in.peekByte() >= '0' && in.peekByte() <= '9') {
        const int digit = in.nextByte() - '0';
        number = qMin<qint64>(number * 10 + digit, 65536);
        low = (low * 10 + uint(digit)) & 0xFF;
    }
    *value = number;
    *low8 = quint8(low);
    return true;
}

// A sample within maxval is scaled to 0..255; one above it keeps its low 8 bits, as the
// format's readers do, rather than failing the whole file.
quint8 sampleValue(qint64 value, quint8 low8, qint64 maxval)
{
    if (value > maxval)
        return low8;
    return quint8((value * 255 + maxval / 2) / maxval);
}

bool readPixels(ByteReader& in, const PpmHeader& header, Image* image)
{
    const quint64 count = image->pixelCount();
    Color32* pixels = image->pixels();
    const uchar* binary = header.flavour == 6 ? in.take(count * 3) : nullptr;
    if (header.flavour == 6 && !binary)
        return false;
    for (quint64 i = 0; i < count; ++i) {
        quint8 rgb[3];
        for (int channel = 0; channel < 3; ++channel) {
            qint64 value = 0;
            quint8 low8 = 0;
            if (binary) {
                low8 = binary[i * 3 + quint64(channel)];
                value = low8;
            } else if (!readAsciiSample(in, &value, &low8)) {
                return false;
            }
            rgb[channel] = sampleValue(value, low8, header.maxval);
        }
        pixels[i] = Color32::fromRgba(rgb[0], rgb[1], rgb[2], 255);
    }
    return true;
}

// The fewest bytes that can hold the pixel data; checked before anything is allocated.
quint64 minimumDataSize(const PpmHeader& header)
{
    const quint64 samples = quint64(header.width) * quint64(header.height) * 3;
    return header.flavour == 6 ? samples : samples * 2 - 1; // ASCII: a digit and a separator
}

void appendAsciiImage(QByteArray& out, const Image& image)
{
    out += "P3\n# Created by UIL library\n";
    out += QByteArray::number(image.width()) + ' ' + QByteArray::number(image.height()) + "\n255\n";
    for (uint y = 0; y < image.height(); ++y) {
        const Color32* line = image.scanLine(y);
        for (uint x = 0; x < image.width(); ++x) {
            for (const quint8 value : {line[x].r, line[x].g, line[x].b}) {
                out += QByteArray::number(value);
                out += ' ';
            }
        }
        out += '\n';
    }
}

void appendBinaryImage(QByteArray& out, const Image& image)
{
    out += "P6\n" + QByteArray::number(image.width()) + ' ' + QByteArray::number(image.height()) + "\n255\n";
    for (uint y = 0; y < image.height(); ++y) {
        const Color32* line = image.scanLine(y);
        for (uint x = 0; x < image.width(); ++x) {
            const char rgb[3] = {char(line[x].r), char(line[x].g), char(line[x].b)};
            out.append(rgb, 3);
        }
    }
}

} // namespace

std::unique_ptr<Image> decodePPM(const QByteArray& data, PPM_Format* flavour)
{
    ByteReader in(data);
    PpmHeader header;
    if (!readHeader(in, &header) || !in.has(minimumDataSize(header)))
        return nullptr;
    auto image = std::make_unique<Image>(uint(header.width), uint(header.height));
    image->setFormat(Image::Format_RGB);
    if (!readPixels(in, header, image.get()))
        return nullptr;
    if (flavour)
        *flavour = header.flavour == 3 ? PPM_Ascii : PPM_Binary;
    return image;
}

std::unique_ptr<Image> loadPPM(const QString& fileName, PPM_Format* flavour)
{
    QByteArray data;
    if (!readCodecFile(fileName, &data))
        return nullptr;
    return decodePPM(data, flavour);
}

QByteArray encodePPM(const Image& image, PPM_Format flavour)
{
    QByteArray out;
    if (image.pixelCount() == 0)
        return out;
    if (flavour == PPM_Ascii)
        appendAsciiImage(out, image);
    else if (flavour == PPM_Binary)
        appendBinaryImage(out, image);
    return out;
}

bool savePPM(const QString& fileName, const Image& image, PPM_Format flavour)
{
    // An ASCII sample takes up to four characters with its separator.
    const quint64 perPixel = flavour == PPM_Ascii ? 12 : 3;
    if (!fitsEncodingBuffer(image.pixelCount() * perPixel + image.height() + 64, QStringLiteral("PPM")))
        return false;
    const QByteArray data = encodePPM(image, flavour);
    return !data.isEmpty() && writeCodecFile(fileName, data);
}

} // namespace UniversalImageLoader

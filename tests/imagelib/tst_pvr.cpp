/*
 * Checks reading and writing of PVR textures, through the image loader and by calling the builder
 * and the reader directly. Small images with known colours are built into files whose bytes are
 * compared, or saved under each ending and loaded again. Version 3 files and odd CCZ headers are
 * put together by hand from the helpers at the top. Damaged files must give no image, and randomly
 * altered ones must at least be survived. The tests share one temporary directory, where a later
 * row may overwrite the file of an earlier one.
 */
#include "imagelib/ImageLoader.h"
#include "imagelib/pvr/PvrPixelFormat.h"
#include "imagelib/pvr/PvrReading.h"
#include "imagelib/pvr/PvrWriting.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <zlib.h>

using namespace UniversalImageLoader;
using QtUniversalImageLoader::ImageLoader;
using QtUniversalImageLoader::ImageLoaderOptions;

namespace {

// Four channel names are expected, so shorter ones are padded, with a NUL as in "rgb\0" or with
// the character 0 as in "ai00". The bit counts follow in the same order as the names.
quint64 pixelId(const char names[5], quint8 b0, quint8 b1 = 0, quint8 b2 = 0, quint8 b3 = 0)
{
    return PvrPixelFormat::channels(names, b0, b1, b2, b3).id();
}

// Reads without checking the length, so the caller must know that offset + 4 bytes exist. The
// offset need not be aligned.
quint32 field(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + offset);
}

// The key is "pixelformat" with a 64-bit id, not the "pixelType" that the plugin lists among its
// options.
ImageLoaderOptions pvrOptions(quint64 id, bool flipped = false)
{
    return {{QStringLiteral("pixelformat"), QVariant::fromValue<qulonglong>(id)},
            {QStringLiteral("flipped"), flipped}};
}

// Colours already at the levels of every uncompressed type, so that all of them round-trip.
QImage levelImage(int width, int height)
{
    // ARGB32 is not premultiplied, so a fully transparent pixel keeps its colour and can be
    // compared after a round trip.
    QImage image(width, height, QImage::Format_ARGB32);
    // Channels are 0 or 255 only, which even 1 bit stores exactly. Alpha is 0 in columns 0, 3, 6
    // and so on: pixel (3, 0) is magenta with alpha 0, which shows whether colour survives under
    // full transparency.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x % 2) * 255, (y % 2) * 255, ((x + y) % 2) * 255, x % 3 ? 255 : 0));
    return image;
}

QByteArray gunzip(const QByteArray& bytes)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib accept a gzip wrapper only, so a bare zlib stream
    // gives no output here.
    inflateInit2(&stream, MAX_WBITS + 16);
    // Everything is inflated in one call, so the output is limited to 1 MiB. The payload compared
    // in containers() has 52 + 4 x 4 x 4 = 116 bytes.
    QByteArray out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    inflate(&stream, Z_FINISH);
    // total_out is what was really written; without the cut the zero padding would take part in
    // the comparison.
    out.resize(int(stream.total_out));
    inflateEnd(&stream);
    return out;
}

// The 16 bytes are the magic, type at 4, version at 6, four bytes left zero and the length at 12,
// big-endian unlike the PVR header. Callers append qCompress(...).mid(4), because qCompress puts a
// length of its own before the zlib stream.
QByteArray cczHeader(quint16 type, quint16 version, quint32 length)
{
    QByteArray header("CCZ!");
    uchar numbers[12] = {};
    qToBigEndian(type, numbers);
    qToBigEndian(version, numbers + 2);
    qToBigEndian(length, numbers + 8);
    return header + QByteArray(reinterpret_cast<const char*>(numbers), 12);
}

// A PVR version 3 file: 52-byte header, metadata, data.
QByteArray version3File(quint64 format, quint32 channelType, quint32 width, quint32 height, const QByteArray& metadata,
                        const QByteArray& data)
{
    // The first field reads "PVR" and the byte 3 in little-endian order. The 64-bit format is
    // split with the low half first, and height comes before width. The four ones are depth,
    // surfaces, faces and mipmap levels; the last field tells the reader how far to skip to the
    // data.
    const quint32 fields[13] = {0x03525650, 0, quint32(format), quint32(format >> 32), 0, channelType, height, width,
                                1, 1, 1, 1, quint32(metadata.size())};
    QByteArray file(52, '\0');
    for (int i = 0; i < 13; ++i)
        qToLittleEndian(fields[i], reinterpret_cast<uchar*>(file.data()) + 4 * i);
    return file + metadata + data;
}

} // namespace

class TestPvr : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every data row, not just once per test function, and after failed
    // rows too.
    void cleanup();

    void describesItself();
    void headerFields_data();
    void headerFields();
    void flippedStoresBottomRowFirst();
    void pixelByteOrder_data();
    void pixelByteOrder();
    void roundTrips_data();
    void roundTrips();
    void containers();
    void endingsInAnyCase();
    void failedSavesKeepThePreviousFile_data();
    void failedSavesKeepThePreviousFile();
    void cczHeaderChecks_data();
    void cczHeaderChecks();
    void cczWithShortStoredLengthDecodes();
    void gzipTakesLegacyFilesOnly();
    void version3Files_data();
    void version3Files();
    void brokenFilesGiveNoImage_data();
    void brokenFilesGiveNoImage();
    void mutatedFilesNeverCrash_data();
    void mutatedFilesNeverCrash();

private:
    // Takes a name inside the temporary directory and returns the full path, whereas readFile
    // expects a full path.
    QString write(const QString& name, const QByteArray& bytes);
    static QByteArray readFile(const QString& name);
    QTemporaryDir m_dir;
};

void TestPvr::cleanup()
{
    ImageLoader::instance(true);
}

QString TestPvr::write(const QString& name, const QByteArray& bytes)
{
    // The path is returned even if the file could not be opened. The local QFile closes on return,
    // so the bytes are written out before the caller loads them.
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QByteArray TestPvr::readFile(const QString& name)
{
    QFile file(name);
    // A missing file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestPvr::describesItself()
{
    QtUniversalImageLoader::ImageLoaderPlugin* plugin = ImageLoader::instance()->pluginForFile(QStringLiteral("a.pvr.gz"), true, true);
    QVERIFY(plugin);
    QCOMPARE(plugin->name(), QStringLiteral("PVR"));
    QCOMPARE(plugin->extensions(), (QStringList{"pvr", "pvr.ccz", "pvr.gz", "pvrtc"}));
    QCOMPARE(plugin->formats().value(QStringLiteral("pvr.ccz")), QStringLiteral("PowerVR image format (zlib)"));
    const auto options = plugin->options();
    QCOMPARE(options.size(), 3);
    QCOMPARE(options[0].name, QStringLiteral("pixelType"));
    QCOMPARE(options[0].entries.size(), 9);
    QCOMPARE(options[0].entries[0].key, QStringLiteral("RGB565"));
    // 19 is 0x13, the low byte of the flags that headerFields expects for RGB565.
    QCOMPARE(options[0].entries[0].value, QVariant(19));
    QCOMPARE(options[1].name, QStringLiteral("premultipliedAlpha"));
    QCOMPARE(options[2].name, QStringLiteral("flipped"));
    QCOMPARE(options[2].defaultValue, QVariant(false));
}

void TestPvr::headerFields_data()
{
    QTest::addColumn<quint64>("id");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<quint32>("dataSize");
    QTest::addColumn<quint32>("bitsPerPixel");
    QTest::addColumn<QList<quint32>>("masks");
    const QList<quint32> none{0, 0, 0, 0};
    // The low byte of the flags is the pixel type, 0x8000 marks alpha and 0x10000 a flipped image:
    // 0x18012 below is type 0x12 with both. The data size has no row padding: 100 x 50 x 2 = 10000
    // bytes.
    QTest::newRow("RGB565 100x50") << pixelId("rgb\0", 5, 6, 5) << QSize(100, 50) << false << 0x13u << 10000u << 16u
                                   << QList<quint32>{0xF800, 0x07E0, 0x001F, 0};
    QTest::newRow("RGBA8888 flipped") << pixelId("rgba", 8, 8, 8, 8) << QSize(3, 2) << true << 0x18012u << 24u << 32u
                                      << QList<quint32>{0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    QTest::newRow("BGRA8888") << pixelId("bgra", 8, 8, 8, 8) << QSize(3, 2) << false << 0x801Au << 24u << 32u
                              << QList<quint32>{0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    QTest::newRow("RGBA4444") << pixelId("rgba", 4, 4, 4, 4) << QSize(3, 2) << false << 0x8010u << 12u << 16u
                              << QList<quint32>{0xF000, 0x0F00, 0x00F0, 0x000F};
    QTest::newRow("RGBA5551 flipped") << pixelId("rgba", 5, 5, 5, 1) << QSize(3, 2) << true << 0x18011u << 12u << 16u
                                      << QList<quint32>{0xF800, 0x07C0, 0x003E, 0x0001};
    QTest::newRow("RGB888") << pixelId("rgb\0", 8, 8, 8) << QSize(3, 2) << false << 0x15u << 18u << 24u
                            << QList<quint32>{0xFF0000, 0xFF00, 0xFF, 0};
    // Has an alpha channel, yet neither the alpha flag nor any mask is expected for this type.
    QTest::newRow("AI88") << pixelId("ai00", 8, 8) << QSize(3, 2) << false << 0x17u << 12u << 16u << none;
    // 32 x 32 pixels at 4 bits make 512 bytes. For compressed types the masks name no bits; only
    // the alpha mask is 1 when there is alpha.
    QTest::newRow("PVRTC 4 RGBA") << quint64(3) << QSize(32, 32) << false << 0x8019u << 512u << 4u
                                  << QList<quint32>{0, 0, 0, 1};
    QTest::newRow("PVRTC 2 RGB flipped") << quint64(0) << QSize(32, 32) << true << 0x10018u << 256u << 2u << none;
    // Below the least block area the data still covers 2 x 2 blocks.
    QTest::newRow("PVRTC 4 RGB 4x4") << quint64(2) << QSize(4, 4) << false << 0x19u << 32u << 4u << none;
    // At 2 bits 8 x 8 pixels would need 16 bytes, but 2 x 2 blocks of 8 bytes make 32. The 4 x 4
    // image above grows from 8 to 32 bytes in the same way.
    QTest::newRow("PVRTC 2 RGBA 8x8") << quint64(1) << QSize(8, 8) << false << 0x8018u << 32u << 2u
                                      << QList<quint32>{0, 0, 0, 1};
}

void TestPvr::headerFields()
{
    QFETCH(quint64, id);
    QFETCH(QSize, size);
    QFETCH(bool, flipped);
    QFETCH(quint32, flags);
    QFETCH(quint32, dataSize);
    QFETCH(quint32, bitsPerPixel);
    QFETCH(QList<quint32>, masks);
    const QByteArray file = buildLegacyPVR(levelImage(size.width(), size.height()), pvrOptions(id, flipped));
    // Comes first because a failed comparison ends the test, so the field reads below stay inside
    // the array.
    QCOMPARE(file.size(), int(52 + dataSize));
    // The index times 4 is the offset in the header: header size, height, width, mipmap count,
    // flags, data size, bits per pixel. Height stands before width here too.
    const QList<quint32> expected{52, quint32(size.height()), quint32(size.width()), 0, flags, dataSize, bitsPerPixel};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(field(file, 4 * i), expected[i]);
    QCOMPARE((QList<quint32>{field(file, 28), field(file, 32), field(file, 36), field(file, 40)}), masks);
    QCOMPARE(file.mid(44, 4), QByteArray("PVR!"));
    QCOMPARE(field(file, 48), 1u);
}

void TestPvr::flippedStoresBottomRowFirst()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(1, 2, 3, 4));
    image.setPixel(0, 1, qRgba(5, 6, 7, 8));
    const QByteArray file = buildLegacyPVR(image, pvrOptions(pixelId("rgba", 8, 8, 8, 8), true));
    // Data starts at 52 and a row takes 2 x 4 = 8 bytes, so 60 is the start of the second stored
    // row, which must be the top row of the image.
    QCOMPARE(file.mid(52, 4), QByteArray::fromHex("05060708"));
    QCOMPARE(file.mid(60, 4), QByteArray::fromHex("01020304"));
    // and reading turns it back
    const QString name = write(QStringLiteral("flipped.pvr"), file);
    QCOMPARE(ImageLoader::instance()->load(name), image);
}

void TestPvr::pixelByteOrder_data()
{
    QTest::addColumn<quint64>("id");
    QTest::addColumn<uint>("colour");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("RGB565") << pixelId("rgb\0", 5, 6, 5) << 0xFFFF0000u << QByteArray::fromHex("00f8");
    // Colours are written as ARGB. Here red 0x11, green 0x22, blue 0x33 and alpha 0x44 shrink to
    // 1, 2, 3 and 4, packed as 0x1234 and stored low byte first as 34 12.
    QTest::newRow("RGBA4444") << pixelId("rgba", 4, 4, 4, 4) << 0x44112233u << QByteArray::fromHex("3412");
    // Red 31 in the top five bits is 0xF800, and the alpha bit makes it 0xF801.
    QTest::newRow("RGBA5551") << pixelId("rgba", 5, 5, 5, 1) << 0xFFFF0000u << QByteArray::fromHex("01f8");
    QTest::newRow("RGB888") << pixelId("rgb\0", 8, 8, 8) << 0xFF010203u << QByteArray::fromHex("010203");
    QTest::newRow("RGBA8888") << pixelId("rgba", 8, 8, 8, 8) << 0x04010203u << QByteArray::fromHex("01020304");
    QTest::newRow("BGRA8888") << pixelId("bgra", 8, 8, 8, 8) << 0x04010203u << QByteArray::fromHex("03020104");
    // intensity first, then alpha
    QTest::newRow("AI88") << pixelId("ai00", 8, 8) << 0x40808080u << QByteArray::fromHex("8040");
}

void TestPvr::pixelByteOrder()
{
    QFETCH(quint64, id);
    QFETCH(uint, colour);
    QFETCH(QByteArray, bytes);
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, colour);
    QCOMPARE(buildLegacyPVR(image, pvrOptions(id)).mid(52), bytes);
}

void TestPvr::roundTrips_data()
{
    QTest::addColumn<quint64>("id");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("opaque");
    // Only types that keep the colours of levelImage belong here. AI88 would lose them to a single
    // intensity, and PVRTC is lossy.
    const QList<QPair<const char*, quint64>> types{
        {"RGBA8888", pixelId("rgba", 8, 8, 8, 8)}, {"BGRA8888", pixelId("bgra", 8, 8, 8, 8)},
        {"RGBA4444", pixelId("rgba", 4, 4, 4, 4)}, {"RGBA5551", pixelId("rgba", 5, 5, 5, 1)},
        {"RGB565", pixelId("rgb\0", 5, 6, 5)},     {"RGB888", pixelId("rgb\0", 8, 8, 8)},
    };
    // The type name decides what to expect: one without an "A" stores no alpha and must come back
    // opaque.
    for (const char* ending : {".pvr", ".pvr.ccz", ".pvr.gz", ".pvrtc"})
        for (const auto& type : types)
            QTest::addRow("%s%s", type.first, ending)
                << type.second << QString::fromLatin1(ending) << !QByteArray(type.first).contains('A');
}

void TestPvr::roundTrips()
{
    QFETCH(quint64, id);
    QFETCH(QString, ending);
    QFETCH(bool, opaque);
    // Odd sides make row padding visible: an RGB888 row has 21 bytes, while QImage pads its lines
    // to 24.
    const QImage image = levelImage(7, 5);
    const QString name = m_dir.filePath(QStringLiteral("round") + ending);
    QVERIFY(ImageLoader::instance()->save(name, QStringLiteral("pvr"), image, pvrOptions(id)));
    QString format;
    QImage loaded;
    // A successful load must clear what the caller left in the options; a failed one keeps it, see
    // brokenFilesGiveNoImage.
    ImageLoaderOptions options{{QStringLiteral("stale"), 1}};
    QVERIFY(ImageLoader::instance()->load(name, &format, &loaded, &options));
    QCOMPARE(format, QStringLiteral("pvr"));
    QVERIFY(options.isEmpty());
    // Going through RGB32 sets alpha to 255 and keeps the colours, also those of transparent
    // pixels. Converting back is needed because images of different formats never compare equal,
    // so the loader has to return ARGB32 for opaque types as well.
    QCOMPARE(loaded, opaque ? image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32) : image);
}

void TestPvr::containers()
{
    const QImage image = levelImage(4, 4);
    const ImageLoaderOptions options = pvrOptions(pixelId("rgba", 8, 8, 8, 8));
    const QByteArray payload = buildLegacyPVR(image, options);
    ImageLoader* loader = ImageLoader::instance();
    QVERIFY(loader->save(m_dir.filePath(QStringLiteral("c.pvr")), QStringLiteral("pvr"), image, options));
    QCOMPARE(readFile(m_dir.filePath(QStringLiteral("c.pvr"))), payload);
    QVERIFY(loader->save(m_dir.filePath(QStringLiteral("c.pvr.ccz")), QStringLiteral("pvr"), image, options));
    const QByteArray ccz = readFile(m_dir.filePath(QStringLiteral("c.pvr.ccz")));
    // Magic, compression type 0, version 2 and four zero bytes. The space in the hex text is
    // skipped by fromHex.
    QCOMPARE(ccz.left(12), QByteArray::fromHex("43435a21000000020000 0000"));
    // The big-endian length that qCompress puts first serves as the length field of the header,
    // here 116 or 00 00 00 74. Hence the comparison starts at 12 and not at 16.
    QCOMPARE(ccz.mid(12), qCompress(payload, -1));
    QVERIFY(loader->save(m_dir.filePath(QStringLiteral("c.pvr.gz")), QStringLiteral("pvr"), image, options));
    const QByteArray gz = readFile(m_dir.filePath(QStringLiteral("c.pvr.gz")));
    QCOMPARE(gz.left(2), QByteArray::fromHex("1f8b"));
    // Compared after unpacking, so the test does not depend on the gzip header or on how well the
    // data was compressed.
    QCOMPARE(gunzip(gz), payload);
}

void TestPvr::endingsInAnyCase()
{
    const QImage image = levelImage(4, 4);
    const QString name = m_dir.filePath(QStringLiteral("Sheet.PVR.CCZ"));
    // The format name is in capitals too. The next check shows that the container follows the
    // ending: a plain file would start with the PVR header.
    QVERIFY(ImageLoader::instance()->save(name, QStringLiteral("PVR"), image));
    QVERIFY(readFile(name).startsWith("CCZ!"));
    QCOMPARE(ImageLoader::instance()->load(name), image);
}

void TestPvr::failedSavesKeepThePreviousFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QImage>("image");
    QTest::addColumn<quint64>("id");
    const QImage square = levelImage(16, 16);
    // Each row fails for a reason of its own, and the target holds a file beforehand. The last row
    // has a valid image and type, so only the ending can be the cause.
    QTest::newRow("alpha only has no legacy type") << "old.pvr" << square << pixelId("a000", 8);
    QTest::newRow("ETC1 has no legacy type") << "old.pvr.gz" << square << quint64(6);
    QTest::newRow("unknown id") << "old.pvr.ccz" << square << quint64(0x1234);
    QTest::newRow("PVRTC needs power-of-two sides") << "old.pvr" << levelImage(12, 16) << quint64(3);
    QTest::newRow("null image") << "old.pvr" << QImage() << pixelId("rgba", 8, 8, 8, 8);
    QTest::newRow("no PVR ending") << "old.png" << square << pixelId("rgba", 8, 8, 8, 8);
}

void TestPvr::failedSavesKeepThePreviousFile()
{
    QFETCH(QString, fileName);
    QFETCH(QImage, image);
    QFETCH(quint64, id);
    const QString name = write(fileName, "previous content");
    QVERIFY(!ImageLoader::instance()->save(name, QStringLiteral("pvr"), image, pvrOptions(id)));
    // The old content survives only if the target stays untouched until the new file is known to
    // be complete.
    QCOMPARE(readFile(name), QByteArray("previous content"));
    // Nothing can be created in a directory that does not exist, and this too has to be reported
    // as a failure.
    QVERIFY(!ImageLoader::instance()->save(m_dir.filePath(QStringLiteral("missing/dir/x.pvr")), QStringLiteral("pvr"),
                                           levelImage(2, 2)));
}

void TestPvr::cczHeaderChecks_data()
{
    QTest::addColumn<quint16>("type");
    QTest::addColumn<quint16>("version");
    QTest::addColumn<bool>("readable");
    QTest::newRow("version 0") << quint16(0) << quint16(0) << true;
    QTest::newRow("version 1") << quint16(0) << quint16(1) << true;
    QTest::newRow("version 2") << quint16(0) << quint16(2) << true;
    QTest::newRow("version 3") << quint16(0) << quint16(3) << false;
    QTest::newRow("compression 1") << quint16(1) << quint16(2) << false;
}

void TestPvr::cczHeaderChecks()
{
    QFETCH(quint16, type);
    QFETCH(quint16, version);
    QFETCH(bool, readable);
    const QByteArray payload = buildLegacyPVR(levelImage(3, 3), {});
    // The stored length is 0 in every row, so the readable versions also show that the reader does
    // not rely on it.
    const QString name = write(QStringLiteral("h.pvr.ccz"), cczHeader(type, version, 0) + qCompress(payload).mid(4));
    QCOMPARE(!ImageLoader::instance()->load(name).isNull(), readable);
}

void TestPvr::cczWithShortStoredLengthDecodes()
{
    const QImage image = levelImage(9, 9);
    const QByteArray payload = buildLegacyPVR(image, {});
    // The header claims 10 bytes, less than the 52 of the PVR header alone. Taking the length as
    // the size of the output would cut the image.
    const QString name = write(QStringLiteral("short.pvr.ccz"), cczHeader(0, 2, 10) + qCompress(payload).mid(4));
    QCOMPARE(ImageLoader::instance()->load(name), image);
}

void TestPvr::gzipTakesLegacyFilesOnly()
{
    QByteArray data(16, '\x7f');
    const QByteArray version3 = version3File(PvrPixelFormat::RGBA8888.id(), 0, 2, 2, QByteArray(), data);
    // Loading the same bytes without gzip first proves them valid, so the container is the only
    // reason left for the failure below.
    QVERIFY(!ImageLoader::instance()->load(write(QStringLiteral("three.pvr"), version3)).isNull());
    QVERIFY(ImageLoader::instance()->load(write(QStringLiteral("three.pvr.gz"), PvrContainers::wrapGzip(version3))).isNull());
}

void TestPvr::version3Files_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QRgb>("firstPixel"); // null image expected when 0
    // The 12 metadata bytes lie between header and data. If they were not skipped, the pixel would
    // be made of the letter m.
    QTest::newRow("RGBA8888 with metadata")
        << version3File(PvrPixelFormat::RGBA8888.id(), 0, 1, 1, QByteArray(12, 'm'), QByteArray::fromHex("10203040"))
        << qRgba(0x10, 0x20, 0x30, 0x40);
    // The bytes 1f 00 are 0x001F, so the lowest five bits are blue, and 31 of 31 widens to 255.
    QTest::newRow("RGB565 as unsigned short") << version3File(pixelId("rgb\0", 5, 6, 5), 4, 1, 1, QByteArray(), QByteArray::fromHex("1f00"))
                                            << qRgba(0, 0, 255, 255);
    QTest::newRow("luminance alpha") << version3File(pixelId("la\0\0", 8, 8), 0, 1, 1, QByteArray(), QByteArray::fromHex("6633"))
                                     << qRgba(0x66, 0x66, 0x66, 0x33);
    // The high half of each byte colours the left half of the block, where pixel (0, 0) lies; the
    // low half, f, colours the right. The remaining bytes stay 0, which selects the mode, table
    // and index named below.
    QByteArray etc1Block(8, '\0');
    etc1Block[0] = char(0x8f); // individual mode: left half 0x8 (136) everywhere, table 0, index 0 (+2)
    etc1Block[1] = char(0x8f);
    etc1Block[2] = char(0x8f);
    QTest::newRow("ETC1") << version3File(6, 0, 4, 4, QByteArray(), etc1Block) << qRgba(138, 138, 138, 255);
    QTest::newRow("float channels") << version3File(PvrPixelFormat::RGBA8888.id(), 12, 1, 1, QByteArray(), QByteArray(4, '\0'))
                                    << QRgb(0);
    // Two pixels of 4 bytes need 8 bytes, and only 7 are there.
    QTest::newRow("data cut short") << version3File(PvrPixelFormat::RGBA8888.id(), 0, 2, 1, QByteArray(), QByteArray(7, '\0'))
                                    << QRgb(0);
    QTest::newRow("unknown compressed format") << version3File(22, 0, 4, 4, QByteArray(), QByteArray(8, '\0')) << QRgb(0);
}

void TestPvr::version3Files()
{
    QFETCH(QByteArray, file);
    QFETCH(QRgb, firstPixel);
    const QImage loaded = ImageLoader::instance()->load(write(QStringLiteral("v3.pvr"), file));
    // A pixel of 0 stands for "no image", so no readable row may expect fully transparent black.
    QCOMPARE(loaded.isNull(), firstPixel == 0);
    if (firstPixel)
        QCOMPARE(loaded.pixel(0, 0), firstPixel);
}

void TestPvr::brokenFilesGiveNoImage_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QByteArray>("content");
    const QByteArray valid = buildLegacyPVR(levelImage(8, 8), {});
    // The sides at offsets 4 and 8 are raised while the data stays that of 8 x 8 pixels. An ARGB32
    // image of the claimed size would take 256 MiB, so the claim has to be checked against the
    // data.
    QByteArray huge = valid;
    qToLittleEndian<quint32>(8192, reinterpret_cast<uchar*>(huge.data()) + 4);
    qToLittleEndian<quint32>(8192, reinterpret_cast<uchar*>(huge.data()) + 8);
    QByteArray tooLarge = valid;
    // Only the width changes, to 2^28. Times 8 rows and 4 bytes this is 2^33, which would wrap to
    // 0 in 32 bits and make the data look sufficient.
    qToLittleEndian<quint32>(0x10000000, reinterpret_cast<uchar*>(tooLarge.data()) + 8);
    QByteArray badHeaderSize = valid;
    badHeaderSize[0] = 44;
    QByteArray unknownType = valid;
    // Offset 16 holds the low byte of the flags, the pixel type; the other flags are kept.
    unknownType[16] = char(0x40);
    QTest::newRow("empty") << ".pvr" << QByteArray();
    QTest::newRow("header only") << ".pvr" << valid.left(52);
    QTest::newRow("one byte short") << ".pvr" << valid.left(valid.size() - 1);
    QTest::newRow("8192 x 8192 claimed") << ".pvr" << huge;
    QTest::newRow("side beyond the limit") << ".pvr" << tooLarge;
    QTest::newRow("header size 44") << ".pvr" << badHeaderSize;
    QTest::newRow("unknown pixel type") << ".pvrtc" << unknownType;
    QTest::newRow("ccz, 8192 x 8192 claimed") << ".pvr.ccz" << cczHeader(0, 2, 0) + qCompress(huge).mid(4);
    QTest::newRow("ccz, corrupt stream") << ".pvr.ccz" << cczHeader(0, 2, 0) + QByteArray(40, 'x');
    QTest::newRow("ccz, header cut") << ".pvr.ccz" << QByteArray("CCZ!\0\0", 6);
    // The length claims almost 4 GiB with no stream behind it, so it must not be used to reserve
    // memory.
    QTest::newRow("ccz, length 4 GiB, nothing else") << ".pvr.ccz" << cczHeader(0, 2, 0xFFFFFFFF);
    QTest::newRow("gz, 8192 x 8192 claimed") << ".pvr.gz" << PvrContainers::wrapGzip(huge);
    QTest::newRow("gz, cut") << ".pvr.gz" << PvrContainers::wrapGzip(valid).left(30);
    // The bytes are a valid legacy file, but under this ending they must be gzip; the reader may
    // not fall back to plain.
    QTest::newRow("gz, plain bytes") << ".pvr.gz" << valid;
    QTest::newRow("other ending") << ".pvrx" << valid;
}

void TestPvr::brokenFilesGiveNoImage()
{
    QFETCH(QString, ending);
    QFETCH(QByteArray, content);
    const QString name = write(QStringLiteral("broken") + ending, content);
    QVERIFY(!loadPVR(name));
    // Starts with a real image to show that a failed load resets it to null, whereas the format
    // and the options keep what the caller had put in.
    QImage image(1, 1, QImage::Format_ARGB32);
    QString format = QStringLiteral("untouched");
    ImageLoaderOptions options{{QStringLiteral("kept"), 1}};
    QVERIFY(!ImageLoader::instance()->load(name, &format, &image, &options));
    QVERIFY(image.isNull());
    QCOMPARE(format, QStringLiteral("untouched"));
    QCOMPARE(options.size(), 1);
}

void TestPvr::mutatedFilesNeverCrash_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<quint64>("id");
    // Must match the ending of the row: the test passes the container to readPVR itself, and a
    // buffer has no name to derive it from.
    QTest::addColumn<int>("container");
    using Kind = PvrContainers::Kind;
    QTest::newRow("plain RGBA4444") << ".pvr" << pixelId("rgba", 4, 4, 4, 4) << int(Kind::Plain);
    QTest::newRow("plain PVRTC 2") << ".pvr" << quint64(1) << int(Kind::Plain);
    QTest::newRow("ccz PVRTC 4") << ".pvr.ccz" << quint64(3) << int(Kind::Ccz);
    QTest::newRow("gz RGB565") << ".pvr.gz" << pixelId("rgb\0", 5, 6, 5) << int(Kind::Gzip);
}

void TestPvr::mutatedFilesNeverCrash()
{
    // Loading random variations of valid files may give an image or none, but must stay
    // within the data (run under the address sanitizer to see it).
    QFETCH(QString, ending);
    QFETCH(quint64, id);
    QFETCH(int, container);
    const QString original = m_dir.filePath(QStringLiteral("valid") + ending);
    // 16 x 16 suits the PVRTC rows, which need sides that are powers of two.
    QVERIFY(ImageLoader::instance()->save(original, QStringLiteral("pvr"), levelImage(16, 16), pvrOptions(id)));
    const QByteArray valid = readFile(original);
    // The fixed seed gives the same variations in every run, so a crash can be repeated.
    QRandomGenerator random(42);
    for (int round = 0; round < 300; ++round) {
        // Each round starts again from the valid file, so changes do not add up over the rounds.
        QByteArray bytes = valid;
        const int changes = 1 + int(random.bounded(4));
        // Changes fall into the first 80 bytes: the 52-byte header and the start of the data, or
        // the container header and the start of the compressed stream. The minimum keeps the index
        // inside shorter files.
        for (int i = 0; i < changes; ++i)
            bytes[int(random.bounded(quint32(std::min(bytes.size(), 80))))] = char(random.bounded(256));
        // Every third round also cuts the file to between 0 and size - 1 bytes, so at least one
        // byte is lost.
        if (round % 3 == 0)
            bytes.truncate(int(random.bounded(quint32(bytes.size()))));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The result is ignored, as both an image and none are allowed; the round passes if the
        // call returns.
        readPVR(&buffer, PvrContainers::Kind(container));
    }
}

// No GUI application is created; QImage can be used without one. The moc output is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPvr)
#include "tst_pvr.moc"

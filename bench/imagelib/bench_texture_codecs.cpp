// Prints quality and speed of the ETC1 and PVRTC encoders on generated sprite sheets.
// ETC1 is compared with Debian's etc1tool when it is installed.
//
//   bench_texture_codecs [side]      (side: power of two, default 1024)

#include "BenchTools.h"
#include "SampleSheets.h"

#include "imagelib/codecs/Image.h"
#include "imagelib/pkm/Etc1.h"
#include "imagelib/pvr/PvrtcDecoder.h"
#include "imagelib/pvr/PvrtcEncoder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cmath>
#include <vector>

namespace {

using BenchTools::out;
using UniversalImageLoader::Image;

// The first column left-aligned, the figures right-aligned.
void printRow(const QStringList& cells)
{
    // value(0) yields an empty string for an empty list, where operator[] would be out of range.
    QString line = cells.value(0).leftJustified(16);
    for (int i = 1; i < cells.size(); ++i)
        line += QLatin1Char(' ') + cells[i].rightJustified(12);
    out() << line << '\n';
}

// Packs the colours row by row without padding: pixel (x, y) starts at (y * width + x) * 3, which
// is why the codec calls below pass width * 3 as the row length. Alpha is dropped, so the colour
// stored under a transparent pixel counts as well.
std::vector<quint8> rgbOf(const QImage& image)
{
    std::vector<quint8> rgb;
    rgb.reserve(size_t(image.width()) * image.height() * 3);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            rgb.insert(rgb.end(), {quint8(qRed(pixel)), quint8(qGreen(pixel)), quint8(qBlue(pixel))});
        }
    return rgb;
}

// Takes the sum of squared errors, not their mean, and the number of channel values behind it. A
// mean squared error of 1 gives 10 * log10(65025), about 48.1 dB.
double psnr(double squaredErrorSum, double samples)
{
    // Identical images have no finite ratio, so 99 dB stands for a perfect match and the division
    // by zero is avoided.
    if (squaredErrorSum <= 0)
        return 99.0;
    return 10 * std::log10(255.0 * 255.0 * samples / squaredErrorSum);
}

// Both buffers must have the same length, as the loop follows a alone. The bytes are promoted to
// int before subtracting, so negative differences do not wrap.
double rgbPsnr(const std::vector<quint8>& a, const std::vector<quint8>& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += double(a[i] - b[i]) * (a[i] - b[i]);
    return psnr(sum, double(a.size()));
}

// Colours are compared as they show over black (premultiplied), together with alpha.
double rgbaPsnr(const Image& a, const Image& b)
{
    double sum = 0;
    for (quint64 i = 0; i < a.pixelCount(); ++i) {
        const auto& p = a.pixels()[i];
        const auto& q = b.pixels()[i];
        const int channels[3][2] = {{p.r, q.r}, {p.g, q.g}, {p.b, q.b}};
        for (const auto& channel : channels) {
            // Each colour is weighted by its own image's alpha. Red 200 at alpha 128 against red
            // 200 at alpha 255 gives (25600 - 51000) / 255, about -99.6, while a colour difference
            // under alpha 0 on both sides adds nothing.
            const double d = (channel[0] * p.a - channel[1] * q.a) / 255.0;
            sum += d * d;
        }
        sum += double(p.a - q.a) * (p.a - q.a);
    }
    // Four samples per pixel: three weighted colours and alpha.
    return psnr(sum, double(a.pixelCount()) * 4);
}

// The figures count only when ran is true. The time may already be filled in when a later step
// fails, so callers test ran first.
struct Etc1ToolResult
{
    bool ran = false;
    double milliseconds = 0;
    double psnr = 0;
};

// Encodes through files in a temporary directory, which is deleted with both files on return. Each
// early return leaves ran false, which the table shows as a dash.
Etc1ToolResult runEtc1Tool(const QImage& image, const std::vector<quint8>& original)
{
    Etc1ToolResult result;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("etc1tool"));
    QTemporaryDir dir;
    if (tool.isEmpty() || !dir.isValid())
        return result;
    const QString png = dir.filePath(QStringLiteral("in.png"));
    const QString pkm = dir.filePath(QStringLiteral("out.pkm"));
    // RGB32 gives a PNG without alpha, matching the three channels of the original. It is saved
    // before the timer starts, so writing it is not counted.
    image.convertToFormat(QImage::Format_RGB32).save(png);
    QElapsedTimer timer;
    timer.start();
    // execute() waits for the process to end. It returns a negative value when the tool cannot
    // start or crashes, so this one test covers those cases and a failing exit code.
    if (QProcess::execute(tool, {png, QStringLiteral("--encode"), QStringLiteral("-o"), pkm}) != 0)
        return result;
    result.milliseconds = timer.nsecsElapsed() / 1e6;
    QFile file(pkm);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray data = file.readAll();
    std::vector<quint8> decoded(original.size());
    // The blocks start after the 16-byte PKM header. Using our decoder for the tool's output too
    // means that the dB columns differ only by what the encoders chose.
    UniversalImageLoader::Etc1::decodeImage(reinterpret_cast<const quint8*>(data.constData()) + 16, decoded.data(),
                                            quint32(image.width()), quint32(image.height()), 3, image.width() * 3);
    result.psnr = rgbPsnr(original, decoded);
    result.ran = true;
    return result;
}

// Encodes each sheet twice, first with the pool limited to one thread and then with its usual
// limit, and measures quality once, on the blocks of the second run.
void benchEtc1(const QList<SampleSheet>& sheets)
{
    out() << "ETC1 (RGB PSNR in dB, encoding time in ms; etc1tool's time includes starting it and reading the PNG)\n";
    printRow({QStringLiteral("sheet"), QStringLiteral("ours dB"), QStringLiteral("ours ms"),
              QStringLiteral("1 thread ms"), QStringLiteral("etc1tool dB"), QStringLiteral("etc1tool ms")});
    for (const SampleSheet& sheet : sheets) {
        const quint32 width = quint32(sheet.image.width());
        const quint32 height = quint32(sheet.image.height());
        const std::vector<quint8> rgb = rgbOf(sheet.image);
        std::vector<quint8> blocks(UniversalImageLoader::Etc1::encodedSize(width, height));
        // Returns the milliseconds taken and writes into the shared blocks buffer, so a later call
        // overwrites the earlier result.
        auto encode = [&] {
            QElapsedTimer timer;
            timer.start();
            UniversalImageLoader::Etc1::encodeImage(rgb.data(), width, height, 3, int(width * 3), blocks.data());
            return timer.nsecsElapsed() / 1e6;
        };
        // The limit is process-wide; it is remembered here and put back before the second run,
        // otherwise that run and the later benchmarks would stay at one thread.
        const int threads = QThreadPool::globalInstance()->maxThreadCount();
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        const double oneThread = encode();
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        const double milliseconds = encode();
        std::vector<quint8> decoded(rgb.size());
        UniversalImageLoader::Etc1::decodeImage(blocks.data(), decoded.data(), width, height, 3, int(width * 3));
        const Etc1ToolResult tool = runEtc1Tool(sheet.image, rgb);
        printRow({sheet.name, QString::number(rgbPsnr(rgb, decoded), 'f', 2), QString::number(milliseconds, 'f', 1),
                  QString::number(oneThread, 'f', 1), tool.ran ? QString::number(tool.psnr, 'f', 2) : QStringLiteral("-"),
                  tool.ran ? QString::number(tool.milliseconds, 'f', 1) : QStringLiteral("-")});
    }
}

Image toCodecImage(const QImage& image)
{
    Image result(uint(image.width()), uint(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            result.pixel(uint(x), uint(y)) = UniversalImageLoader::Color32::fromRgb(image.pixel(x, y));
    return result;
}

// Encodes and decodes each sheet once per bit rate. The time is read before decoding starts, so
// only the encoder is measured.
void benchPvrtc(const QList<SampleSheet>& sheets)
{
    out() << "\nPVRTC (PSNR in dB over premultiplied RGBA, encoding time in ms)\n";
    printRow({QStringLiteral("sheet"), QStringLiteral("2bpp dB"), QStringLiteral("2bpp ms"), QStringLiteral("4bpp dB"),
              QStringLiteral("4bpp ms")});
    for (const SampleSheet& sheet : sheets) {
        const Image original = toCodecImage(sheet.image);
        QStringList row{sheet.name};
        // The order must match the header row: the 2bpp pair of columns, then the 4bpp pair.
        for (bool twoBpp : {true, false}) {
            UniversalImageLoader::PvrtcEncoder::Options options;
            options.twoBpp = twoBpp;
            QElapsedTimer timer;
            timer.start();
            const QByteArray data = UniversalImageLoader::PvrtcEncoder::encode(original, options);
            const double milliseconds = timer.nsecsElapsed() / 1e6;
            // Has the original's dimensions because rgbaPsnr walks both images with one index.
            Image decoded(original.width(), original.height());
            UniversalImageLoader::PvrtcDecoder::decode(reinterpret_cast<const quint8*>(data.constData()),
                                                       quint64(data.size()), twoBpp, decoded);
            row << QString::number(rgbaPsnr(original, decoded), 'f', 2) << QString::number(milliseconds, 'f', 1);
        }
        printRow(row);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plug-in while it is
    // constructed. A platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the sheets need fonts, not a display
    QGuiApplication app(argc, argv);
    const int side = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1024;
    const QList<SampleSheet> sheets = sampleSheets(side);
    out() << "Sheets of " << side << " x " << side << " pixels, " << QThreadPool::globalInstance()->maxThreadCount()
          << " threads\n\n";
    benchEtc1(sheets);
    benchPvrtc(sheets);
    out().flush();
    return 0;
}

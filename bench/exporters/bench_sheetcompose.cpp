// Composing a 4096 x 4096 sheet from a few thousand placed sprites (a quarter of them
// turned), with and without alpha bleeding, beside colour reduction of the whole sheet
// and writing it as PNG, which a publish does in any case: milliseconds and peak memory.
#include "BenchTools.h"
#include "imagelib/imageops/ColorReduction.h"
#include "settings/Settings.h"
#include "exporters/textures/ImageExporter.h"
#include "exporters/textures/ImageExporterPng.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

const int sheetSide = 4096;
const int cell = 64;

// A soft disc of random colour: transparent corners, a semi-transparent rim.
QImage makeSprite(std::mt19937& random, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    const QRgb colour = QRgb(random()) & 0x00ffffffu;
    const float radius = std::min(size.width(), size.height()) * 0.45f;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const float distance = std::hypot(x + 0.5f - size.width() * 0.5f, y + 0.5f - size.height() * 0.5f);
            const int alpha = std::clamp(int((radius - distance) * 64.0f), 0, 255);
            line[x] = (QRgb(alpha) << 24) | colour;
        }
    }
    return image;
}

// One sprite per cell; every fourth is stored turned and placed upright.
PackedTexture makeTexture()
{
    std::mt19937 random(7);
    PackedTexture texture;
    texture.setSize(QSize(sheetSide, sheetSide));
    int index = 0;
    for (int y = 0; y + cell <= sheetSide; y += cell) {
        for (int x = 0; x + cell <= sheetSide; x += cell, ++index) {
            const bool rotated = index % 4 == 0;
            const QSize stored(cell - 2 - int(random() % 8), cell - 2 - int(random() % 24));
            PackedSprite sprite(QStringLiteral("s%1").arg(index), index);
            sprite.setImage(GCachedImage(makeSprite(random, stored)), index % 8 == 0 ? 1 : 0);
            sprite.setRotated(rotated);
            sprite.setPosition(x + 1, y + 1);
            texture.addSprite(sprite);
        }
    }
    return texture;
}

template <class Step>
QImage timed(const QString& name, Step step)
{
    QElapsedTimer timer;
    timer.start();
    QImage result = step();
    BenchTools::out() << QStringLiteral("  %1: %2 ms\n").arg(name, -34).arg(timer.elapsed());
    BenchTools::out().flush();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registerSettingsClasses();
    const PackedTexture texture = makeTexture();
    BenchTools::out() << QStringLiteral("Sheet %1 x %1, %2 sprites\n").arg(sheetSide).arg(texture.sprites().size());

    Settings settings;
    const QImage sheet = timed(QStringLiteral("compose"), [&] { return ImageExporter::prepareImage(&settings, texture); });
    settings.setReduceBorderArtifacts(true);
    timed(QStringLiteral("compose with alpha bleeding"), [&] { return ImageExporter::prepareImage(&settings, texture); });
    timed(QStringLiteral("reduce RGBA4444, Floyd-Steinberg"), [&] {
        return reduceImage(sheet, SettingsBase::RGBA4444, Qt::black, SettingsBase::FloydSteinbergAlpha, false);
    });

    QTemporaryDir folder;
    settings.setReduceBorderArtifacts(false);
    timed(QStringLiteral("compose and write PNG"), [&] {
        ImageExporterPng writer;
        writer.setFileName(folder.filePath(QStringLiteral("sheet.png")));
        writer.write(&settings, texture);
        return QImage();
    });
    BenchTools::out() << QStringLiteral("  peak memory: %1 MiB\n").arg(BenchTools::peakMemoryMiB(), 0, 'f', 0);
    return 0;
}

#pragma once

#include "exporters/DataExporter.h"
#include "exporters/DataExporterRegistry.h"
#include "packer/results/PackedTexture.h"
#include "packer/sprites/Sprite.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace fixtures {

// How a sprite image looks: its size, the opaque part (the rest is transparent) and
// how it is processed.
struct SpriteImage
{
    QSize size;
    QRect opaque;
    bool trim = false;
    uint extrude = 0;
};

// A sprite processed by the engine's own pipeline from an image with a transparent
// border around the opaque part.
inline Sprite processedSprite(const QString& name, const SpriteImage& look)
{
    QImage image(look.size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = look.opaque.top(); y <= look.opaque.bottom(); ++y) {
        for (int x = look.opaque.left(); x <= look.opaque.right(); ++x)
            image.setPixel(x, y, qRgba(40 + x, 90 + y, 160, 255));
    }
    Sprite sprite(name, FileData(QStringLiteral("/sprites/") + name));
    sprite.setInputImage(GCachedImage(image));
    Settings settings;
    settings.globalSpriteSettings()->setTrimMode(look.trim ? SpriteSettings::Trim : SpriteSettings::None);
    settings.globalSpriteSettings()->setExtrude(look.extrude);
    sprite.update(&settings);
    return sprite;
}

// A sprite placed by hand where the layout would put it, completed from its processed
// sprite as the packing core does.
inline PackedSprite placedSprite(const QString& name, const SpriteImage& look, QPoint position, bool rotated = false)
{
    const Sprite sprite = processedSprite(name, look);
    PackedSprite packed(name, sprite.serial());
    packed.setPosition(position);
    packed.setRotated(rotated);
    packed.setFromSprite(sprite, DataExporter::Clockwise);
    return packed;
}

// An alias of placed: same place and rotation, its own name.
inline PackedSprite aliasOf(PackedSprite placed, const QString& name, const SpriteImage& look)
{
    const Sprite sprite = processedSprite(name, look);
    PackedSprite alias(name, sprite.serial());
    alias.setPosition(placed.position());
    alias.setRotated(placed.isRotated());
    alias.setFromSprite(sprite, DataExporter::Clockwise);
    placed.addAlias(alias);
    return alias;
}

inline PackedTexture textureOf(QSize size, const QList<PackedSprite>& sprites)
{
    PackedTexture texture;
    texture.setSize(size);
    for (PackedSprite sprite : sprites) {
        sprite.setTextureSize(size);
        for (PackedSprite alias : sprite.aliases())
            alias.setTextureSize(size);
        texture.addSprite(sprite);
    }
    return texture;
}

// The small sheet of the golden files, 64 x 32, laid out by hand:
//   walk.png      10 x 12, extruded by 1 pixel, at (0, 0): frame (1, 1, 10, 12)
//   hero.png      16 x 30 with the opaque part (2, 3, 10, 20), at (14, 0): trimmed to
//                 10 x 20 and stored rotated it covers (14, 0, 20, 10); untrimmed and
//                 rotated (14, 0, 30, 16); untrimmed and upright (14, 0, 16, 30)
//   hero-copy.png the same image as hero.png: an alias of it
//   anim/run.png  8 x 8 at (0, 16)
//   Zed.png       12 x 12 with the opaque part (4, 4, 6, 5), at (46, 0): trimming keeps
//                 the parity of each side, so it is cut to (4, 3, 6, 6)
// Rotation and trimming happen only where the format can describe them, as the
// settings would have it.
inline PackedTexture goldenTexture(bool trim, bool rotate)
{
    const SpriteImage hero{QSize(16, 30), QRect(2, 3, 10, 20), trim};
    PackedSprite heroSprite = placedSprite(QStringLiteral("hero.png"), hero, QPoint(14, 0), rotate);
    aliasOf(heroSprite, QStringLiteral("hero-copy.png"), hero);
    return textureOf(QSize(64, 32),
                     {placedSprite(QStringLiteral("walk.png"), {QSize(10, 12), QRect(0, 0, 10, 12), false, 1}, QPoint(0, 0)),
                      heroSprite,
                      placedSprite(QStringLiteral("anim/run.png"), {QSize(8, 8), QRect(0, 0, 8, 8)}, QPoint(0, 16)),
                      placedSprite(QStringLiteral("Zed.png"), {QSize(12, 12), QRect(4, 4, 6, 5), trim}, QPoint(46, 0))});
}

// A fresh writer of the registered format.
inline std::unique_ptr<DataExporter> writerFor(const QString& format)
{
    std::unique_ptr<DataExporter> writer = DataExporterRegistry::instance().createWriter(format);
    if (!writer)
        qFatal("no exporter %s", qPrintable(format));
    return writer;
}

// Writes texture with settings into fileName; returns the error message, empty on success.
inline QString writeData(DataExporter& writer, const Settings& settings, const PackedTexture& texture,
                         const QString& fileName, const QString& smartUpdateKey = QString())
{
    writer.setFileName(fileName);
    writer.setInput(&settings, texture);
    writer.setSmartUpdateKey(smartUpdateKey);
    try {
        writer.write();
    } catch (const Error& error) {
        return QStringLiteral("%1: %2").arg(error.code).arg(error.message);
    }
    return QString();
}

inline QByteArray fileContent(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QStringList fileLines(const QString& fileName)
{
    return QString::fromUtf8(fileContent(fileName)).split(QLatin1Char('\n'));
}

struct ToolRun
{
    bool found = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs an outside checker; found is false when it is not installed.
inline ToolRun runTool(const QString& program, const QStringList& arguments)
{
    ToolRun run;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return run;
    run.found = true;
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

} // namespace fixtures

#pragma once

// Packed textures for the exporter tests: a small sheet placed by hand, so that its
// data files can be compared with files checked by eye, and a sheet laid out by the
// packing engine from image files.

#include "exporters/DataExporter.h"
#include "exporters/DataExporterRegistry.h"
#include "packer/results/PackedTexture.h"
#include "packer/PackerCore.h"
#include "packer/sprites/Sprite.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace exportfixture {

// The name that shows how strings are kept harmless in generated code.
inline QString hostileName()
{
    return QStringLiteral("x\", os.execute(\"touch pwned\") --.png");
}

// An image of canvasSize, transparent but for an opaque rectangle, processed with
// trimming and the given extrusion.
inline Sprite processedSprite(const QString& name, const QSize& canvasSize, const QRect& opaque, uint extrude = 0)
{
    QImage image(canvasSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(opaque, QColor(40, 120, 200));
    Sprite sprite(name, FileData(QStringLiteral("/sprites/") + name));
    sprite.setInputImage(GCachedImage(image));
    Settings settings;
    settings.setShapePadding(0);
    settings.globalSpriteSettings()->setTrimMode(SpriteSettings::Trim);
    settings.globalSpriteSettings()->setExtrude(extrude);
    sprite.update(&settings);
    return sprite;
}

struct HandPlacedSheet
{
    PackedTexture texture;
    int nextIndex = 1;

    PackedSprite place(const Sprite& sprite, const QPoint& position, bool rotated = false)
    {
        PackedSprite packed(sprite.name(), nextIndex++);
        packed.setPosition(position);
        packed.setRotated(rotated);
        packed.setFromSprite(sprite, 0);
        packed.setTextureSize(texture.size());
        return packed;
    }
};

// A 64x32 sheet: a trimmed sprite with an alias, an extruded sprite in a folder with a
// space in its name, a link state of a button, a name built to break out of string
// literals and a name outside ASCII. With rotation, one untrimmed and one trimmed sprite
// lie turned; without, the same sprites lie upright.
inline PackedTexture handPlacedTexture(bool withRotation)
{
    HandPlacedSheet sheet;
    sheet.texture.setSize(QSize(64, 32));
    const auto add = [&sheet](const Sprite& sprite, const QPoint& position, bool rotated = false) {
        PackedSprite packed = sheet.place(sprite, position, rotated);
        sheet.texture.addSprite(packed);
        return packed;
    };

    PackedSprite hero = sheet.place(processedSprite(QStringLiteral("hero.png"), QSize(12, 16), QRect(1, 2, 8, 10)), QPoint(0, 0));
    hero.addAlias(sheet.place(processedSprite(QStringLiteral("hero-copy.png"), QSize(12, 16), QRect(1, 2, 8, 10)), QPoint(0, 0)));
    sheet.texture.addSprite(hero);
    add(processedSprite(QStringLiteral("icons/save file.png"), QSize(6, 6), QRect(0, 0, 6, 6), 1), QPoint(8, 0));
    add(processedSprite(QStringLiteral("tiles/door.png"), QSize(10, 20), QRect(0, 0, 10, 20)), QPoint(16, 0), withRotation);
    PackedSprite walk = sheet.place(processedSprite(QStringLiteral("walk_01.png"), QSize(16, 12), QRect(1, 2, 13, 9)),
                                    QPoint(0, 12), withRotation);
    walk.addAlias(sheet.place(processedSprite(QStringLiteral("walk_02.png"), QSize(16, 12), QRect(1, 2, 13, 9)),
                              QPoint(0, 12), withRotation));
    sheet.texture.addSprite(walk);
    add(processedSprite(QStringLiteral("button.png"), QSize(8, 8), QRect(0, 0, 8, 8)), QPoint(36, 0));
    add(processedSprite(QStringLiteral("button-hover.png"), QSize(8, 8), QRect(0, 0, 8, 8)), QPoint(44, 0));
    add(processedSprite(hostileName(), QSize(4, 4), QRect(0, 0, 4, 4)), QPoint(52, 0));
    add(processedSprite(QStringLiteral("\u00fcn\u00efc\u00f8d\u00e9.png"), QSize(4, 4), QRect(0, 0, 4, 4)), QPoint(56, 0));
    return sheet.texture;
}

// Settings for writing the hand-placed sheet: texture /out/sheet.png below the sub-path
// img, full sprite names, RGBA8888, linear filters, scale 1.
inline std::unique_ptr<Settings> fixtureSettings()
{
    auto settings = std::make_unique<Settings>();
    settings->setTextureFileName(GFileName(QStringLiteral("/out/sheet.png")));
    settings->setTextureSubPath(QStringLiteral("img"));
    settings->setTrimSpriteNames(false);
    settings->setOutputFormat(SettingsBase::RGBA8888);
    return settings;
}

inline QString fixtureSmartUpdateKey()
{
    return QStringLiteral("$Atlasmith:SmartUpdate:0123456789abcdef0123456789abcdef$");
}

// Writes image files into folder and lets the packing engine lay them out: trimmed
// sprites, two identical images (one becomes an alias) and, with rotation, a fixed
// sheet size that only fits the tall sprite turned.
inline PackedTexture enginePackedTexture(const QString& folder, bool withRotation)
{
    struct Picture
    {
        const char* name;
        QSize canvas;
        QRect opaque;
    };
    const Picture pictures[] = {
        {"anim/run_1.png", QSize(20, 24), QRect(3, 1, 12, 20)},  {"anim/run_2.png", QSize(20, 24), QRect(4, 2, 11, 21)},
        {"pillar.png", QSize(10, 40), QRect(0, 0, 10, 40)},      {"coin.png", QSize(16, 16), QRect(4, 4, 7, 9)},
        {"coin copy.png", QSize(16, 16), QRect(4, 4, 7, 9)},     {"wide.png", QSize(30, 12), QRect(0, 1, 30, 10)},
    };
    for (const Picture& picture : pictures) {
        QImage image(picture.canvas, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(picture.opaque, QColor(200, 80, 40));
        const QString path = QDir(folder).filePath(QLatin1String(picture.name));
        QDir().mkpath(QFileInfo(path).absolutePath());
        image.save(path, "PNG");
    }
    DataExporterRegistry::installAsDataFormatCatalog();
    Settings settings;
    settings.setFileList(GFileNameList(QStringList{folder}));
    settings.setDataFormat(QStringLiteral("json"));
    settings.setAllowRotation(withRotation);
    settings.setBorderPadding(1);
    settings.setShapePadding(1);
    if (withRotation)
        settings.setFixedTextureSize(QSize(64, 32));
    PackerCore core;
    core.setSettings(&settings);
    core.checkFiles(false);
    core.model()->load();
    core.syncSprites();
    core.collectAliases();
    const PackedResult result = core.pack(nullptr, 1);
    return result.textures().value(0);
}

} // namespace exportfixture

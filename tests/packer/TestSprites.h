#pragma once

#include "packer/sprites/Sprite.h"
#include "settings/Settings.h"

#include <QImage>

// A processed sprite of the given image size: an opaque picture processed with
// settings that keep it as it is (no trimming, scale 1, RGBA8888).
inline Sprite makeSprite(const QString& name, int width, int height, uint shapePadding = 0, QRgb colour = 0xff336699)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    Sprite sprite(name, FileData(QStringLiteral("/sprites/") + name));
    sprite.setInputImage(GCachedImage(image));
    Settings settings;
    settings.setShapePadding(shapePadding);
    settings.globalSpriteSettings()->setTrimMode(SpriteSettings::None);
    sprite.update(&settings);
    return sprite;
}

inline QList<Sprite> makeSprites(const QList<QSize>& sizes, uint shapePadding = 0)
{
    QList<Sprite> sprites;
    for (int i = 0; i < sizes.size(); ++i)
        sprites.append(makeSprite(QStringLiteral("s%1").arg(i, 3, 10, QLatin1Char('0')), sizes.at(i).width(), sizes.at(i).height(), shapePadding));
    return sprites;
}

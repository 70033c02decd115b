#pragma once

// Packing results made up by the tests of what the window shows about a sheet.
#include "packer/results/PackedResult.h"
#include "packer/results/PackedSprite.h"

#include <QList>
#include <QSize>

// Textures of the given sizes and as many sprites that did not fit.
inline PackedResult resultWith(const QList<QSize>& textureSizes, int notFitting = 0)
{
    PackedResult result;
    for (const QSize& size : textureSizes) {
        PackedTexture texture;
        texture.setSize(size);
        result.addTexture(texture);
    }
    QList<PackedSprite> loose;
    for (int i = 0; i < notFitting; ++i)
        loose.append(PackedSprite(QStringLiteral("big%1.png").arg(i), i));
    result.setNotPacked(loose);
    return result;
}

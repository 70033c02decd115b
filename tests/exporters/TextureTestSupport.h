/*
 * Makes reproducible noisy sheets for the texture tests and runs external programs on the results.
 * Images from noiseImage become sprites in placedSprite, which textureOf collects into a sheet;
 * noisySheet is the ready-made combination. Tests can ask hasTool first and then read the outcome
 * of runTool.
 */
#pragma once

// Sheets, sprites and outside decoders shared by the texture tests.
#include "packer/results/PackedTexture.h"

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>

namespace TextureTestSupport {

// Noise with every kind of alpha, so that a blended, shifted or turned copy shows.
inline QImage noiseImage(const QSize& size, quint32 seed)
{
    // A fixed seed gives the same pixels on each run, so a failure can be repeated.
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        // Format_ARGB32 stores 32 bits per pixel without premultiplied colour, so every random
        // value is a valid pixel.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = random.generate();
    }
    return image;
}

inline PackedSprite placedSprite(const QString& name, const QImage& image, const QPoint& position)
{
    // Counts on across calls, so sprites from different sheets in one test program never share a
    // serial.
    static int serial = 100000;
    PackedSprite sprite(name, ++serial);
    sprite.setImage(GCachedImage(image), 0);
    sprite.setPosition(position);
    return sprite;
}

inline PackedTexture textureOf(const QSize& size, const QList<PackedSprite>& sprites = {})
{
    PackedTexture texture;
    texture.setSize(size);
    for (const PackedSprite& sprite : sprites)
        texture.addSprite(sprite);
    return texture;
}

// A sheet with two noisy sprites and free area around them.
inline PackedTexture noisySheet(const QSize& size = QSize(64, 48))
{
    // Sprite a covers x 2 to 21 and y 3 to 32, sprite b x 30 to 54 and y 20 to 29. A size below
    // 55x33 would leave part of them outside the sheet.
    return textureOf(size, {placedSprite(QStringLiteral("a"), noiseImage(QSize(20, 30), 1), QPoint(2, 3)),
                            placedSprite(QStringLiteral("b"), noiseImage(QSize(25, 10), 2), QPoint(30, 20))});
}

struct ToolResult
{
    bool ran = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

inline bool hasTool(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

inline ToolResult runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    // False when the program does not start or takes longer than 60 seconds; read exitCode only
    // when this is true. Leaving the function destroys the QProcess, which kills a program that is
    // still running.
    result.ran = process.waitForStarted() && process.waitForFinished(60000);
    result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

} // namespace TextureTestSupport

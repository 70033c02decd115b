#pragma once

#include <QColor>
#include <QGradient>
#include <QTransform>
#include <QVector>

class SwfStream;

// One fill style of a shape: a colour, a gradient or a bitmap.
struct SwfFillStyle
{
    enum Type {
        Solid = 0x00,
        LinearGradient = 0x10,
        RadialGradient = 0x12,
        FocalRadialGradient = 0x13,
        RepeatingBitmap = 0x40,
        ClippedBitmap = 0x41,
        RepeatingHardBitmap = 0x42,
        ClippedHardBitmap = 0x43,
    };

    // Gradient geometry: the gradient square spans -16384..16384 twips before its matrix.
    static constexpr double gradientHalfSize = 16384.0;

    int type = Solid;
    QColor color;
    // Gradient square or bitmap pixels to shape coordinates (twips).
    QTransform matrix;
    QGradientStops stops;
    QGradient::Spread spread = QGradient::PadSpread;
    double focalPoint = 0.0;
    quint16 bitmapId = 0;

    bool isGradient() const;
    bool isBitmap() const;
    bool isClippedBitmap() const;
    bool isSmoothedBitmap() const;

    // Reads one style of a shape of the given DefineShape version (1 to 4); an unknown
    // fill type fails the stream, since the rest of the record cannot be found.
    static SwfFillStyle read(SwfStream& stream, int shapeVersion);
    static QVector<SwfFillStyle> readArray(SwfStream& stream, int shapeVersion);

private:
    void readGradient(SwfStream& stream, int shapeVersion);
};

#pragma once

#include "settings/model/SettingsBase.h"

#include <QRgb>

// The reducer's own pixel-format index (plain int values, as stored with the images).
enum QuantFormat {
    QuantRGB888 = 0,
    QuantRGB565 = 1,
    QuantRGBA4444 = 2,
    QuantRGBA5551 = 3,
    QuantRGBA5555 = 4,
    QuantRGBA8888 = 5,
    QuantBGRA8888 = 6,
    QuantPVRTC2 = 7,
    QuantPVRTC4 = 8,
    QuantPVRTC2_NOALPHA = 9,
    QuantPVRTC4_NOALPHA = 10,
    QuantALPHA = 11,
    QuantALPHA_INTENSITY = 12,
    QuantETC1 = 13
};

int toQuantFormat(SettingsBase::OutputFormat format);

// One 8-bit lookup per channel: the levels a quantisation leaves. Resolve once per
// image, then map pixels with apply().
struct QuantTables
{
    const uchar* red;
    const uchar* green;
    const uchar* blue;
    const uchar* alpha;

    QRgb apply(QRgb pixel) const
    {
        return qRgba(red[qRed(pixel)], green[qGreen(pixel)], blue[qBlue(pixel)], alpha[qAlpha(pixel)]);
    }

    // Throw Error 16 for formats the quantiser does not handle.
    static QuantTables nearest(int quantFormat);
    static QuantTables truncate(int quantFormat);
};

QRgb quantizePixelNearest(QRgb pixel, int quantFormat);
QRgb quantizePixelTruncate(QRgb pixel, int quantFormat);
// Rounds and clamps each channel first; formats 0 to 6 only.
QRgb quantizeFloatPixel(const float pixel[4], int quantFormat);
int clampRound(float value);

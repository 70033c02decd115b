/*
 * Applies and composes linear colour changes per channel in fixed point, where 256 stands for a
 * factor of one. Nested transforms are first folded together with after(), and the result then
 * runs over single colours or whole images through one channel formula.
 */
#include "SwfColorTransform.h"

#include <QtGlobal>

namespace {

// Keeps composed factors in a range where products cannot overflow.
int clampFactor(qint64 value)
{
    // This bound also protects the int product in applyChannel: 255 * 2^20 is about 267 million
    // and fits.
    return int(qBound<qint64>(-(1 << 20), value, 1 << 20));
}

int applyChannel(int value, int multiply, int add)
{
    return qBound(0, value * multiply / 256 + add, 255);
}

} // namespace

bool SwfColorTransform::isIdentity() const
{
    for (int c = 0; c < 4; ++c) {
        if (multiply[c] != 256 || add[c] != 0)
            return false;
    }
    return true;
}

SwfColorTransform SwfColorTransform::after(const SwfColorTransform& inner) const
{
    SwfColorTransform result;
    for (int c = 0; c < 4; ++c) {
        result.multiply[c] = clampFactor(qint64(multiply[c]) * inner.multiply[c] / 256);
        // The outer factor scales the inner offset as well: multiply 128 and add 10 over an inner
        // add of 40 give 40 * 128 / 256 + 10 = 30.
        result.add[c] = clampFactor(qint64(multiply[c]) * inner.add[c] / 256 + add[c]);
    }
    return result;
}

QColor SwfColorTransform::apply(const QColor& color) const
{
    return QColor(applyChannel(color.red(), multiply[0], add[0]),
                  applyChannel(color.green(), multiply[1], add[1]),
                  applyChannel(color.blue(), multiply[2], add[2]),
                  applyChannel(color.alpha(), multiply[3], add[3]));
}

QImage SwfColorTransform::apply(const QImage& image) const
{
    // The formula needs straight channel values, so premultiplied pixels have to be converted
    // before the loop.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            line[x] = qRgba(applyChannel(qRed(pixel), multiply[0], add[0]),
                            applyChannel(qGreen(pixel), multiply[1], add[1]),
                            applyChannel(qBlue(pixel), multiply[2], add[2]),
                            applyChannel(qAlpha(pixel), multiply[3], add[3]));
        }
    }
    return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

/*
 * Reduces 8-bit channels to the levels that a smaller pixel format can hold, by means of 256-entry
 * lookup tables. The tables are built together on the first call of tables() and stay in place
 * until the program ends, so a QuantTables is just four pointers into them and can be copied
 * freely. nearest and truncate check the format index and let reducedTables pick a table for each
 * channel. The pixel functions do this lookup and then call apply, with quantizeFloatPixel
 * rounding its input first.
 */
#include "QuantFormat.h"

#include "settings/core/Error.h"

#include <array>
#include <cmath>

namespace {

using LevelTable = std::array<uchar, 256>;

// The 8-bit value of a code of `bits` bits, by repeating its bits downwards.
int expand(int code, int bits)
{
    // For 5 bits and code 19 the shifts are 3 and -2: 152 | 4 gives 156. A single bit is copied to
    // all eight places, so code 1 gives 255.
    int value = 0;
    for (int shift = 8 - bits; shift > -bits; shift -= bits)
        value |= shift >= 0 ? code << shift : code >> -shift;
    return value & 0xff;
}

LevelTable truncationTable(int bits)
{
    LevelTable table{};
    // Dropping the low bits and expanding again can raise a value: with 5 bits, 200 becomes code
    // 25 and then level 206.
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = uchar(expand(v >> (8 - bits), bits));
    return table;
}

// Closest level; exactly halfway between two levels gives the lower one.
LevelTable nearestTable(int bits)
{
    LevelTable table{};
    for (int v = 0; v < 256; ++v) {
        // 0 is the level of code 0, so the search starts from a real level. Levels rise with the
        // code, and the strict comparison keeps the earlier one on a tie. With 5 bits, 200 gives
        // 198, as 206 is further away.
        int best = 0;
        for (int code = 0; code < (1 << bits); ++code) {
            const int level = expand(code, bits);
            if (std::abs(level - v) < std::abs(best - v))
                best = level;
        }
        table[size_t(v)] = uchar(best);
    }
    return table;
}

LevelTable constantTable(int value)
{
    LevelTable table{};
    table.fill(uchar(value));
    return table;
}

LevelTable identityTable()
{
    LevelTable table{};
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = uchar(v);
    return table;
}

struct Tables
{
    LevelTable identity = identityTable();
    LevelTable opaque = constantTable(255);
    LevelTable nearest1 = nearestTable(1), nearest4 = nearestTable(4), nearest5 = nearestTable(5),
               nearest6 = nearestTable(6);
    LevelTable truncate1 = truncationTable(1), truncate4 = truncationTable(4), truncate5 = truncationTable(5),
               truncate6 = truncationTable(6);
};

const Tables& tables()
{
    // A local static is initialised once even when several threads get here together, and its
    // address stays valid for the pointers handed out.
    static const Tables instance;
    return instance;
}

Error invalidFormat()
{
    return Error(16, QStringLiteral("Invalid pixel format for quant_nn"));
}

// The caller decides between nearest and truncated levels by the tables it passes; the identity
// and opaque tables serve both.
QuantTables reducedTables(int quantFormat, const LevelTable& bits1, const LevelTable& bits4, const LevelTable& bits5,
                          const LevelTable& bits6)
{
    const Tables& t = tables();
    switch (quantFormat) {
    case QuantRGB888:
        return {t.identity.data(), t.identity.data(), t.identity.data(), t.opaque.data()};
    case QuantRGB565:
        return {bits5.data(), bits6.data(), bits5.data(), t.opaque.data()};
    case QuantRGBA4444:
        return {bits4.data(), bits4.data(), bits4.data(), bits4.data()};
    case QuantRGBA5551:
        return {bits5.data(), bits5.data(), bits5.data(), bits1.data()};
    case QuantRGBA5555:
        return {bits5.data(), bits5.data(), bits5.data(), bits5.data()};
    // Formats without reduced channels here keep all four values, alpha included. For nearest this
    // covers the PVRTC and ETC1 indexes too.
    default:
        return {t.identity.data(), t.identity.data(), t.identity.data(), t.identity.data()};
    }
}

} // namespace

int toQuantFormat(SettingsBase::OutputFormat format)
{
    switch (format) {
    case SettingsBase::RGBA8888:
        return QuantRGBA8888;
    case SettingsBase::RGBA4444:
        return QuantRGBA4444;
    case SettingsBase::RGB888:
        return QuantRGB888;
    case SettingsBase::RGB565:
        return QuantRGB565;
    case SettingsBase::RGBA5551:
        return QuantRGBA5551;
    case SettingsBase::RGBA5555:
        return QuantRGBA5555;
    default:
        break;
    }
    // Other output formats keep their own number if it lies from 7 to 13; the rest become
    // QuantBGRA8888.
    const int value = int(format);
    return value >= QuantPVRTC2 && value <= QuantETC1 ? value : QuantBGRA8888;
}

QuantTables QuantTables::nearest(int quantFormat)
{
    // Accepts 0 to 10 and 13, whereas truncate stops at 6.
    if (quantFormat < QuantRGB888 || quantFormat > QuantETC1 || quantFormat == QuantALPHA
        || quantFormat == QuantALPHA_INTENSITY)
        throw invalidFormat();
    const Tables& t = tables();
    return reducedTables(quantFormat, t.nearest1, t.nearest4, t.nearest5, t.nearest6);
}

QuantTables QuantTables::truncate(int quantFormat)
{
    if (quantFormat < QuantRGB888 || quantFormat > QuantBGRA8888)
        throw invalidFormat();
    const Tables& t = tables();
    return reducedTables(quantFormat, t.truncate1, t.truncate4, t.truncate5, t.truncate6);
}

QRgb quantizePixelNearest(QRgb pixel, int quantFormat)
{
    return QuantTables::nearest(quantFormat).apply(pixel);
}

QRgb quantizePixelTruncate(QRgb pixel, int quantFormat)
{
    return QuantTables::truncate(quantFormat).apply(pixel);
}

int clampRound(float value)
{
    // Written as a negation so that NaN, for which every comparison is false, also gives 0.
    if (!(value > 0.0f))
        return 0;
    // Testing the upper limit before the cast keeps huge values and infinity away from int, where
    // the conversion would be undefined. 127.5 gives 128.
    return value >= 255.0f ? 255 : int(value + 0.5f);
}

QRgb quantizeFloatPixel(const float pixel[4], int quantFormat)
{
    // This check is narrower than the one in nearest, which would let 7 to 10 and 13 pass.
    if (quantFormat < QuantRGB888 || quantFormat > QuantBGRA8888)
        throw invalidFormat();
    // The array holds red, green, blue and alpha in this order, on a scale of 0 to 255.
    const QRgb rounded =
        qRgba(clampRound(pixel[0]), clampRound(pixel[1]), clampRound(pixel[2]), clampRound(pixel[3]));
    return QuantTables::nearest(quantFormat).apply(rounded);
}

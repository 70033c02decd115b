/*
 * Rewrites a PNG image held in memory into a smaller layout where its contents allow it: fewer
 * bits per sample, grey instead of RGB, no alpha channel, or a palette. reduceImage tries bit and
 * channel reductions first, then cleans up the palette of an image read with one, or tries to
 * build a palette for the others. Decisions come from scans of the pixels and the background
 * colour, made before the rows are rewritten in place. The related chunk data and the colour type
 * are then brought into line, and the returned mask names the reductions made.
 */
#include "PngImageReducer.h"

#include <algorithm>
#include <cstring>

namespace {

// PNG packs the leftmost pixel into the highest bits. At depth 2, x = 5 starts at bit 10, which is
// byte 1 with a shift of 8 - 2 - 2 = 4.
int paletteIndexAt(png_const_bytep row, png_uint_32 x, int depth)
{
    if (depth == 8)
        return row[x];
    const size_t bit = size_t(x) * size_t(depth);
    const int shift = 8 - depth - int(bit % 8);
    return (row[bit / 8] >> shift) & ((1 << depth) - 1);
}

void setPaletteIndexAt(png_bytep row, png_uint_32 x, int depth, int index)
{
    if (depth == 8) {
        row[x] = png_byte(index);
        return;
    }
    const size_t bit = size_t(x) * size_t(depth);
    const int shift = 8 - depth - int(bit % 8);
    // The index is ORed in, so the row must be zeroed beforehand and each pixel set only once.
    row[bit / 8] = png_byte(row[bit / 8] | (index << shift));
}

// Picks the smallest depth PNG allows for a palette: 3 colours need 2 bits, 5 already need 4, and
// 17 need 8.
int packedDepthFor(size_t colors)
{
    if (colors <= 2)
        return 1;
    if (colors <= 4)
        return 2;
    if (colors <= 16)
        return 4;
    return 8;
}

// A 16-bit sample has an exact 8-bit form when both its bytes are equal: 0x1212 is 0x12 * 257,
// while 0x1234 is no multiple.
bool isMultipleOf257(png_uint_16 value)
{
    return value % 257 == 0;
}

} // namespace

// The palette made from the pixels of an image, kept sorted: translucent entries first (by
// alpha, red, green, blue), then opaque ones (by red, green, blue). Lookups bisect.
class PngImageReducer::PaletteBuilder
{
public:
    static constexpr size_t MaxEntries = 256;

    // Returns the entry's index, or -1 when a new entry would exceed 256. An insertion shifts the
    // entries behind it, so indices returned earlier may be out of date; callers look pixels up
    // again with find() once the palette is complete.
    int insertPaletteEntry(const PaletteEntry& entry)
    {
        const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), entry, less);
        const int index = int(it - m_entries.begin());
        if (it != m_entries.end() && equal(*it, entry))
            return index;
        if (m_entries.size() == MaxEntries)
            return -1;
        m_entries.insert(it, entry);
        if (entry.alpha < 255)
            ++m_translucent;
        return index;
    }

    // The background colour matches an entry of any alpha; a new one is inserted as opaque.
    int insertAnyAlpha(png_byte red, png_byte green, png_byte blue)
    {
        const PaletteEntry opaque = {red, green, blue, 255};
        // The opaque entries form the sorted tail that starts at m_translucent, so they can be
        // bisected. The translucent ones are ordered by alpha first, so a colour of unknown alpha
        // needs the linear scan below.
        const auto it = std::lower_bound(m_entries.begin() + m_translucent, m_entries.end(), opaque, less);
        if (it != m_entries.end() && equal(*it, opaque))
            return int(it - m_entries.begin());
        for (size_t i = 0; i < m_translucent; ++i) {
            const PaletteEntry& e = m_entries[i];
            if (e.red == red && e.green == green && e.blue == blue)
                return int(i);
        }
        return insertPaletteEntry(opaque);
    }

    int find(const PaletteEntry& entry) const
    {
        const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), entry, less);
        return it != m_entries.end() && equal(*it, entry) ? int(it - m_entries.begin()) : -1;
    }

    const std::vector<PaletteEntry>& entries() const { return m_entries; }
    size_t translucentCount() const { return m_translucent; }

private:
    static bool equal(const PaletteEntry& a, const PaletteEntry& b)
    {
        return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
    }

    // Translucent entries lead because tRNS lists alpha values from index 0 and may stop early:
    // with 3 translucent entries out of 200 it needs just 3 bytes. insertPaletteEntry,
    // insertAnyAlpha and find must share this order for bisection to work.
    static bool less(const PaletteEntry& a, const PaletteEntry& b)
    {
        const bool aTranslucent = a.alpha < 255;
        const bool bTranslucent = b.alpha < 255;
        if (aTranslucent != bTranslucent)
            return aTranslucent;
        if (a.alpha != b.alpha)
            return a.alpha < b.alpha;
        if (a.red != b.red)
            return a.red < b.red;
        if (a.green != b.green)
            return a.green < b.green;
        return a.blue < b.blue;
    }

    std::vector<PaletteEntry> m_entries;
    // Number of translucent entries, and therefore the index of the first opaque one.
    size_t m_translucent = 0;
};

PngImageReducer::PngImageReducer(PngOptimizerImage& image, WarningHandler warn)
    : m_image(image)
    , m_warn(std::move(warn))
{
}

void PngImageReducer::warn(const char* message) const
{
    if (m_warn)
        m_warn(message);
}

// The later steps index rows by height and look colours up in the palette, so both must be present
// before anything is reduced.
bool PngImageReducer::criticalInfoComplete() const
{
    return m_image.width > 0 && m_image.height > 0 && m_image.rows.size() == m_image.height
        && m_image.channels() > 0 && (!m_image.isPalette() || !m_image.palette.empty());
}

int PngImageReducer::reduceImage(int mask)
{
    if (!criticalInfoComplete()) {
        warn("Image reduction requires the presence of the critical info");
        return 0;
    }
    // The type before reduceBits selects the later steps. An RGB image that has just become grey
    // still follows RgbToPalette, and a palette image turned into grey is not made into a palette
    // again.
    const int typeAsRead = m_image.colorType;
    int result = reduceBits(mask);
    if (typeAsRead == PNG_COLOR_TYPE_PALETTE && (mask & (PaletteBitDepth | PaletteToGrey | PaletteTrimming)))
        result |= reducePalette(mask);
    const bool greyAsRead = typeAsRead == PNG_COLOR_TYPE_GRAY || typeAsRead == PNG_COLOR_TYPE_GRAY_ALPHA;
    const bool rgbAsRead = typeAsRead == PNG_COLOR_TYPE_RGB || typeAsRead == PNG_COLOR_TYPE_RGB_ALPHA;
    if (((greyAsRead && (mask & GreyToPalette)) || (rgbAsRead && (mask & RgbToPalette))) && !(result & PaletteToGrey))
        result |= reduceToPalette(mask);
    return result;
}

// Narrows the requested mask to what the format, then the background, then the pixels allow.
// Palette images and depths below 8 yield nothing, because the row scan works on whole bytes per
// sample. A tRNS key has no veto here: reduceChunksForBits converts it or drops it.
int PngImageReducer::analyzeBits(int mask) const
{
    if (m_image.bitDepth < 8 || m_image.isPalette())
        return 0;
    int candidates = mask & (SixteenToEightBits | RgbToGrey | DropAlpha);
    if (m_image.bitDepth != 16)
        candidates &= ~SixteenToEightBits;
    if (!m_image.hasColor())
        candidates &= ~RgbToGrey;
    if (!m_image.hasAlpha())
        candidates &= ~DropAlpha;
    // The background colour must have an exact counterpart too; a bKGD of 0x1234 rules out 8 bits
    // even if the pixels would permit it.
    if (m_image.hasBkgd) {
        const png_color_16& b = m_image.bkgd;
        if (!(isMultipleOf257(b.red) && isMultipleOf257(b.green) && isMultipleOf257(b.blue) && isMultipleOf257(b.gray)))
            candidates &= ~SixteenToEightBits;
        if (!(b.red == b.green && b.green == b.blue))
            candidates &= ~RgbToGrey;
    }
    if (candidates)
        analyzeRows(candidates);
    return candidates;
}

// Drops a candidate at the first pixel that breaks it; stops as soon as none is left.
bool PngImageReducer::analyzeRows(int& candidates) const
{
    const int bytesPerSample = m_image.bitDepth / 8;
    const int pixelBytes = m_image.channels() * bytesPerSample;
    const size_t rowBytes = m_image.rowBytes();
    for (png_uint_32 y = 0; y < m_image.height && candidates; ++y) {
        png_const_bytep row = m_image.rows[y];
        if (candidates & SixteenToEightBits) {
            // Compares the two bytes of each 16-bit sample; one unequal pair anywhere means that
            // dropping a byte would lose information.
            for (size_t i = 0; i < rowBytes; i += 2) {
                if (row[i] != row[i + 1]) {
                    candidates &= ~SixteenToEightBits;
                    break;
                }
            }
        }
        if (candidates & RgbToGrey) {
            for (png_uint_32 x = 0; x < m_image.width; ++x) {
                png_const_bytep p = row + size_t(x) * pixelBytes;
                if (std::memcmp(p, p + bytesPerSample, bytesPerSample) != 0
                    || std::memcmp(p, p + 2 * bytesPerSample, bytesPerSample) != 0) {
                    candidates &= ~RgbToGrey;
                    break;
                }
            }
        }
        if (candidates & DropAlpha) {
            const int alphaOffset = pixelBytes - bytesPerSample;
            for (png_uint_32 x = 0; x < m_image.width; ++x) {
                png_const_bytep a = row + size_t(x) * pixelBytes + alphaOffset;
                // Tests the first and last byte of the alpha sample: both halves at 16 bits, the
                // same byte twice at 8 bits.
                if (a[0] != 255 || a[bytesPerSample - 1] != 255) {
                    candidates &= ~DropAlpha;
                    break;
                }
            }
        }
    }
    return candidates != 0;
}

int PngImageReducer::reduceBits(int mask)
{
    const int reductions = analyzeBits(mask);
    if (!reductions)
        return 0;
    // The rows go first, since rewriteRowsForBits derives the old pixel layout from bitDepth and
    // colorType, which are changed just below.
    rewriteRowsForBits(reductions);
    reduceChunksForBits(reductions);
    if (reductions & SixteenToEightBits)
        m_image.bitDepth = 8;
    if (reductions & RgbToGrey)
        m_image.colorType &= ~PNG_COLOR_MASK_COLOR;
    if (reductions & DropAlpha)
        m_image.colorType &= ~PNG_COLOR_MASK_ALPHA;
    return reductions;
}

void PngImageReducer::rewriteRowsForBits(int reductions)
{
    const int oldBytesPerSample = m_image.bitDepth / 8;
    const int oldChannels = m_image.channels();
    const int oldPixelBytes = oldChannels * oldBytesPerSample;

    // Positions of the samples that survive, in order: RGBA losing its colour keeps 0 and 3, RGBA
    // losing its alpha keeps 0, 1 and 2. Grey is taken from the first sample, as the three were
    // found equal.
    std::vector<int> keptSamples;
    const int colorSamples = m_image.hasColor() && !(reductions & RgbToGrey) ? 3 : 1;
    for (int s = 0; s < colorSamples; ++s)
        keptSamples.push_back(s);
    if (m_image.hasAlpha() && !(reductions & DropAlpha))
        keptSamples.push_back(oldChannels - 1);
    const bool highByteOnly = reductions & SixteenToEightBits;
    const int newBytesPerSample = highByteOnly ? 1 : oldBytesPerSample;
    const int newPixelBytes = int(keptSamples.size()) * newBytesPerSample;

    // Eight bytes hold the largest pixel, four samples of two bytes. The copy is needed because
    // output and input overlap in the same row. Pixels never grow, so writing at x * newPixelBytes
    // cannot reach input that is still unread.
    png_byte pixel[8];
    for (png_bytep row : m_image.rows) {
        for (png_uint_32 x = 0; x < m_image.width; ++x) {
            std::memcpy(pixel, row + size_t(x) * oldPixelBytes, oldPixelBytes);
            png_bytep out = row + size_t(x) * newPixelBytes;
            for (int s : keptSamples) {
                // When the depth shrinks, one byte is copied from each sample; analyzeRows has
                // shown that its partner is equal.
                std::memcpy(out, pixel + s * oldBytesPerSample, newBytesPerSample);
                out += newBytesPerSample;
            }
        }
    }
}

void PngImageReducer::reduceChunksForBits(int reductions)
{
    PngOptimizerImage& im = m_image;
    if (reductions & SixteenToEightBits) {
        // analyzeBits accepted the background only as multiples of 257, so masking is exact:
        // 0x8080 becomes 0x80.
        im.bkgd.red &= 0xFF;
        im.bkgd.green &= 0xFF;
        im.bkgd.blue &= 0xFF;
        im.bkgd.gray &= 0xFF;
        // A sample cannot have more significant bits than the new depth of 8.
        for (png_byte* v : {&im.sbit.red, &im.sbit.green, &im.sbit.blue, &im.sbit.gray, &im.sbit.alpha})
            *v = std::min<png_byte>(*v, 8);
        if (im.hasTrns && !im.isPalette()) {
            const png_color_16& t = im.trnsColor;
            if (isMultipleOf257(t.red) && isMultipleOf257(t.green) && isMultipleOf257(t.blue) && isMultipleOf257(t.gray)) {
                im.trnsColor.red &= 0xFF;
                im.trnsColor.green &= 0xFF;
                im.trnsColor.blue &= 0xFF;
                im.trnsColor.gray &= 0xFF;
            } else {
                im.hasTrns = false;   // no pixel can match a key that has no 8-bit form
            }
        }
    }
    if (reductions & RgbToGrey) {
        im.bkgd.gray = im.bkgd.red;
        // The grey channel stands for all three colours, so it keeps the largest number of
        // significant bits among them.
        im.sbit.gray = std::max({im.sbit.red, im.sbit.green, im.sbit.blue});
        if (im.hasTrns) {
            const png_color_16& t = im.trnsColor;
            if (t.red == t.green && t.green == t.blue)
                im.trnsColor.gray = t.red;
            else
                im.hasTrns = false;   // every pixel is grey, so none matched this key
        }
        // A suggested palette has no meaning in a grey image.
        im.palette.clear();
        im.hist.clear();
    }
}

std::vector<bool> PngImageReducer::usedPaletteIndices() const
{
    // Sized for any 8-bit index, since pixels may refer to entries beyond the end of the palette.
    std::vector<bool> used(256, false);
    for (png_const_bytep row : m_image.rows) {
        for (png_uint_32 x = 0; x < m_image.width; ++x)
            used[paletteIndexAt(row, x, m_image.bitDepth)] = true;
    }
    // The background's entry counts as used, otherwise trimming could remove it.
    if (m_image.hasBkgd)
        used[m_image.bkgd.index] = true;
    return used;
}

// Works on the indices in use: it repairs short palettes, trims PLTE and tRNS at the end, and then
// tries lower depth before grey. Entries are never renumbered, so unused ones below the last used
// index remain.
int PngImageReducer::reducePalette(int mask)
{
    PngOptimizerImage& im = m_image;
    const std::vector<bool> used = usedPaletteIndices();
    // Grey conversion swaps each index byte for a grey byte, which works only while a pixel fills
    // a whole byte.
    bool greyTest = (mask & PaletteToGrey) && im.bitDepth == 8;
    int lastUsed = -1;
    int lastTranslucent = -1;
    // tRNS may be shorter than the palette; entries it does not reach are opaque.
    const auto alphaOf = [&im](int i) { return im.hasTrns && size_t(i) < im.trnsAlpha.size() ? im.trnsAlpha[i] : 255; };
    const auto isGrey = [&im](int i) {
        if (size_t(i) >= im.palette.size())
            return true;   // an entry the palette lacks reads as black
        const png_color& c = im.palette[i];
        return c.red == c.green && c.green == c.blue;
    };
    for (int i = 0; i < 256; ++i) {
        if (!used[i])
            continue;
        lastUsed = i;
        if (alphaOf(i) < 255)
            lastTranslucent = i;
        if (greyTest && !isGrey(i))
            greyTest = false;
    }

    // Missing entries are filled in as black, matching isGrey above. This must happen before the
    // lookups below, which index the palette with used entries.
    if (size_t(lastUsed) >= im.palette.size()) {
        warn("Too few colors in palette");
        im.palette.resize(lastUsed + 1, png_color{0, 0, 0});
    }
    if (im.hasTrns && im.trnsAlpha.size() > im.palette.size()) {
        warn("Too many alpha values in tRNS");
        im.trnsAlpha.resize(im.palette.size());
    }

    int greyKey = -1;
    if (greyTest && lastTranslucent >= 0) {
        const int g = im.palette[lastTranslucent].red;
        const int a = alphaOf(lastTranslucent);
        // A grey image can mark one fully transparent grey and nothing else.
        greyTest = a == 0;
        for (int i = 0; i < 256 && greyTest; ++i) {
            if (!used[i])
                continue;
            const int grey = im.palette[i].red;
            // Translucent entries must all share the key's grey, and no entry of that grey may
            // have another alpha. A transparent 10 next to an opaque 10 fails, because the key
            // would hide both.
            if ((alphaOf(i) < 255 && grey != g) || (grey == g && alphaOf(i) != a))
                greyTest = false;
        }
        greyKey = g;
    }

    int result = 0;
    // A tRNS without any translucent used entry has no effect, so it goes whatever the mask says
    // and is reported as trimming.
    if (im.hasTrns && lastTranslucent < 0) {
        im.hasTrns = false;
        im.trnsAlpha.clear();
        result |= PaletteTrimming;
    }
    if (mask & PaletteTrimming) {
        // With used indices 0 and 5 the palette shrinks to 6 entries, and the histogram, which has
        // one value per entry, shrinks with it.
        if (im.palette.size() != size_t(lastUsed + 1)) {
            im.palette.resize(lastUsed + 1);
            if (!im.hist.empty())
                im.hist.resize(lastUsed + 1);
            result |= PaletteTrimming;
        }
        // Alpha values after the last translucent entry may be left out, as they default to
        // opaque.
        if (im.hasTrns && im.trnsAlpha.size() != size_t(lastTranslucent + 1)) {
            im.trnsAlpha.resize(lastTranslucent + 1);
            result |= PaletteTrimming;
        }
    }
    if (mask & PaletteBitDepth)
        result |= reducePaletteBitDepth(mask);
    // Packing ran first; if it lowered the depth, the rows now hold packed indices and the grey
    // conversion is skipped.
    if (im.bitDepth == 8 && greyTest) {
        convertPaletteToGrey(greyKey);
        result |= PaletteToGrey;
    }
    return result;
}

// Needs 8-bit indices and a palette whose used entries are all grey, so that red stands for the
// whole colour. greyKey is -1 when nothing is translucent, but reducePalette has cleared hasTrns
// by then and the value is not used.
void PngImageReducer::convertPaletteToGrey(int greyKey)
{
    PngOptimizerImage& im = m_image;
    for (png_bytep row : im.rows) {
        for (png_uint_32 x = 0; x < im.width; ++x)
            row[x] = im.palette[row[x]].red;
    }
    if (im.hasBkgd)
        im.bkgd.gray = im.palette[im.bkgd.index].red;
    im.hist.clear();
    im.sbit.gray = std::max({im.sbit.red, im.sbit.green, im.sbit.blue});
    if (im.hasTrns) {
        im.trnsColor = png_color_16{};
        im.trnsColor.gray = png_uint_16(greyKey);
        im.trnsAlpha.clear();
    }
    im.colorType = PNG_COLOR_TYPE_GRAY;
    // Cleared last, because the rows and the background are translated through it above.
    im.palette.clear();
}

int PngImageReducer::reducePaletteBitDepth(int mask)
{
    PngOptimizerImage& im = m_image;
    if (!(mask & PaletteBitDepth) || !im.isPalette() || im.palette.size() > 16)
        return 0;
    // The depth follows the palette's size, not the colours in use, so trimming beforehand can
    // make a lower depth possible: 20 entries are refused, 16 fit in 4 bits.
    const int newDepth = packedDepthFor(im.palette.size());
    if (newDepth >= im.bitDepth)
        return 0;
    // Each row is packed in a separate buffer that is zeroed first, as setPaletteIndexAt requires,
    // and then copied over the start of the old row.
    std::vector<png_byte> packed(im.rowBytesFor(newDepth));
    for (png_bytep row : im.rows) {
        std::fill(packed.begin(), packed.end(), png_byte(0));
        for (png_uint_32 x = 0; x < im.width; ++x)
            setPaletteIndexAt(packed.data(), x, newDepth, paletteIndexAt(row, x, im.bitDepth));
        std::memcpy(row, packed.data(), packed.size());
    }
    im.bitDepth = newDepth;
    return PaletteBitDepth;
}

// Gives one alpha byte per pixel, from the alpha channel, the tRNS key, or 255 when there is
// neither. It reads samples as single bytes, so the image must have a depth of 8.
void PngImageReducer::alphaRow(png_const_bytep row, std::vector<png_byte>& alpha) const
{
    const int channels = m_image.channels();
    alpha.resize(m_image.width);
    if (m_image.hasAlpha()) {
        for (png_uint_32 x = 0; x < m_image.width; ++x)
            alpha[x] = row[size_t(x) * channels + channels - 1];
        return;
    }
    if (!m_image.hasTrns) {
        std::fill(alpha.begin(), alpha.end(), png_byte(255));
        return;
    }
    const png_color_16& key = m_image.trnsColor;
    for (png_uint_32 x = 0; x < m_image.width; ++x) {
        png_const_bytep p = row + size_t(x) * channels;
        // With a colour key, a pixel is transparent only if all three samples match.
        const bool matches = m_image.hasColor()
            ? p[0] == (key.red & 0xFF) && p[1] == (key.green & 0xFF) && p[2] == (key.blue & 0xFF)
            : p[0] == (key.gray & 0xFF);
        alpha[x] = matches ? 0 : 255;
    }
}

// Gathers the distinct colours, checks that a palette pays off, and only then touches the image,
// so each return of 0 leaves it unchanged. It reports RgbToPalette or GreyToPalette by the type
// the image has on entry here, after any bit reductions.
int PngImageReducer::reduceToPalette(int mask)
{
    PngOptimizerImage& im = m_image;
    if (im.bitDepth != 8 || im.isPalette())
        return 0;
    const int channels = im.channels();
    const bool colour = im.hasColor();
    const auto entryAt = [colour](png_const_bytep p, png_byte alpha) {
        return colour ? PaletteEntry{p[0], p[1], p[2], alpha} : PaletteEntry{p[0], p[0], p[0], alpha};
    };

    PaletteBuilder builder;
    std::vector<png_byte> alpha;
    for (png_const_bytep row : im.rows) {
        alphaRow(row, alpha);
        PaletteEntry previous = {0, 0, 0, 0};
        // Runs of equal pixels skip the search. The flag is needed because {0, 0, 0, 0} is itself
        // a possible first pixel.
        bool havePrevious = false;
        for (png_uint_32 x = 0; x < im.width; ++x) {
            const PaletteEntry entry = entryAt(row + size_t(x) * channels, alpha[x]);
            if (havePrevious && std::memcmp(&entry, &previous, sizeof entry) == 0)
                continue;
            if (builder.insertPaletteEntry(entry) < 0)
                return 0;   // more than 256 colours
            previous = entry;
            havePrevious = true;
        }
    }
    // The background is added after the pixels, so no later insertion can shift its index. With
    // 256 entries already present and no match, the conversion is given up.
    int backgroundIndex = -1;
    if (im.hasBkgd) {
        const png_color_16& b = im.bkgd;
        backgroundIndex = colour ? builder.insertAnyAlpha(png_byte(b.red), png_byte(b.green), png_byte(b.blue))
                                 : builder.insertAnyAlpha(png_byte(b.gray), png_byte(b.gray), png_byte(b.gray));
        if (backgroundIndex < 0)
            return 0;
    }

    const size_t paletteSize = builder.entries().size();
    const size_t translucent = builder.translucentCount();
    // 256 opaque colours in RGB cost 768 * 8 / (24 - 8) = 384 pixels' worth of savings. A 16x16
    // image stays as it is (384 / 16 / 16 = 1), while a 20x20 one is converted (384 / 20 / 20 =
    // 0).
    const size_t sourceBits = size_t(channels) * 8;
    const size_t targetBits = size_t(packedDepthFor(paletteSize));
    // Equal sizes save nothing and would make the division below divide by zero; single-channel
    // grey with more than 16 entries ends here.
    if (sourceBits == targetBits)
        return 0;
    // Pay for PLTE and tRNS only when the smaller pixels save more bits than they add.
    if (((3 * paletteSize + translucent) * 8 / (sourceBits - targetBits) / im.width) / im.height != 0)
        return 0;

    // The alpha values are read before the row is overwritten. Index x then lands at or before the
    // pixel it came from, so unread pixels stay intact. Colour type and tRNS must still hold their
    // old values here, since alphaRow depends on them.
    for (png_bytep row : im.rows) {
        alphaRow(row, alpha);
        for (png_uint_32 x = 0; x < im.width; ++x)
            row[x] = png_byte(builder.find(entryAt(row + size_t(x) * channels, alpha[x])));
    }

    im.palette.clear();
    im.trnsAlpha.clear();
    // Translucent entries come first in the builder, so position i in trnsAlpha belongs to palette
    // entry i.
    for (const PaletteEntry& e : builder.entries()) {
        im.palette.push_back(png_color{e.red, e.green, e.blue});
        if (e.alpha < 255)
            im.trnsAlpha.push_back(e.alpha);
    }
    im.hasTrns = translucent > 0;
    im.trnsColor = png_color_16{};
    if (im.hasBkgd)
        im.bkgd.index = png_byte(backgroundIndex);
    // A palette holds RGB colours, so the grey channel's significant bits are copied to all three.
    if (!colour)
        im.sbit.red = im.sbit.green = im.sbit.blue = im.sbit.gray;
    im.hist.clear();
    im.colorType = PNG_COLOR_TYPE_PALETTE;

    int result = colour ? RgbToPalette : GreyToPalette;
    // Must come after colorType and the palette are set, because packing checks both.
    if (mask & PaletteBitDepth)
        result |= reducePaletteBitDepth(mask);
    return result;
}

#pragma once

#include <QtGlobal>

namespace UniversalImageLoader {

// ETC1 block codec and the PKM header.
//
// A block is 8 bytes, stored as two big-endian 32-bit words (high word first). Pixel k of a
// block (k = y + 4x, column by column) takes bit k of the low word as the low bit and bit
// k + 16 as the high bit of its modifier index. Pixel buffers hold either three bytes
// R, G, B per pixel (pixelSize 3) or a little-endian RGB 565 value (pixelSize 2).
namespace Etc1 {

constexpr int BlockBytes = 8;
constexpr int PkmHeaderBytes = 16;

// Bytes of ETC1 data for an image; sides are rounded up to whole 4 x 4 blocks.
quint64 encodedSize(quint32 width, quint32 height);

// Encodes the image block row by block row; blocks are encoded in parallel.
// Returns 0, or -1 (writing nothing) when pixelSize is not 2 or 3.
int encodeImage(const quint8* in, quint32 width, quint32 height, int pixelSize, int stride, quint8* out);
// Decodes encodedSize(width, height) bytes; only pixels inside the image are written.
// Returns 0, or -1 when pixelSize is not 2 or 3.
int decodeImage(const quint8* in, quint8* out, quint32 width, quint32 height, int pixelSize, int stride);

// pixels: 16 RGB triplets in row order (pixel x + 4y); bit x + 4y of mask marks the pixels
// that lie inside the image, the others are ignored.
void encodeBlock(const quint8* pixels, quint32 mask, quint8* out);
// 16 RGB triplets in row order.
void decodeBlock(const quint8* in, quint8* pixels);

void writePkmHeader(quint8* out, quint32 width, quint32 height);
bool isValidPkmHeader(const quint8* header);
quint32 pkmWidth(const quint8* header);
quint32 pkmHeight(const quint8* header);

} // namespace Etc1

} // namespace UniversalImageLoader

/*
 * Sizes the pixel buffer, keeping the dimensions and the number of stored pixels in step. Both
 * allocators empty the image first, so a refused size leaves no old pixels behind.
 */
#include "Image.h"

namespace UniversalImageLoader {

bool Image::isAcceptableSize(quint64 width, quint64 height, quint64 depth)
{
    if (width == 0 || height == 0 || depth == 0)
        return false;
    // Each factor is checked on its own first so that the product cannot overflow.
    if (width > MaxPixels || height > MaxPixels || depth > MaxPixels)
        return false;
    // 8192 x 8192 is exactly the limit and passes. Depth is multiplied in only once width x height
    // is within it, so that product fits too.
    return width * height <= MaxPixels && width * height * depth <= MaxPixels;
}

Image::Image(uint width, uint height, uint depth)
{
    allocate(width, height, depth);
}

Image::~Image() = default;

bool Image::allocate(uint width, uint height, uint depth)
{
    m_pixels.clear();
    m_width = m_height = m_depth = 0;
    if (!isAcceptableSize(width, height, depth))
        return false;
    // Widened first, as the product is otherwise computed in 32 bits.
    m_pixels.assign(quint64(width) * height * depth, Color32());
    m_width = width;
    m_height = height;
    m_depth = depth;
    return true;
}

bool Image::allocateComposed(uint width, uint height)
{
    m_pixels.clear();
    m_width = m_height = m_depth = 0;
    if (width == 0 || height == 0)
        return false;
    m_pixels.assign(quint64(width) * height, Color32());
    m_width = width;
    m_height = height;
    m_depth = 1;
    return true;
}

} // namespace UniversalImageLoader

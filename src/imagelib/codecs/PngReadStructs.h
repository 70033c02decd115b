#pragma once

#include <png.h>

// Owns a libpng read struct and its info struct; either may be null when memory ran out.
// The error and warning handlers receive errorPointer through png_get_error_ptr.
class PngReadStructs
{
public:
    PngReadStructs(png_voidp errorPointer, png_error_ptr onError, png_error_ptr onWarning)
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, errorPointer, onError, onWarning);
        info = png ? png_create_info_struct(png) : nullptr;
    }
    ~PngReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    PngReadStructs(const PngReadStructs&) = delete;
    PngReadStructs& operator=(const PngReadStructs&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
};

#pragma once

#include <QtGlobal>

// PNG's adaptive row filtering for 8-bit RGBA rows: per row the filter whose output has
// the fewest non-zero bytes, weighed with their magnitudes (the bytes read as signed
// values), the earlier filter on a tie. Where libpng's choice by the smallest sum of
// magnitudes alone differs, this one deflates smaller, by a few percent on some sheets.
class PngRowFilter
{
public:
    enum Type { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

    // Writes the filter byte and the filtered row (rowLength bytes) to out; above is the
    // row above, all zeros for the image's first row.
    static void filterRow(const uchar* row, const uchar* above, int rowLength, uchar* out);
    // Undoes filter type on a row of rowLength bytes in place, for rows of any colour
    // type and 8-bit samples (bytesPerPixel 1 to 4); above is the unfiltered row above,
    // null for the image's first row. False for a type the format does not have.
    static bool unfilterRow(int type, uchar* row, const uchar* above, int rowLength, int bytesPerPixel);

private:
    static quint64 costOf(Type type, const uchar* row, const uchar* above, int rowLength);
    static void apply(Type type, const uchar* row, const uchar* above, int rowLength, uchar* out);
};

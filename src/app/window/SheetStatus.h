#pragma once

#include "settings/model/SettingsBase.h"

#include <QString>

class PackedResult;

// The texts the main window's status bar shows about the sheet and the running job.
class SheetStatus
{
public:
    // Bits one texture pixel takes in the given pixel format; 0 for a value that is no
    // pixel format.
    static int bitsPerPixel(SettingsBase::OutputFormat format);

    // "Empty texture", or "Size: 512x256 (512kB)" with one size per texture, preceded by
    // "3 not fitting sprites, " when sprites did not fit, and by "Unknown pixel format, "
    // for bitsPerPixel 0 (the sizes then count 32 bits).
    static QString summary(const PackedResult& result, int bitsPerPixel);
    static qint64 textureKilobytes(int width, int height, int bitsPerPixel);

    // A warning's first line: the status bar has room for one.
    static QString firstLine(const QString& warning);

    static bool isLowMemoryNotice(const QString& shownText);
    // The low-memory notice, keeping what the status bar showed before.
    static QString lowMemoryNotice(const QString& shownText);
};

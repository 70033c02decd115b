#pragma once

#include "GSettings.h"

// The preference type the application's own code uses; it shares GSettings' store. The
// typed accessors read and write the store at once, with the program's defaults.
class GlobalSettings : public GSettings
{
public:
    GlobalSettings() = default;

    bool readEnableOpenGL() const;
    void setEnableOpenGL(bool enabled);

    // Exactly as stored: not trimmed, not made absolute, not checked.
    QString customExporterPath() const;
    void setCustomExporterPath(const QString& path);

    bool publishAutoClose() const;
    void setPublishAutoClose(bool autoClose);

    // The two colours of the preview's checkerboard as 0xAARRGGBB, opaque white and light
    // grey unless changed; stored in a signed 32-bit integer.
    quint32 gridColor1() const;
    quint32 gridColor2() const;
    void setGridColor1(quint32 argb);
    void setGridColor2(quint32 argb);

    static constexpr quint32 defaultGridColor1 = 0xFFFFFFFF;
    static constexpr quint32 defaultGridColor2 = 0xFFC4C4C4;

private:
    quint32 gridColor(const char* key, quint32 defaultArgb) const;
    void setGridColor(const char* key, quint32 argb);
};

/*
 * Ties the program's typed preferences to fixed text keys in the settings store. The accessors go
 * straight to QSettings and keep no copy here, so a read sees the last value set. The two grid
 * colours share a pair of helpers that convert between unsigned ARGB and the signed form in the
 * store.
 */
#include "GlobalSettings.h"

namespace {

// Saved preferences are found by these texts: after a change of one, the old entry is no longer
// read and the default applies.
const char* const enableOpenGLKey = "enableOpenGL";
const char* const customExporterPathKey = "customExporterPath";
const char* const publishAutoCloseKey = "publishAutoClose";
const char* const gridColor1Key = "gridColor1";
const char* const gridColor2Key = "gridColor2";

} // namespace

bool GlobalSettings::readEnableOpenGL() const
{
    return value(QLatin1String(enableOpenGLKey), false).toBool();
}

void GlobalSettings::setEnableOpenGL(bool enabled)
{
    setValue(QLatin1String(enableOpenGLKey), enabled);
}

QString GlobalSettings::customExporterPath() const
{
    return value(QLatin1String(customExporterPathKey)).toString();
}

void GlobalSettings::setCustomExporterPath(const QString& path)
{
    setValue(QLatin1String(customExporterPathKey), path);
}

bool GlobalSettings::publishAutoClose() const
{
    return value(QLatin1String(publishAutoCloseKey), false).toBool();
}

void GlobalSettings::setPublishAutoClose(bool autoClose)
{
    setValue(QLatin1String(publishAutoCloseKey), autoClose);
}

quint32 GlobalSettings::gridColor1() const
{
    return gridColor(gridColor1Key, defaultGridColor1);
}

quint32 GlobalSettings::gridColor2() const
{
    return gridColor(gridColor2Key, defaultGridColor2);
}

void GlobalSettings::setGridColor1(quint32 argb)
{
    setGridColor(gridColor1Key, argb);
}

void GlobalSettings::setGridColor2(quint32 argb)
{
    setGridColor(gridColor2Key, argb);
}

quint32 GlobalSettings::gridColor(const char* key, quint32 defaultArgb) const
{
    // Stored signed, and read back from the text store as "-1" for opaque white: only the
    // conversion through a wider signed number keeps every value.
    bool ok = false;
    const qlonglong stored = value(QLatin1String(key), defaultArgb).toLongLong(&ok);
    // The cast wraps modulo 2^32, so -1 becomes 0xFFFFFFFF and -3881788 becomes 0xFFC4C4C4. A
    // stored text that is not a number gives the default.
    return ok ? quint32(stored) : defaultArgb;
}

void GlobalSettings::setGridColor(const char* key, quint32 argb)
{
    setValue(QLatin1String(key), qint32(argb));
}

/*
 * Ties each texture format to its file extension and its writer. The extension drives the dialog
 * filter and the renaming of output files, while createTextureWriter() picks the ImageExporter
 * subclass. A new format needs an entry in both switches, and in the pattern list if its extension
 * is new.
 */
#include "TextureFormats.h"

#include "ImageExporterPng.h"
#include "ImageExporterPvr.h"
#include "ImageExporterUniversal.h"

#include <QRegularExpression>
#include <QVector>

namespace {

// Every texture extension as a pattern anchored at the end of a name. The dots inside
// "pvr.ccz" and "pvr.gz" stay wildcards, as older project files rely on.
const QVector<QRegularExpression>& textureExtensionPatterns()
{
    // Compiled once, on the first call, and shared afterwards; C++ makes this initialisation
    // happen once even when threads race to it.
    static const QVector<QRegularExpression> patterns = [] {
        const char* const extensions[] = {"pvr.ccz", "pvr.gz", "pvr", "png", "jpg", "bmp", "tga", "tiff", "pkm", "ppm"};
        QVector<QRegularExpression> list;
        for (const char* extension : extensions)
            list.append(QRegularExpression(QStringLiteral("\\.%1$").arg(QLatin1String(extension)),
                                           QRegularExpression::CaseInsensitiveOption));
        return list;
    }();
    return patterns;
}

} // namespace

QString textureFormatExtension(SettingsBase::TextureFormat format)
{
    switch (format) {
    case SettingsBase::png:
        return QStringLiteral("png");
    case SettingsBase::pvr2:
        return QStringLiteral("pvr");
    case SettingsBase::pvr2gz:
        return QStringLiteral("pvr.gz");
    case SettingsBase::pvr2ccz:
        return QStringLiteral("pvr.ccz");
    case SettingsBase::jpg:
        return QStringLiteral("jpg");
    case SettingsBase::bmp:
        return QStringLiteral("bmp");
    case SettingsBase::tga:
        return QStringLiteral("tga");
    case SettingsBase::tiff:
        return QStringLiteral("tiff");
    case SettingsBase::pkm:
        return QStringLiteral("pkm");
    case SettingsBase::ppm_ascii:
    case SettingsBase::ppm_binary:
        return QStringLiteral("ppm");
    }
    // Reached only by a value outside the cases above. Without a default label, compilers can warn
    // about an enumerator that has no case.
    return QString();
}

QString textureFormatFilter(SettingsBase::TextureFormat format)
{
    return QStringLiteral("Image format (*.%1)").arg(textureFormatExtension(format));
}

QString replaceTextureExtension(const QString& fileName, SettingsBase::TextureFormat format)
{
    // Keeps "no file name" distinct; otherwise an empty name would turn into a bare ".png".
    if (fileName.isEmpty())
        return QString();
    QString name = fileName;
    // The patterns run one after another on the shortened name, so "a.png.pvr" loses .pvr, then
    // .png, and becomes "a". An ending that is not listed stays: "sheet.v2" becomes
    // "sheet.v2.png".
    for (const QRegularExpression& pattern : textureExtensionPatterns())
        name.remove(pattern);
    return name + QLatin1Char('.') + textureFormatExtension(format);
}

// The PNG writer uses this to refuse such formats, the PVR writer to demand suitable dimensions.
bool isPvrtcFormat(SettingsBase::OutputFormat format)
{
    switch (format) {
    case SettingsBase::PVRTC2:
    case SettingsBase::PVRTC4:
    case SettingsBase::PVRTC2_NOALPHA:
    case SettingsBase::PVRTC4_NOALPHA:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<ImageExporter> createTextureWriter(SettingsBase::TextureFormat format, uint pngOptimizationLevel)
{
    switch (format) {
    case SettingsBase::png:
        // Level 0 uses the band encoder, which can avoid holding the whole sheet; other levels
        // need the library's optimiser and a complete image.
        if (pngOptimizationLevel != 0)
            return std::make_unique<ImageExporterUniversal>();
        return std::make_unique<ImageExporterPng>();
    case SettingsBase::jpg:
    case SettingsBase::bmp:
    case SettingsBase::tiff:
        return std::make_unique<ImageExporterPng>();
    // One writer serves the three containers, since the file name's ending decides between them.
    // The caller must therefore set a name that ends to match the format.
    case SettingsBase::pvr2:
    case SettingsBase::pvr2gz:
    case SettingsBase::pvr2ccz:
        return std::make_unique<ImageExporterPvr>();
    case SettingsBase::tga:
    case SettingsBase::pkm:
    case SettingsBase::ppm_ascii:
    case SettingsBase::ppm_binary:
        return std::make_unique<ImageExporterUniversal>();
    }
    // Callers have to test for null before they set a file name or write.
    return nullptr;
}

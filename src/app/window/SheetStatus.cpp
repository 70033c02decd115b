/*
 * Builds status bar strings from a packing result or a warning without touching any widget or
 * keeping state. A caller turns the output format into bits per pixel first and passes that number
 * to summary, which uses textureKilobytes for each texture.
 */
#include "SheetStatus.h"

#include "packer/results/PackedResult.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

QString tr(const char* text)
{
    // A free function has no class context of its own, so the texts are looked up under
    // MainWindow's; their translations must be filed there.
    return QCoreApplication::translate("MainWindow", text);
}

const char* const LowMemoryPrefix = "Low memory";

} // namespace

int SheetStatus::bitsPerPixel(SettingsBase::OutputFormat format)
{
    switch (format) {
    case SettingsBase::RGBA8888:
    case SettingsBase::BGRA8888:
        return 32;
    case SettingsBase::RGB888:
    case SettingsBase::RGBA5555:
        return 24;
    case SettingsBase::RGBA4444:
    case SettingsBase::RGB565:
    case SettingsBase::RGBA5551:
    case SettingsBase::ALPHA_INTENSITY:
        return 16;
    case SettingsBase::ALPHA:
    case SettingsBase::ETC1:
        return 8;
    case SettingsBase::PVRTC4:
    case SettingsBase::PVRTC4_NOALPHA:
        return 4;
    case SettingsBase::PVRTC2:
    case SettingsBase::PVRTC2_NOALPHA:
        return 2;
    }
    return 0;
}

qint64 SheetStatus::textureKilobytes(int width, int height, int bitsPerPixel)
{
    // Widening the first factor makes the whole product 64-bit: 16384 x 16384 at 32 bits is 2^33,
    // too large for an int. Division comes last and truncates, so 512x256 at 32 bits gives 512,
    // while 16x16 at 4 bits gives 0.
    return qint64(width) * height * bitsPerPixel / 8 / 1024;
}

QString SheetStatus::summary(const PackedResult& result, int bitsPerPixel)
{
    if (result.hasNoTextures())
        return tr("Empty texture");
    // A pixel format without a size is said here, in the status line, and counted as
    // 32 bits: a status update must not stop the user with a message box.
    const bool knownFormat = bitsPerPixel > 0;
    const int bits = knownFormat ? bitsPerPixel : 32;
    QString text = tr("Size:");
    const QList<PackedTexture> textures = result.textures();
    for (const PackedTexture& texture : textures) {
        const QSize size = texture.size();
        text += QStringLiteral(" %1x%2 (%3kB)")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(textureKilobytes(size.width(), size.height(), bits));
    }
    // Both notes are prepended, so the one added last reads first: "Unknown pixel format, 3 not
    // fitting sprites, Size: ...".
    const int notFitting = result.notPacked().size();
    if (notFitting > 0)
        text.prepend(tr("%1 not fitting sprites, ").arg(notFitting));
    if (!knownFormat)
        text.prepend(tr("Unknown pixel format, "));
    return text;
}

QString SheetStatus::firstLine(const QString& warning)
{
    // The match runs from the first line break to the end, so "a\nb\nc" becomes "a"; text without
    // a break stays whole.
    static const QRegularExpression restOfText(QStringLiteral("\n.*"),
                                               QRegularExpression::DotMatchesEverythingOption);
    return QString(warning).remove(restOfText);
}

bool SheetStatus::isLowMemoryNotice(const QString& shownText)
{
    return shownText.startsWith(QLatin1String(LowMemoryPrefix));
}

QString SheetStatus::lowMemoryNotice(const QString& shownText)
{
    return tr("Low memory. Things might be a bit slow now... sorry - %1").arg(shownText);
}

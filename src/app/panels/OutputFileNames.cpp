/*
 * Works out output file names and judges the values typed into the dock's fields, without any
 * state of its own: the results follow from the arguments and, in deriveOutputFileName, from the
 * files on disk. The checks stop at the first broken rule and describe it in error, and
 * validateTextureFileName builds on validateMainExtension.
 */
#include "OutputFileNames.h"

#include "exporters/textures/TextureFormats.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace OutputFileNames {

QString deriveOutputFileName(const QString& chosen, const QString& extension)
{
    if (chosen.isEmpty())
        return QString();
    // absolutePath resolves a relative name against the current directory. completeBaseName cuts
    // at the last dot only, so sheet.v2.png keeps sheet.v2 as its base name.
    const QFileInfo info(chosen);
    const QString folder = info.absolutePath();
    QString baseName = info.completeBaseName();
    if (folder.isEmpty() || baseName.isEmpty())
        return QString();
    if (baseName.endsWith(QLatin1String(".pvr")))
        baseName.chop(4);
    // All three values go in with one arg call, so a folder name that contains text such as %2 is
    // not taken for a placeholder.
    const QString candidate = QStringLiteral("%1/%2.%3").arg(folder, baseName, extension);
    return QFileInfo::exists(candidate) ? QString() : candidate;
}

static bool isPowerOfTwo(int value)
{
    // A power of two has a single bit set, and subtracting 1 clears it and sets those below: 8 & 7
    // is 0, while 12 & 11 is 8. The test for a positive value keeps 0 out, which would pass the
    // bit test; 1 counts as a power of two.
    return value > 0 && (value & (value - 1)) == 0;
}

bool validateFixedSize(const QSize& size, AlgorithmSettings::SizeConstraints constraints, QString* error)
{
    // Empty dimensions are dropped first, so a size with just a width is judged by that width, and
    // a wholly empty size passes.
    QList<int> given;
    for (int dimension : {size.width(), size.height()}) {
        if (dimension >= 1)
            given.append(dimension);
    }
    // One offending dimension is enough: 512 x 300 fails under POT because of 300 and under NPOT
    // because of 512. With any other constraint the size passes. error is written on failure only.
    for (int dimension : qAsConst(given)) {
        if (constraints == AlgorithmSettings::POT && !isPowerOfTwo(dimension)) {
            *error = QStringLiteral("Conflict with <tt>size constraints</tt>: Values must be a power of two.");
            return false;
        }
        if (constraints == AlgorithmSettings::NPOT && isPowerOfTwo(dimension)) {
            *error = QStringLiteral("Conflict with <tt>size constraints</tt>: Values must not be a power of two.");
            return false;
        }
    }
    return true;
}

// The name with the main extension put where it belongs, in bold.
static QString mainExtensionExample(const QString& name, const QString& mainExtension)
{
    const QString bold = QStringLiteral("<b>%1</b>").arg(mainExtension);
    const QFileInfo info(name);
    const QString fileName = info.fileName();
    // Cut from the name as typed, so the folder part keeps its trailing slash and is empty for a
    // bare file name.
    QString folder = name.left(name.size() - fileName.size());
    if (mainExtension.contains(QLatin1Char('/'))) {
        // Avoids a doubled slash: sheet.png in /art with the main extension /hd/ gives /art, then
        // /hd/, then sheet.png.
        if (folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        return folder + bold + fileName;
    }
    // The first dot, not the last, so double endings stay together: sheet.pvr.ccz with -hd becomes
    // sheet-hd.pvr.ccz. A name without a dot gets .png in the example.
    const int dot = fileName.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return folder + fileName + bold + QStringLiteral(".png");
    return folder + fileName.left(dot) + bold + fileName.mid(dot);
}

bool validateMainExtension(const QString& name, const QString& mainExtension, QString* error)
{
    qDebug().noquote() << "validate" << QStringLiteral("\"%1\"").arg(name);
    // Cleared up front, so the text of an earlier failure does not outlive a check that now
    // succeeds.
    error->clear();
    if (name.isEmpty() || mainExtension.isEmpty())
        return true;
    // A folder marker is written with "/", so the path's separators are converted to match it
    // before the search.
    const QString searched = mainExtension.contains(QLatin1Char('/'))
                                 ? QDir::fromNativeSeparators(name)
                                 : QFileInfo(name).fileName();
    if (searched.contains(mainExtension))
        return true;
    *error = QStringLiteral("File name must use <tt>%1</tt> as extension to work with AutoSD.<br/><br/>"
                            "E.g. <tt>%2</tt><br/><br/>"
                            "The extension will be replaced with the extension for the current<br/>"
                            "AutoSD-Variation during publish.<br/><br/>"
                            "You can change the extension in the AutoSD settings.<br/><br/>")
                 .arg(mainExtension, mainExtensionExample(name, mainExtension));
    return false;
}

bool validateTextureFileName(const QString& name, const QString& mainExtension,
                             SettingsBase::TextureFormat format, QString* error)
{
    if (!validateMainExtension(name, mainExtension, error))
        return false;
    const QString extension = textureFormatExtension(format);
    // The dot belongs to the comparison, so a name that merely ends in the letters of the
    // extension fails. An empty name passes the main extension check but fails here.
    if (!name.endsWith(QLatin1Char('.') + extension)) {
        *error = QStringLiteral("Texture file name must end with \".%1\"").arg(extension);
        return false;
    }
    return true;
}

bool validateScale(double value, QString* error)
{
    if (value < 0.01) {
        *error = QStringLiteral("Minimum scale is 0.01");
        return false;
    }
    if (value > 10) {
        *error = QStringLiteral("Maximum scale is 10");
        return false;
    }
    return true;
}

} // namespace OutputFileNames

#include "UsageText.h"

#include "packer/algorithms/Algorithm.h"
#include "packer/algorithms/AlgorithmRegistry.h"
#include "exporters/DataExporter.h"
#include "exporters/DataExporterRegistry.h"
#include "packer/ReadableImageExtensions.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

const QString valueIndent(34, QLatin1Char(' '));
const QString continuation(30, QLatin1Char(' '));

// "  --option <value>" padded to column 30, then the description.
QString option(const QString& name, const QString& description, int column = 30)
{
    QString line = name;
    if (line.size() < column)
        line += QString(column - line.size(), QLatin1Char(' '));
    else
        line += QLatin1Char(' ');
    return line + description;
}

template<typename T>
void writeEnumList(QTextStream& out)
{
    const GEnumInfo<T>* info = GEnumInfo<T>::instance();
    const QStringList keys = info->keys();
    for (const QString& key : keys)
        out << valueIndent << QStringLiteral("%1").arg(key, 10) << " - " << info->description(key) << '\n';
}

template<typename T>
QString joinedKeys(const QString& separator)
{
    return GEnumInfo<T>::instance()->keys().join(separator);
}

void writeDataFormats(QTextStream& out)
{
    const QList<const DataExporter*> exporters = DataExporterRegistry::instance().sortedForDisplay();
    for (const DataExporter* exporter : exporters)
        out << valueIndent << QStringLiteral("%1").arg(exporter->name(), -20) << exporter->description() << '\n';
}

void writeAlgorithms(QTextStream& out)
{
    const QList<const Algorithm*> algorithms = AlgorithmRegistry::instance().algorithms();
    for (const Algorithm* algorithm : algorithms)
        out << valueIndent << QStringLiteral("%1").arg(algorithm->name(), -15) << ' ' << algorithm->description() << '\n';
}

void writeImageFormats(QTextStream& out)
{
    const QMap<QString, QString> formats = readableImageExtensions();
    for (auto it = formats.constBegin(); it != formats.constEnd(); ++it)
        out << QString(37, QLatin1Char(' ')) << QStringLiteral("%1").arg(it.key(), -10) << it.value() << '\n';
}

} // namespace

void UsageText::print()
{
    QTextStream out(stdout);
    write(out);
    out.flush();
}

void UsageText::write(QTextStream& out)
{
    out << "Atlasmith - " << QCoreApplication::applicationVersion() << "\n\n";
    out << "Usage: Atlasmith [options] [<*.png|gif|tif|jpg|swf|...>] [<imagefolder>] [<*.ams>*] \n\n";
    out << "You can specify one or more .png or .ams files or directories for processing.\n";
    out << option(QStringLiteral("   <folder>"), QStringLiteral("Recursively adds all known files in the sprite sheet")) << '\n';
    out << option(QStringLiteral("   <*.ams>"), QStringLiteral("Project file of Atlasmith, published as it is saved")) << '\n';
    out << continuation << "Additional set options override settings in the *.ams file\n";
    out << option(QStringLiteral("   <*.swf>"), QStringLiteral("Flash movie; every frame becomes a sprite (needs --enable-swf-import)")) << '\n';
    out << option(QStringLiteral("   <images>"), QStringLiteral("Image formats, supported: ")) << '\n';
    writeImageFormats(out);
    out << '\n';

    out << "Options:\n";
    out << option(QStringLiteral("  --help"), QStringLiteral("Display help text")) << '\n';
    out << option(QStringLiteral("  --version"), QStringLiteral("Print version information")) << '\n';
    out << option(QStringLiteral("  --gui"), QStringLiteral("Launch in with graphical user interface")) << '\n';
    out << '\n';

    out << "  Output:\n";
    out << "  --sheet <filename>          Name of the sheet to write, see texture-format for formats available\n";
    out << option(QStringLiteral("  --texture-format <id>"), QStringLiteral("Sets the format for the textures.")) << '\n';
    out << continuation << "The format type is automatically derived from the sheet's file name\n";
    out << continuation << "if possible.\n";
    out << continuation << "Available formats:\n";
    writeEnumList<SettingsBase::TextureFormat>(out);
    out << '\n';
    out << option(QStringLiteral("  --data <filename>"), QStringLiteral("Name of the data file to write")) << '\n';
    out << '\n';
    out << option(QStringLiteral("  --format <format>"), QStringLiteral("Format to write, default is cocos2d")) << '\n';
    out << continuation << "Available formats:\n";
    writeDataFormats(out);
    out << '\n';
    out << option(QStringLiteral("  --auto-sd"), QStringLiteral("Automatically creates additional scaled down sprite sheets")) << '\n';
    out << continuation << "for -hd, -ipadhd, @2x and 2x sheet names: the data and texture\n";
    out << continuation << "files of the half size variant get the name without the marker\n";
    out << continuation << "(-ipadhd becomes -ipad). Use --autosd-variant for more control.\n";
    out << continuation << "The sheet's name must contain the marker.\n";
    out << option(QStringLiteral("  --texturepath <path>"), QStringLiteral("Adds the path to the texture file name stored in the data file.")) << '\n';
    out << continuation << "Use this if your sprite sheets are not stored in another folder than your data files.\n";
    out << option(QStringLiteral("  --trim-sprite-names"), QStringLiteral("Removes .png, .bmp, .jpg from sprite names")) << '\n';
    out << "  --replace <regexp>=<string> Replaces matching parts of the sprite's name with <string>\n";
    out << continuation << "Uses full regular expressions, make sure to escape the expression\n";
    out << "  --ignore-files <regexp>     Ignores all images fitting the given pattern (may be used several times)\n";
    out << continuation << "You can use * and ?, make sure to escape the wildcards when working with bash\n";
    out << '\n';

    out << "  AutoSD:\n";
    out << "  --main-extension <string>   This is the part of the file name that is removed from the main file name when\n";
    out << continuation << "the variants are written, e.g. -hd or @2x\n";
    out << "  --autosd-variant <expr>     Adds an AutoSD-Variant. Format of the expr \n";
    out << "                              <scale>:<extension>[:allowfraction][:<width>:[<height>]]\n";
    out << "                                 <scale>         floating point value, e.g. 0.5\n";
    out << "                                 <extension>     value that will replace the main extension in the file name, e.g. @2x\n";
    out << "                                 allowfraction   allow floating point values for this scaling if no common\n";
    out << "                                                 base factor can be calculated (force identical layout)\n";
    out << "                                 <width>         optional maximum width of the texture, default is 2048\n";
    out << "                                 <height>        optional maximum height of the texture\n";
    out << "                                                 if not present the same value as width will be used\n";
    out << option(QStringLiteral("  --force-identical-layout"), QStringLiteral("Preserves the layout across multiple scaling variants")) << '\n';
    out << continuation << "Might require enabling allowfraction on some variants if no common\n";
    out << continuation << "base factor can be derived\n";
    out << '\n';

    out << "  Algorithm settings:\n";
    out << option(QStringLiteral("  --algorithm <name>"), QStringLiteral("Choose algorithm")) << '\n';
    writeAlgorithms(out);
    out << "    MaxRects\n";
    out << option(QStringLiteral("      --maxrects-heuristics"), QStringLiteral("Heuristic for MaxRects algorithm")) << '\n';
    writeEnumList<AlgorithmMaxRectsSettings::Heuristic>(out);
    out << '\n';
    out << "    Basic\n";
    out << option(QStringLiteral("      --basic-sort-by"), QStringLiteral("Sort order for the sprite names")) << '\n';
    writeEnumList<AlgorithmBasicSettings::SortBy>(out);
    out << option(QStringLiteral("      --basic-order"), QStringLiteral("Sorting direction")) << '\n';
    writeEnumList<AlgorithmBasicSettings::Order>(out);
    out << "\n\n";

    out << "  Dimensions and layout:\n";
    out << option(QStringLiteral("  --width <int>"), QStringLiteral("Sets fixed width for texture")) << '\n';
    out << option(QStringLiteral("  --height <int>"), QStringLiteral("Sets fixed height for texture")) << '\n';
    out << option(QStringLiteral("  --max-width <int>"), QStringLiteral("Sets the maximum width for the texture, default is 2048")) << '\n';
    out << option(QStringLiteral("  --max-height <int>"), QStringLiteral("Sets the maximum height for the texture, default is 2048")) << '\n';
    out << option(QStringLiteral("  --max-size <int>"), QStringLiteral("Sets the maximum width and height for the texture, default is 2048")) << '\n';
    out << option(QStringLiteral("  --size-constraints <value>"), QStringLiteral("Restrict sizes")) << '\n';
    writeEnumList<AlgorithmSettings::SizeConstraints>(out);
    out << option(QStringLiteral("  --force-squared"), QStringLiteral("Force squared texture")) << '\n';
    out << option(QStringLiteral("  --force-word-aligned"), QStringLiteral("Forces word alignment of the texture")) << '\n';
    out << option(QStringLiteral("  --pack-mode <mode>"), QStringLiteral("Optimization mode: Fast, Good, Best")) << '\n';
    out << '\n';

    out << "  Padding and rotation:\n";
    out << option(QStringLiteral("  --shape-padding <int>"), QStringLiteral("Sets a padding around each shape, value is in pixels, default is 2")) << '\n';
    out << option(QStringLiteral("  --border-padding <int>"), QStringLiteral("Sets a padding around each the border, value is in pixels, default is 2")) << '\n';
    out << option(QStringLiteral("  --padding <int>"), QStringLiteral("Sets a padding around each shape, and to the border, value is in pixels, default is 2")) << '\n';
    out << option(QStringLiteral("  --inner-padding <int>"), QStringLiteral("Adds transparent pixels to the inside of the sprite, default is 0")) << '\n';
    out << option(QStringLiteral("  --enable-rotation"), QStringLiteral("Enables rotation of sprites (overriding file format's defaults)")) << '\n';
    out << option(QStringLiteral("  --disable-rotation"), QStringLiteral("Disables rotation of sprites (overriding file format's defaults)")) << '\n';
    out << option(QStringLiteral("  --trim-mode <value>"), QStringLiteral("Remove transparent parts of a sprite to shrink the size")) << '\n';
    writeEnumList<SpriteSettings::TrimMode>(out);
    out << option(QStringLiteral("  --trim-threshold <int>"), QStringLiteral("Trim alpha values under the threshold value 1..255, default is 1")) << '\n';
    out << option(QStringLiteral("  --disable-auto-alias"), QStringLiteral("Disables automated alias creation")) << '\n';
    out << '\n';

    out << "  Graphics optimization (pixel formats and dithering):\n";
    out << option(QStringLiteral("  --opt <pixelformat>"), QStringLiteral("Optimized output for given pixel formats. Supported formats are:")) << '\n';
    writeEnumList<SettingsBase::OutputFormat>(out);
    out << option(QStringLiteral("  --dither-none-nn"), QStringLiteral("Use nearest neighbour to reduce color values (default)")) << '\n';
    out << option(QStringLiteral("  --dither-none-linear"), QStringLiteral("Use linear approximation to reduce color values")) << '\n';
    out << option(QStringLiteral("  --dither-fs"), QStringLiteral("Use Floyd Steinberg dithering without alpha channel")) << '\n';
    out << option(QStringLiteral("  --dither-fs-alpha"), QStringLiteral("Use Floyd Steinberg dithering with alpha channel")) << '\n';
    out << option(QStringLiteral("  --dither-atkinson"), QStringLiteral("Use Atkinson dithering without alpha channel")) << '\n';
    out << option(QStringLiteral("  --dither-atkinson-alpha"), QStringLiteral("Use Atkinson dithering with alpha channel")) << '\n';
    out << "  --background-color <rrggbb> Set solid background color, default is none which is transparent\n";
    out << continuation << "The value is a tuple of 3 hexadecimal digit pairs, each pair represents\n";
    out << continuation << "a color channel in the order red, green, blue, E.g. ff0000 for red, ffffff for white\n";
    out << "  --jpg-quality <value>       Sets the quality for jpg export: -1 for default, 0..100 where 0 is low quality\n";
    out << option(QStringLiteral("  --flip-pvr"), QStringLiteral("Flips PVR files vertically (used for unity framework)")) << '\n';
    out << option(QStringLiteral("  --premultiply-alpha"), QStringLiteral("Multiplies color values with alpha values")) << '\n';
    out << option(QStringLiteral("  --dpi <value>"), QStringLiteral("Set dpi for output image (default is 72)")) << '\n';
    out << option(QStringLiteral("  --heuristic-mask"), QStringLiteral("Removes equal colored pixels from the border of sprites. Creates a transparency mask")) << '\n';
    out << option(QStringLiteral("  --png-opt-level <value>"), QStringLiteral("Optimization level for pngs (0=off, 7=extreme), default is 2")) << '\n';
    out << continuation << "on sprites which use one unique color as transparent color.\n";
    out << '\n';

    out << "Additional options:\n";
    out << option(QStringLiteral("  --enable-swf-import"), QStringLiteral("Enables the import of Flash movies (.swf); every frame becomes a sprite")) << '\n';
    out << '\n';
    out << option(QStringLiteral("  --reduce-border-artifacts"), QStringLiteral("Adds color to transparent pixels to avoid dark borders when scaling")) << '\n';
    out << option(QStringLiteral("  --extrude <int>"), QStringLiteral("Extrudes the sprites by given value of pixels to fix flickering problems in tile maps")) << '\n';
    out << option(QStringLiteral("  --scale <float>"), QStringLiteral("Scales all images before creating the sheet. E.g. use 0.5 for half size")) << '\n';
    out << option(QStringLiteral("  --scale-mode <mode>"), QStringLiteral("Use mode for scaling:")) << '\n';
    writeEnumList<ScaleMode>(out);

    out << "  Additional settings for AndEngine:\n";
    out << option(QStringLiteral("  --andengine-java <filename>"), QStringLiteral("Data file name for the java output"), 39) << '\n';
    out << option(QStringLiteral("  --andengine-packagename <name>"), QStringLiteral("Package name to use for the java output"), 39) << '\n';
    out << "  --andengine-wraps <" << joinedKeys<AndEngineWrap::Wrap>(QStringLiteral("|"))
        << ">     Texture wrapping parameter (see opengl/andengine documentation)\n";
    out << "  --andengine-wrapt <" << joinedKeys<AndEngineWrap::Wrap>(QStringLiteral("|"))
        << ">     Texture wrapping parameter (see opengl/andengine documentation)\n";
    out << "  --andengine-minfilter <name>         Min filter (" << joinedKeys<AndEngine::MinFilter>(QStringLiteral(", ")) << ")\n";
    out << "  --andengine-magfilter <name>         Mag filter (" << joinedKeys<AndEngine::MagFilter>(QStringLiteral(", ")) << ")\n";
    out << '\n';

    out << "  Debugging:\n";
    out << option(QStringLiteral("  --shape-debug"), QStringLiteral("Creates boxes around shapes for debugging")) << '\n';
    out << option(QStringLiteral("  --verbose"), QStringLiteral("Be verbose")) << '\n';
    out << option(QStringLiteral("  --quiet"), QStringLiteral("No output except for errors")) << '\n';
    out << "\n\n";

    out << "Examples:\n\n";
    out << "  Atlasmith assets/*.png\n";
    out << "        creates out.plist and out.png from all png files in assets\n";
    out << "        trimming all files and creating a texture with max. 2048x2048px \n\n";
    out << "  Atlasmith --data main-hd.plist --format cocos2d --sheet main-hd.png assets/*.png\n";
    out << "        creates main-hd.plist and main-hd.png from all png files in assets\n";
    out << "        trimming all files and creating a texture with max. 2048x2048px \n\n";
    out << "  Atlasmith --scale 0.5 --max-size 1024 --data main-sd.plist --format cocos2d --sheet main-sd.png assets/*.png\n";
    out << "        creates main-sd.plist and main-sd.png from all png files in assets\n";
    out << "        scaling all images to 50%, trimming all files and creating\n";
    out << "        a texture with max. 1024x1024px\n\n";
}

/*
 * Holds the command line's options as one table that serves both the help text and the parser.
 * Small factory functions build the rows, each row carrying a setter that writes into the settings
 * objects of an OptionTarget. The order of the rows is the order of the help text, while a
 * separate number gives an option's turn in parsing; inParseOrder() sorts by it. Those turns
 * matter, because a later setter overwrites an earlier one and some steps read what earlier
 * options stored. Bad values leave the setters as a thrown Error.
 */
#include "OptionTable.h"

#include "CommandLine.h"
#include "ConsoleStream.h"
#include "exporters/DataExporter.h"
#include "exporters/DataExporterRegistry.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// The warning threshold keeps debug messages off by default, so the line parseAutoSDVariant() logs
// appears only after a logging rule enables this category.
Q_LOGGING_CATEGORY(commandLineLog, "atlasmith.commandline", QtWarningMsg)

using Option = CommandLineOption;
using Range = CommandLineOption::Range;

// A row under construction; the modifiers read as a column of the table.
struct Row : Option
{
    // The && lets the modifiers chain on the temporary a factory returns, moving the row along
    // instead of copying its strings and setter. A named Row would need std::move first.
    Row listing(OptionValues shown) &&
    {
        values = shown;
        return std::move(*this);
    }
    Row indentedBy(int blanks) &&
    {
        indent = blanks;
        return std::move(*this);
    }
    Row helpAtColumn(int number) &&
    {
        column = number;
        return std::move(*this);
    }
    // The step is told whether the option was given, so a row can also act when it is absent.
    // "--texture-format" uses this to derive a format, "--png-opt-level" to check a level it did
    // not set itself.
    Row thenAlways(std::function<void(OptionTarget&, bool given)> step) &&
    {
        afterwards = std::move(step);
        return std::move(*this);
    }
};

// An option with this empty help is still parsed but does not appear in the help text, as with
// "--plist" or "--crop".
const QStringList unlisted;

// Fills in the help text and nothing else: the row has no name and no setter, so it serves as a
// heading.
Row line(const char* text)
{
    Row row;
    row.help = QStringList{QString::fromLatin1(text)};
    return row;
}

Row blank()
{
    // One empty help line, which prints as a gap. This differs from the empty list in unlisted,
    // which prints nothing.
    return line("");
}

template<typename Setter>
Row option(const char* name, int parseOrder, QString placeholder, QStringList help, Setter sets)
{
    Row row;
    row.name = QString::fromLatin1(name);
    row.parseOrder = parseOrder;
    // Picks the variant's alternative by the exact type, so Setter must be one of the types the
    // variant holds. A bare lambda would not match; flag(), text() and the others convert it
    // through their parameter type first.
    row.sets.emplace<Setter>(std::move(sets));
    row.placeholder = std::move(placeholder);
    row.help = std::move(help);
    return row;
}

Row flag(const char* name, int parseOrder, QStringList help, Option::FlagSetter sets)
{
    // The empty placeholder goes with a setter that takes no value.
    return option(name, parseOrder, QString(), std::move(help), std::move(sets));
}

Row text(const char* name, int parseOrder, QString placeholder, QStringList help, Option::TextSetter sets)
{
    return option(name, parseOrder, std::move(placeholder), std::move(help), std::move(sets));
}

Row integer(const char* name, int parseOrder, const char* placeholder, QStringList help, Range range, Option::IntSetter sets)
{
    Row row = option(name, parseOrder, placeholder, std::move(help), std::move(sets));
    // The range is only recorded with the row here. Options with Range::Any check the number in
    // their own setter, which lets them raise their own message, as "--trim-threshold" and
    // "--extrude" do.
    row.range = range;
    return row;
}

Row real(const char* name, int parseOrder, const char* placeholder, QStringList help, Option::FloatSetter sets)
{
    return option(name, parseOrder, placeholder, std::move(help), std::move(sets));
}

Row list(const char* name, int parseOrder, const char* placeholder, QStringList help, Option::ListSetter sets)
{
    return option(name, parseOrder, placeholder, std::move(help), std::move(sets));
}

// Listed in the help text, but not an option of this parser.
Row listedOnly(const char* name, QStringList help)
{
    // Turn 0 keeps the row out of inParseOrder(), and the monostate leaves it without a setter.
    return option(name, 0, QString(), std::move(help), std::monostate());
}

// ---- Option families ----------------------------------------------------------------

template<typename T>
using ShortNames = QList<QPair<const char*, T>>;

// A value from the option's own short names, or else a key of the enum. The setter takes
// either an enum value or a key, as the settings' setters do.
template<typename T, typename Setter>
Option::TextSetter shortNameOrKey(ShortNames<T> shortNames, Setter set)
{
    // Both captures are copies, since the setter lives on in the static table after this call has
    // returned. The setter passed in must accept a T as well as a QString, which is why the table
    // hands over lambdas with an auto parameter.
    return [shortNames, set](OptionTarget& target, const QString& value) {
        // The comparison is exact, including upper and lower case. For "--maxrects-heuristics",
        // "shortSide" is found here and sets ShortSideFit as an enum value; a text that matches no
        // short name is passed on unchanged as a key.
        for (const auto& entry : shortNames) {
            if (value == QLatin1String(entry.first)) {
                set(target, entry.second);
                return;
            }
        }
        set(target, value);
    };
}

Row dither(const char* name, int parseOrder, QStringList help, SettingsBase::DitherType type)
{
    // The type is fixed per row, so the dither flags share one field. If several are given, the
    // one with the highest turn wins: "--dither-atkinson" (46) beats "--dither-fs" (42).
    return flag(name, parseOrder, std::move(help), [type](OptionTarget& target) { target.settings->setDitherType(type); });
}

// The format's own defaults for rotation, trimming and sizes replace the project's.
void selectDataFormat(OptionTarget& target, const QString& format)
{
    // Runs at turn 1, ahead of "--trim-mode" (28), "--size-constraints" (33) and the rotation
    // flags (36 and 37). Those options can therefore override the defaults set here, wherever they
    // stand on the command line. Moving this row to a later turn would undo them.
    target.settings->selectDataFormat(format);
    const DataExporter* exporter = DataExporterRegistry::instance().exporter(format);
    target.settings->setAllowRotation(exporter->supportsRotation());
    target.sprite->setTrimMode(exporter->supportsTrimming() ? SpriteSettings::Trim : SpriteSettings::None);
    target.algorithm->setSizeConstraints(exporter->supportsNPOT() ? AlgorithmSettings::AnySize : AlgorithmSettings::POT);
}

// Reads the parts from left to right with next as the cursor; an optional part moves it only when
// present, and parts left over at the end are an error. For example, "0.5:-sd:allowfraction:1024"
// gives scale 0.5, extension "-sd", fractions allowed and a maximum of 1024 x 1024. The result is
// a new object that the caller has to hand on.
AutoSDSettings* parseAutoSDVariant(const QString& value)
{
    // Empty parts are kept, so "0.5:" has two parts and is accepted with an empty extension. An
    // extension cannot contain a colon.
    const QStringList parts = value.split(QLatin1Char(':'));
    if (parts.size() < 2)
        throw Error(36, QStringLiteral("--autosd-variant: Value must contain at least <scale>:<extenstion>, is: %1").arg(value));
    int next = 0;
    bool ok = false;
    const float scale = parts.at(next++).toFloat(&ok);
    if (!ok)
        throw Error(36, QStringLiteral("--autosd-variant: First value must be a floating point value (scale), is: %1").arg(parts.at(0)));
    // The limits are float literals on purpose of the comparison: "0.01" read as a float equals
    // 0.01f, but it is slightly below the double 0.01 and would be refused against that.
    if (scale < 0.01f || scale > 10.0f)
        throw Error(36, QStringLiteral("--autosd-variant: scale must be between 0.01 and 10.0, is: %1").arg(double(scale), 0, 'g', 6));
    const QString extension = parts.at(next++);
    bool allowFraction = false;
    // The word is recognised only directly after the extension. In "0.5:-sd:1024:allowfraction" it
    // lands in the height's place and fails there as not being an integer.
    if (next < parts.size() && parts.at(next) == QLatin1String("allowfraction")) {
        allowFraction = true;
        ++next;
    }
    // Stays at 2048 when the value ends after the extension or after "allowfraction", which gives
    // a limit of 2048 x 2048.
    int width = 2048;
    if (next < parts.size()) {
        width = parts.at(next).toInt(&ok, 10);
        if (!ok)
            throw Error(36, QStringLiteral("--autosd-variant: argument (width/size) must be integer, is: %1").arg(parts.at(next)));
        if (width < 1)
            throw Error(36, QStringLiteral("--autosd-variant: argument (width/size) at least be 1, is: %1").arg(width));
        ++next;
    }
    // A width alone makes the limit square: "0.5:-sd:1024" allows 1024 x 1024, while
    // "0.5:-sd:1024:512" allows 1024 x 512.
    int height = width;
    if (next < parts.size()) {
        height = parts.at(next).toInt(&ok, 10);
        if (!ok)
            throw Error(36, QStringLiteral("--autosd-variant: argument (height) must be integer, is: %1").arg(parts.at(next)));
        if (height < 1)
            throw Error(36, QStringLiteral("--autosd-variant: argument (height) at least be 1, is: %1").arg(height));
        ++next;
    }
    // Reached with parts to spare when there is more than a height, e.g. "0.5:-sd:1024:512:3",
    // where the cursor stops at the fourth of the five parts' successors.
    if (next < parts.size()) {
        throw Error(36, QStringLiteral("--autosd-variant: Value must be <scale>:<extenstion>[:allowfraction][:<width>[:<height>]], is: %1")
                            .arg(value));
    }
    qCDebug(commandLineLog) << "AutoSD variant" << extension << "scale" << scale << "size" << width << height;
    // Created after the last check, so none of the errors above can leak it.
    auto* variant = new AutoSDSettings();
    variant->setExtension(extension);
    variant->setScale(double(scale));
    variant->setMaxTextureSize(QSize(width, height));
    variant->setAcceptFractionalValues(allowFraction);
    return variant;
}

void appendAutoSDVariants(OptionTarget& target, const QStringList& values)
{
    // A malformed value throws out of the loop; the variants before it have been added to the
    // settings by then.
    for (const QString& value : values)
        target.settings->appendAutoSDSettings(parseAutoSDVariant(value));
}

void addHalfSizeVariant(OptionTarget& target)
{
    // Depends on the sheet's name, so its turn (67) comes after "--sheet" (24). A name without a
    // known marker makes the call return false, which is reported as an error instead of
    // publishing without the variant.
    if (!target.settings->addHalfSizeVariant()) {
        throw Error(11, QStringLiteral("Texture filename for --auto-sd must end with -hd, -ipadhd, @2x or 2x. Use --autosd-variant "
                                       "for more options."));
    }
}

void setBackgroundColor(OptionTarget& target, const QString& value)
{
    // Compiled once and kept. The anchors demand the six digits alone, so "#ff0000" and the short
    // form "f00" are refused.
    static const QRegularExpression sixHexDigits(QStringLiteral("^[0-9a-fA-F]{6}$"));
    if (!sixHexDigits.match(value).hasMatch()) {
        throw Error(36, QStringLiteral("Illegal color value specified.\nUse 3 pairs of hexadecimal digits (0-9, a-f), each pair "
                                       "represents a color channel\nin the order red, green, blue. E.g. ff0000 = red, ffffff = "
                                       "white, 000000 = black"));
    }
    // The top byte is the alpha channel, set to fully opaque: "ff0000" becomes 0xffff0000. The
    // pattern above has already ensured that the text converts, so the conversion's success is not
    // asked for.
    target.settings->setBackgroundColor(0xff000000u | value.toUInt(nullptr, 16));
}

// Without "--texture-format", the sheet's file name gives the format where it can.
void deriveTextureFormat(OptionTarget& target)
{
    // Needs the sheet's name and the pixel format, so it belongs to a row whose turn (68) follows
    // "--sheet" (24) and "--opt" (38). A file name with none of the endings below leaves the
    // texture format as it was, for example as the project file set it.
    Settings* settings = target.settings;
    // Lower case makes "Sheet.PNG" count as a png.
    const QString sheet = settings->textureFileName().toString().toLower();
    // The order of the entries does not matter, because no ending is the tail of another:
    // "a.pvr.gz" does not end with ".pvr".
    const QList<QPair<const char*, SettingsBase::TextureFormat>> endings = {
        {".pvr", SettingsBase::pvr2}, {".pvr.ccz", SettingsBase::pvr2ccz}, {".pvr.gz", SettingsBase::pvr2gz},
        {".png", SettingsBase::png},  {".jpg", SettingsBase::jpg},         {".jpeg", SettingsBase::jpg},
        {".bmp", SettingsBase::bmp},  {".tga", SettingsBase::tga},         {".tiff", SettingsBase::tiff}};
    for (const auto& ending : endings) {
        if (sheet.endsWith(QLatin1String(ending.first))) {
            settings->setTextureFormat(ending.second);
            return;
        }
    }
    if (sheet.endsWith(QLatin1String(".pkm"))) {
        // A pixel format chosen with "--opt" that is not ETC1 contradicts the file name and is
        // refused. Without that choice, the format already in the settings is replaced by ETC1
        // below, so "--sheet a.pkm" is enough on its own.
        if (target.pixelFormatGiven && settings->outputFormat() != SettingsBase::ETC1)
            throw Error(36, QStringLiteral("pkm output format is only supported with ETC1 compression"));
        settings->setTextureFormat(SettingsBase::pkm);
        settings->setOutputFormat(SettingsBase::ETC1);
    } else if (sheet.endsWith(QLatin1String(".ppm"))) {
        // The ending fits two formats, ascii and binary, so the user has to choose. With
        // "--texture-format" given, this function is not called and the name is accepted.
        throw Error(36, QStringLiteral("Can't derive ppm internal format. Please use --texture-format (ppm_ascii|ppm_binary)"));
    }
}

void refuseUnknownPngLevel(OptionTarget& target)
{
    // Called whether or not the option was given, so a level loaded from a project file is checked
    // as well. Only the upper bound is tested here; the option's own range, NotNegative, covers
    // the lower one.
    if (target.settings->pngOptimizationLevel() > 7)
        throw Error(36, QStringLiteral("Optimization levels for --png-opt-level: [0..7] where 0=off (default), 7=extreme"));
}

void useDeprecatedPlist(OptionTarget& target, const QString& fileName)
{
    ConsoleStream::instance()->printWarning(
        QStringLiteral("\"--plist\" is deprecated. Please use \"--data <filename> --format cocos2d\" instead."));
    // Turn 73 places this after "--format" (1) and "--data" (23), so it replaces what both of them
    // set. It changes the format on the settings alone: the rotation, trimming and size defaults
    // that selectDataFormat() applies are left as they are.
    target.settings->selectDataFormat(QStringLiteral("cocos2d"));
    target.settings->setDataFileName(GFileName(fileName));
}

void setJpgQuality(OptionTarget& target, int quality)
{
    // Has to come before the conversion to uint below, which would turn a negative number into a
    // huge one.
    if (quality < -1 || quality > 100)
        throw Error(36, QStringLiteral("Value for --jpg-quality must be -1 (default) or 0..100, is: %1").arg(quality));
    // -1 stands for the default and is stored as 80; other values are stored as they are, so 0
    // stays the lowest quality.
    target.settings->setJpgQuality(quality == -1 ? 80u : uint(quality));
}

template<typename T>
QString joinedKeys(const char* separator)
{
    // Takes the names from the enum's own information, so the help text follows the enum without a
    // second list to maintain.
    return GEnumInfo<T>::instance()->keys().join(QLatin1String(separator));
}

// ---- The table ----------------------------------------------------------------------

// In the order of the help text. An option's row gives its name, its turn in the parser's
// order, the placeholder of its value, its help lines (none: not listed) and what it sets;
// flag, text, integer, real and list name the kind of value it takes.
std::vector<Option> buildTable()
{
    // Shared by the rows for both wrap directions, which differ only in the setter they call.
    const ShortNames<AndEngineWrap::Wrap> wraps = {{"clamp", AndEngineWrap::Clamp}, {"repeat", AndEngineWrap::Repeat}};
    const QString wrapPlaceholder = QLatin1Char('<') + joinedKeys<AndEngineWrap::Wrap>("|") + QLatin1Char('>');

    // A row's position affects the help text alone; its number decides when it is applied. Where
    // two options write the same field, the higher number wins: "--max-size" (10) replaces what
    // "--max-width" (8) and "--max-height" (9) set. A new option that depends on another needs a
    // higher number than that one. The elements are stored as plain Option objects, which loses
    // nothing because Row adds functions but no fields.
    std::vector<Option> rows = {
        line("Options:"),
        flag("--help", 71, {"Display help text"},
             [](OptionTarget&) {
                 // The exception carries the exit status out of the parser to the sequencer, which
                 // ends the batch with it. Status 0 then stands even if errors were counted
                 // before. With turn 71, a bad value in an option with a lower turn is reported
                 // before the help is shown.
                 CommandLine::printUsage();
                 throw CommandLineFinished{0};
             }),
        flag("--version", 72, {"Print version information"}, [](OptionTarget&) { CommandLine::printVersionAndExit(); }),
        listedOnly("--gui", {"Launch with the graphical user interface"}),
        blank(),

        line("  Output:"),
        text("--sheet", 24, "<filename>", {"Name of the sheet to write, see texture-format for formats available"},
             [](OptionTarget& t, const QString& v) { t.settings->setTextureFileName(GFileName(v)); }),
        text("--texture-format", 68, "<id>",
             {"Sets the format for the textures.", "The format type is automatically derived from the sheet's file name",
              "if possible.", "Available formats:"},
             [](OptionTarget& t, const QString& v) { t.settings->setTextureFormat(v); })
            .listing(enumKeys<SettingsBase::TextureFormat>())
            .thenAlways([](OptionTarget& t, bool given) {
                // A format given explicitly is kept even when the sheet's ending suggests another
                // one.
                if (!given)
                    deriveTextureFormat(t);
            }),
        blank(),
        text("--data", 23, "<filename>", {"Name of the data file to write"},
             [](OptionTarget& t, const QString& v) { t.settings->setDataFileName(GFileName(v)); }),
        text("--plist", 73, "<filename>", unlisted, useDeprecatedPlist),
        blank(),
        text("--format", 1, "<format>", {"Format to write, default is cocos2d", "Available formats:"}, selectDataFormat)
            .listing({OptionValues::DataFormats}),
        blank(),
        flag("--auto-sd", 67,
             {"Automatically creates additional scaled down sprite sheets",
              "for -hd, -ipadhd, @2x and 2x sheet names: the data and texture",
              "files of the half size variant get the name without the marker",
              "(-ipadhd becomes -ipad). Use --autosd-variant for more control.", "The sheet's name must contain the marker."},
             addHalfSizeVariant),
        text("--texturepath", 17, "<path>",
             {"Adds the path to the texture file name stored in the data file.",
              "Use this if your sprite sheets are stored in another folder than your data files."},
             [](OptionTarget& t, const QString& v) { t.settings->setTextureSubPath(v); }),
        flag("--trim-sprite-names", 55, {"Removes .png, .bmp, .jpg from sprite names"},
             [](OptionTarget& t) { t.settings->setTrimSpriteNames(true); }),
        list("--replace", 57, "<regexp>=<string>",
             {"Replaces matching parts of the sprite's name with <string>",
              "Uses full regular expressions, make sure to escape the expression"},
             [](OptionTarget& t, const QStringList& v) { t.settings->setReplaceList(v); }),
        list("--ignore-files", 56, "<regexp>",
             {"Ignores all images fitting the given pattern (may be used several times)",
              "You can use * and ?, make sure to escape the wildcards when working with bash"},
             [](OptionTarget& t, const QStringList& v) { t.settings->setIgnoreFileList(v); }),
        blank(),

        line("  AutoSD:"),
        text("--main-extension", 18, "<string>",
             {"This is the part of the file name that is removed from the main file name when",
              "the variants are written, e.g. -hd or @2x"},
             [](OptionTarget& t, const QString& v) { t.settings->setMainExtension(v); }),
        list("--autosd-variant", 21, "<expr>",
             {"Adds an AutoSD-Variant. Format of the expr ",
              "<scale>:<extension>[:allowfraction][:<width>:[<height>]]",
              "   <scale>         floating point value, e.g. 0.5",
              "   <extension>     value that will replace the main extension in the file name, e.g. @2x",
              "   allowfraction   allow floating point values for this scaling if no common",
              "                   base factor can be calculated (force identical layout)",
              "   <width>         optional maximum width of the texture, default is 2048",
              "   <height>        optional maximum height of the texture",
              "                   if not present the same value as width will be used"},
             appendAutoSDVariants),
        flag("--force-identical-layout", 20,
             {"Preserves the layout across multiple scaling variants",
              "Might require enabling allowfraction on some variants if no common", "base factor can be derived"},
             [](OptionTarget& t) { t.settings->setForceIdenticalLayout(true); }),
        blank(),

        line("  Algorithm settings:"),
        text("--algorithm", 2, "<name>", {"Choose algorithm"},
             [](OptionTarget& t, const QString& v) { t.algorithm->setAlgorithm(v); })
            .listing({OptionValues::Algorithms}),
        line("    MaxRects"),
        text("--maxrects-heuristics", 3, "", {"Heuristic for MaxRects algorithm"},
             shortNameOrKey<AlgorithmMaxRectsSettings::Heuristic>(
                 {{"best", AlgorithmMaxRectsSettings::Best}, {"shortSide", AlgorithmMaxRectsSettings::ShortSideFit},
                  {"longSide", AlgorithmMaxRectsSettings::LongSideFit}, {"area", AlgorithmMaxRectsSettings::AreaFit},
                  {"bottomLeft", AlgorithmMaxRectsSettings::BottomLeft}, {"contactPoint", AlgorithmMaxRectsSettings::ContactPoint}},
                 [](OptionTarget& t, const auto& v) { t.algorithm->maxRects()->setHeuristic(v); }))
            .indentedBy(6)
            .listing(enumKeys<AlgorithmMaxRectsSettings::Heuristic>()),
        blank(),
        line("    Basic"),
        text("--basic-sort-by", 4, "", {"Sort order for the sprite names"},
             shortNameOrKey<AlgorithmBasicSettings::SortBy>(
                 {{"best", AlgorithmBasicSettings::Best}, {"name", AlgorithmBasicSettings::Name}, {"width", AlgorithmBasicSettings::Width},
                  {"height", AlgorithmBasicSettings::Height}, {"area", AlgorithmBasicSettings::Area},
                  {"circumference", AlgorithmBasicSettings::Circumference}},
                 [](OptionTarget& t, const auto& v) { t.algorithm->basic()->setSortBy(v); }))
            .indentedBy(6)
            .listing(enumKeys<AlgorithmBasicSettings::SortBy>()),
        text("--basic-order", 5, "", {"Sorting direction"},
             shortNameOrKey<AlgorithmBasicSettings::Order>(
                 {{"ascending", AlgorithmBasicSettings::Ascending}, {"descending", AlgorithmBasicSettings::Descending}},
                 [](OptionTarget& t, const auto& v) { t.algorithm->basic()->setOrder(v); }))
            .indentedBy(6)
            .listing(enumKeys<AlgorithmBasicSettings::Order>()),
        blank(),
        blank(),

        line("  Dimensions and layout:"),
        integer("--width", 6, "<int>", {"Sets fixed width for texture"}, Range::Positive,
                [](OptionTarget& t, int v) { t.settings->setFixedTextureSize(QSize(v, t.settings->fixedTextureSize().height())); }),
        integer("--height", 7, "<int>", {"Sets fixed height for texture"}, Range::Positive,
                [](OptionTarget& t, int v) { t.settings->setFixedTextureSize(QSize(t.settings->fixedTextureSize().width(), v)); }),
        integer("--max-width", 8, "<int>", {"Sets the maximum width for the texture, default is 2048"}, Range::Positive,
                [](OptionTarget& t, int v) { t.settings->setMaxTextureSize(QSize(v, t.settings->maxTextureSize().height())); }),
        integer("--max-height", 9, "<int>", {"Sets the maximum height for the texture, default is 2048"}, Range::Positive,
                [](OptionTarget& t, int v) { t.settings->setMaxTextureSize(QSize(t.settings->maxTextureSize().width(), v)); }),
        integer("--max-size", 10, "<int>", {"Sets the maximum width and height for the texture, default is 2048"}, Range::Positive,
                [](OptionTarget& t, int v) { t.settings->setMaxTextureSize(QSize(v, v)); }),
        text("--size-constraints", 33, "<value>", {"Restrict sizes"},
             [](OptionTarget& t, const QString& v) { t.algorithm->setSizeConstraints(v); })
            .listing(enumKeys<AlgorithmSettings::SizeConstraints>()),
        flag("--allow-free-size", 30, unlisted, [](OptionTarget& t) { t.algorithm->setSizeConstraints(AlgorithmSettings::AnySize); }),
        flag("--force-squared", 34, {"Force squared texture"}, [](OptionTarget& t) { t.algorithm->setForceSquared(true); }),
        flag("--force-word-aligned", 35, {"Forces word alignment of the texture"},
             [](OptionTarget& t) { t.algorithm->setForceWordAligned(true); }),
        text("--pack-mode", 32, "<mode>", {"Optimization mode: Fast, Good, Best"},
             [](OptionTarget& t, const QString& v) { t.algorithm->setFreeSizeMode(v); }),
        text("--allow-free-size-mode", 31, "<mode>", unlisted, [](OptionTarget& t, const QString& v) { t.algorithm->setFreeSizeMode(v); }),
        blank(),

        line("  Padding and rotation:"),
        integer("--shape-padding", 14, "<int>", {"Sets a padding around each shape, value is in pixels, default is 2"}, Range::NotNegative,
                [](OptionTarget& t, int v) { t.settings->setShapePadding(uint(v)); }),
        integer("--border-padding", 15, "<int>", {"Sets a padding around the border, value is in pixels, default is 2"},
                Range::NotNegative, [](OptionTarget& t, int v) { t.settings->setBorderPadding(uint(v)); }),
        integer("--padding", 12, "<int>", {"Sets a padding around each shape, and to the border, value is in pixels, default is 2"},
                Range::NotNegative,
                [](OptionTarget& t, int v) {
                    // Sets both values at turn 12, before "--shape-padding" (14) and
                    // "--border-padding" (15) refine them. "--border-padding 0 --padding 4"
                    // therefore gives 4 around the shapes and 0 at the border, in whichever order
                    // they are typed.
                    t.settings->setShapePadding(uint(v));
                    t.settings->setBorderPadding(uint(v));
                }),
        integer("--inner-padding", 16, "<int>", {"Adds transparent pixels to the inside of the sprite, default is 0"}, Range::NotNegative,
                [](OptionTarget& t, int v) { t.sprite->setInnerPadding(uint(v)); }),
        flag("--enable-rotation", 37, {"Enables rotation of sprites (overriding file format's defaults)"},
             [](OptionTarget& t) { t.settings->setAllowRotation(true); }),
        flag("--disable-rotation", 36, {"Disables rotation of sprites (overriding file format's defaults)"},
             [](OptionTarget& t) { t.settings->setAllowRotation(false); }),
        text("--trim-mode", 28, "<value>", {"Remove transparent parts of a sprite to shrink the size"},
             [](OptionTarget& t, const QString& v) { t.sprite->setTrimMode(v); })
            .listing(enumKeys<SpriteSettings::TrimMode>()),
        flag("--trim", 25, unlisted, [](OptionTarget& t) { t.sprite->setTrimMode(SpriteSettings::Trim); }),
        flag("--no-trim", 26, unlisted, [](OptionTarget& t) { t.sprite->setTrimMode(SpriteSettings::None); }),
        flag("--crop", 27, unlisted, [](OptionTarget& t) { t.sprite->setTrimMode(SpriteSettings::CropKeepPos); }),
        integer("--trim-threshold", 13, "<int>", {"Trim alpha values under the threshold value 1..255, default is 1"}, Range::Any,
                [](OptionTarget& t, int v) {
                    // The whole check is done here, as the row's range is Any. It precedes the
                    // conversion to uint, where a negative number would wrap around. Zero is
                    // refused, 1 and 255 are accepted.
                    if (v < 1 || v > 255)
                        throw Error(24, QStringLiteral("trimThreshold must be 1..255"));
                    t.sprite->setTrimThreshold(uint(v));
                }),
        flag("--disable-auto-alias", 48, {"Disables automated alias creation"},
             [](OptionTarget& t) { t.settings->setAutoAliasEnabled(false); }),
        blank(),

        line("  Graphics optimization (pixel formats and dithering):"),
        text("--opt", 38, "<pixelformat>", {"Optimized output for given pixel formats. Supported formats are:"},
             shortNameOrKey<SettingsBase::OutputFormat>(
                 {{"RGBA8888", SettingsBase::RGBA8888}, {"BGRA8888", SettingsBase::BGRA8888}, {"RGBA4444", SettingsBase::RGBA4444},
                  {"RGBA5555", SettingsBase::RGBA5555}, {"RGBA5551", SettingsBase::RGBA5551}, {"RGB888", SettingsBase::RGB888},
                  {"RGB565", SettingsBase::RGB565}, {"PVRTC4", SettingsBase::PVRTC4}, {"PVRTC2", SettingsBase::PVRTC2},
                  {"PVRTC4 (no alpha)", SettingsBase::PVRTC4_NOALPHA}, {"PVRTC2 (no alpha)", SettingsBase::PVRTC2_NOALPHA},
                  {"Alpha", SettingsBase::ALPHA}, {"Alpha+Intensity", SettingsBase::ALPHA_INTENSITY}, {"ETC1", SettingsBase::ETC1}},
                 [](OptionTarget& t, const auto& v) {
                     t.settings->setOutputFormat(v);
                     // Remembered for deriveTextureFormat(), which must tell a format the user
                     // asked for from one that was in the settings before. It is set for short
                     // names and for keys alike, since both end in this lambda.
                     t.pixelFormatGiven = true;
                 }))
            .listing(enumKeys<SettingsBase::OutputFormat>()),
        flag("--opt565", 39, unlisted, [](OptionTarget& t) { t.settings->setOutputFormat(SettingsBase::RGB565); }),
        flag("--opt4444", 40, unlisted, [](OptionTarget& t) { t.settings->setOutputFormat(SettingsBase::RGBA4444); }),
        dither("--dither-none-nn", 43, {"Use nearest neighbour to reduce color values (default)"}, SettingsBase::NearestNeighbour),
        dither("--dither-none-linear", 44, {"Use linear approximation to reduce color values"}, SettingsBase::Linear),
        dither("--dither-fs", 42, {"Use Floyd Steinberg dithering without alpha channel"}, SettingsBase::FloydSteinberg),
        dither("--dither-fs-alpha", 45, {"Use Floyd Steinberg dithering with alpha channel"}, SettingsBase::FloydSteinbergAlpha),
        dither("--dither-atkinson", 46, {"Use Atkinson dithering without alpha channel"}, SettingsBase::Atkinson),
        dither("--dither-atkinson-alpha", 47, {"Use Atkinson dithering with alpha channel"}, SettingsBase::AtkinsonAlpha),
        dither("--dither", 41, unlisted, SettingsBase::FloydSteinberg),
        text("--background-color", 66, "<rrggbb>",
             {"Set solid background color, default is none which is transparent",
              "The value is a tuple of 3 hexadecimal digit pairs, each pair represents",
              "a color channel in the order red, green, blue, E.g. ff0000 for red, ffffff for white"},
             setBackgroundColor),
        integer("--jpg-quality", 51, "<value>", {"Sets the quality for jpg export: -1 for default, 0..100 where 0 is low quality"},
                Range::Any, setJpgQuality),
        flag("--flip-pvr", 29, {"Flips PVR files vertically (used for unity framework)"},
             [](OptionTarget& t) { t.settings->setFlipPVR(true); }),
        flag("--premultiply-alpha", 53, {"Multiplies color values with alpha values"},
             [](OptionTarget& t) { t.settings->setPremultiplyAlpha(true); }),
        integer("--dpi", 50, "<value>", {"Set dpi for output image (default is 72)"}, Range::Positive,
                [](OptionTarget& t, int v) { t.settings->setDpi(uint(v)); }),
        flag("--heuristic-mask", 54,
             {"Removes equal colored pixels from the border of sprites. Creates a transparency mask",
              "on sprites which use one unique color as transparent color."},
             [](OptionTarget& t) { t.sprite->setHeuristicMask(true); }),
        integer("--png-opt-level", 19, "<value>", {"Optimization level for pngs (0=off, 7=extreme), default is 0"}, Range::NotNegative,
                [](OptionTarget& t, int v) { t.settings->setPngOptimizationLevel(uint(v)); })
            .thenAlways([](OptionTarget& t, bool) { refuseUnknownPngLevel(t); }),
        blank(),

        line("Additional options:"),
        flag("--enable-swf-import", 69, {"Enables the import of Flash movies (.swf); every frame becomes a sprite"},
             [](OptionTarget&) {}), // The program's start reads it: Flash import needs a GUI application object.
        flag("--smart-update", 70, unlisted, [](OptionTarget&) {}), // Every publish checks for changes.
        blank(),
        flag("--reduce-border-artifacts", 65, {"Adds color to transparent pixels to avoid dark borders when scaling"},
             [](OptionTarget& t) { t.settings->setReduceBorderArtifacts(true); }),
        integer("--extrude", 49, "<int>", {"Extrudes the sprites by given value of pixels to fix flickering problems in tile maps"},
                Range::Any,
                [](OptionTarget& t, int v) {
                    // Zero passes and means no extrusion; negative numbers are stopped before the
                    // conversion to uint.
                    if (v < 0)
                        throw Error(24, QStringLiteral("extrude must be a positive number"));
                    t.sprite->setExtrude(uint(v));
                }),
        real("--scale", 11, "<float>", {"Scales all images before creating the sheet. E.g. use 0.5 for half size"},
             [](OptionTarget& t, float v) {
                 // Written as a negated comparison so that NaN is refused too: every comparison
                 // with NaN is false, and a test for v <= 0 would let it through.
                 if (!(v > 0.0f))
                     throw Error(23, QStringLiteral("scale must be a positive floating point number"));
                 t.sprite->setScale(double(v));
             }),
        text("--scale-mode", 22, "<mode>", {"Use mode for scaling:"},
             shortNameOrKey<ScaleMode>({{"fast", Fast}, {"smooth", Smooth}, {"scale2x", Scale2x}, {"eagle", Eagle}, {"hq2x", Hq2x}},
                                       [](OptionTarget& t, const auto& v) { t.sprite->setScaleMode(v); }))
            .listing(enumKeys<ScaleMode>()),

        line("  Additional settings for AndEngine:"),
        text("--andengine-java", 59, "<filename>", {"Data file name for the java output"},
             [](OptionTarget& t, const QString& v) { t.andEngine->setJavaFileName(GFileName(v)); })
            .helpAtColumn(39),
        text("--andengine-packagename", 60, "<name>", {"Package name to use for the java output"},
             [](OptionTarget& t, const QString& v) { t.andEngine->setPackageName(v); })
            .helpAtColumn(39),
        text("--andengine-wraps", 61, wrapPlaceholder, {"Texture wrapping parameter (see opengl/andengine documentation)"},
             shortNameOrKey(wraps, [](OptionTarget& t, const auto& v) { t.andEngine->wrap()->setS(v); }))
            .helpAtColumn(39),
        text("--andengine-wrapt", 62, wrapPlaceholder, {"Texture wrapping parameter (see opengl/andengine documentation)"},
             shortNameOrKey(wraps, [](OptionTarget& t, const auto& v) { t.andEngine->wrap()->setT(v); }))
            .helpAtColumn(39),
        text("--andengine-minfilter", 63, "<name>", {QStringLiteral("Min filter (%1)").arg(joinedKeys<AndEngine::MinFilter>(", "))},
             shortNameOrKey<AndEngine::MinFilter>(
                 {{"nearest", AndEngine::Nearest}, {"linear", AndEngine::Linear}, {"linear_mipmap_linear", AndEngine::LinearMipmapLinear},
                  {"linear_mipmap_nearest", AndEngine::LinearMipmapNearest}, {"nearest_mipmap_linear", AndEngine::NearestMipmapLinear},
                  {"nearest_mipmap_nearest", AndEngine::NearestMipmapNearest}},
                 [](OptionTarget& t, const auto& v) { t.andEngine->setMinFilter(v); }))
            .helpAtColumn(39),
        text("--andengine-magfilter", 64, "<name>", {QStringLiteral("Mag filter (%1)").arg(joinedKeys<AndEngine::MagFilter>(", "))},
             shortNameOrKey<AndEngine::MagFilter>({{"nearest", AndEngine::MagNearest}, {"linear", AndEngine::MagLinear}},
                                                  [](OptionTarget& t, const auto& v) { t.andEngine->setMagFilter(v); }))
            .helpAtColumn(39),
        blank(),

        line("  Debugging:"),
        flag("--shape-debug", 52, {"Creates boxes around shapes for debugging"}, [](OptionTarget& t) { t.settings->setShapeDebug(true); }),
        flag("--verbose", 74, {"Be verbose"}, [](OptionTarget& t) { t.settings->setVerbose(true); }),
        flag("--quiet", 58, {"No output except for errors"}, [](OptionTarget& t) { t.settings->setQuiet(true); }),
        blank(),
    };
    return rows;
}

} // namespace

const std::vector<CommandLineOption>& OptionTable::rows()
{
    // Built on the first call and not at program start, because the rows read the enums' keys
    // while they are made. The table is never changed afterwards, so references and pointers to
    // its rows stay valid while the program runs.
    static const std::vector<CommandLineOption> table = buildTable();
    return table;
}

// Returns pointers into the static table, so the caller does not own the options and must not
// delete them. The list itself is built anew on each call.
std::vector<const CommandLineOption*> OptionTable::inParseOrder()
{
    std::vector<const CommandLineOption*> options;
    // Iterates by reference; a copy of the row would leave the stored pointer dangling after each
    // round.
    for (const CommandLineOption& row : rows()) {
        // Drops rows without a turn, such as "--gui", which is listed in the help but not parsed
        // here.
        if (row.parseOrder > 0)
            options.push_back(&row);
    }
    // Sorts by turn, so "--format" (1) comes first although its row stands after "--sheet" (24).
    // Being stable, the sort keeps the table's order for rows that share a number.
    std::stable_sort(options.begin(), options.end(),
              [](const CommandLineOption* a, const CommandLineOption* b) { return a->parseOrder < b->parseOrder; });
    return options;
}

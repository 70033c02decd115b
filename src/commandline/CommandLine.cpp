#include "CommandLine.h"

#include "ConsoleStream.h"
#include "exporters/DataExporter.h"
#include "exporters/DataExporterRegistry.h"
#include "exporters/ExporterText.h"
#include "UsageText.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTextStream>

#include <functional>

namespace {

Q_LOGGING_CATEGORY(commandLineLog, "atlasmith.commandline", QtWarningMsg)

template<typename T>
using ShortNames = QList<QPair<const char*, T>>;

// A value from the option's own short names, or else a key of the enum.
template<typename T>
void setByShortNameOrKey(const QString& value, const ShortNames<T>& shortNames, const std::function<void(T)>& setValue,
                         const std::function<void(const QString&)>& setKey)
{
    for (const auto& entry : shortNames) {
        if (value == QLatin1String(entry.first)) {
            setValue(entry.second);
            return;
        }
    }
    setKey(value);
}

Error rangeError(const char* option, const char* bound)
{
    return Error(36, QStringLiteral("Value for %1 must be %2 0 ").arg(QLatin1String(option), QLatin1String(bound)));
}

} // namespace

QStringList CommandLine::takeProjectFiles()
{
    QStringList projects;
    for (int i = 0; i < m_arguments.size(); ++i) {
        if (m_arguments.at(i).endsWith(QLatin1String(".ams"), Qt::CaseInsensitive))
            projects.append(m_arguments.takeAt(i--));
    }
    return projects;
}

bool CommandLine::takeValue(const QString& name, QString& value)
{
    const int index = m_arguments.indexOf(name);
    if (index < 0)
        return false;
    if (index + 1 >= m_arguments.size())
        throw Error(36, QStringLiteral("Missing value for parameter %1").arg(name));
    value = m_arguments.takeAt(index + 1);
    m_arguments.removeAt(index);
    return true;
}

void CommandLine::refuseRepetition(const QString& name) const
{
    if (m_arguments.count(name) > 1)
        throw Error(36, QStringLiteral("Parameter %1 specified multiple times.").arg(name));
}

bool CommandLine::takeString(const QString& name, QString& value)
{
    refuseRepetition(name);
    return takeValue(name, value);
}

bool CommandLine::takeInt(const QString& name, int& value)
{
    refuseRepetition(name);
    QString text;
    if (!takeValue(name, text))
        return false;
    bool ok = false;
    value = text.toInt(&ok, 10);
    if (!ok)
        throw Error(36, QStringLiteral("Illegal value for %1: %2, integer required").arg(name, text));
    return true;
}

bool CommandLine::takeFloat(const QString& name, float& value)
{
    refuseRepetition(name);
    QString text;
    if (!takeValue(name, text))
        return false;
    bool ok = false;
    value = text.toFloat(&ok);
    if (!ok)
        throw Error(36, QStringLiteral("Illegal value for %1: %2, float required").arg(name, text));
    return true;
}

bool CommandLine::takeFlag(const QString& name)
{
    const int index = m_arguments.indexOf(name);
    if (index < 0)
        return false;
    m_arguments.removeAt(index);
    return true;
}

bool CommandLine::takeAll(const QString& name, QStringList& values)
{
    bool taken = false;
    QString value;
    while (takeValue(name, value)) {
        values.append(value);
        taken = true;
    }
    return taken;
}

void CommandLine::parseArguments(Settings* settings, const CommandLine& arguments)
{
    CommandLine copy = arguments;
    copy.applyOptions(settings);
}

namespace {

AutoSDSettings* parseAutoSDVariant(const QString& value)
{
    const QStringList parts = value.split(QLatin1Char(':'));
    if (parts.size() < 2)
        throw Error(36, QStringLiteral("--autosd-variant: Value must contain at least <scale>:<extenstion>, is: %1").arg(value));
    int next = 0;
    bool ok = false;
    const float scale = parts.at(next++).toFloat(&ok);
    if (!ok)
        throw Error(36, QStringLiteral("--autosd-variant: First value must be a floating point value (scale), is: %1").arg(parts.at(0)));
    if (scale < 0.01f || scale > 10.0f)
        throw Error(36, QStringLiteral("--autosd-variant: scale must be between 0.01 and 10.0, is: %1").arg(double(scale), 0, 'g', 6));
    const QString extension = parts.at(next++);
    bool allowFraction = false;
    if (next < parts.size() && parts.at(next) == QLatin1String("allowfraction")) {
        allowFraction = true;
        ++next;
    }
    int width = 2048;
    if (next < parts.size()) {
        width = parts.at(next).toInt(&ok, 10);
        if (!ok)
            throw Error(36, QStringLiteral("--autosd-variant: argument (width/size) must be integer, is: %1").arg(parts.at(next)));
        if (width < 1)
            throw Error(36, QStringLiteral("--autosd-variant: argument (width/size) at least be 1, is: %1").arg(width));
        ++next;
    }
    int height = width;
    if (next < parts.size()) {
        height = parts.at(next).toInt(&ok, 10);
        if (!ok)
            throw Error(36, QStringLiteral("--autosd-variant: argument (height) must be integer, is: %1").arg(parts.at(next)));
        if (height < 1)
            throw Error(36, QStringLiteral("--autosd-variant: argument (height) at least be 1, is: %1").arg(height));
        ++next;
    }
    if (next < parts.size()) {
        throw Error(36, QStringLiteral("--autosd-variant: Value must be <scale>:<extenstion>[:allowfraction][:<width>[:<height>]], is: %1")
                            .arg(value));
    }
    qCDebug(commandLineLog) << "AutoSD variant" << extension << "scale" << scale << "size" << width << height;
    auto* variant = new AutoSDSettings();
    variant->setExtension(extension);
    variant->setScale(double(scale));
    variant->setMaxTextureSize(QSize(width, height));
    variant->setAcceptFractionalValues(allowFraction);
    return variant;
}

uint parseBackgroundColor(const QString& value)
{
    static const QRegularExpression sixHexDigits(QStringLiteral("^[0-9a-fA-F]{6}$"));
    if (!sixHexDigits.match(value).hasMatch()) {
        throw Error(36, QStringLiteral("Illegal color value specified.\nUse 3 pairs of hexadecimal digits (0-9, a-f), each pair "
                                       "represents a color channel\nin the order red, green, blue. E.g. ff0000 = red, ffffff = "
                                       "white, 000000 = black"));
    }
    return 0xff000000u | value.toUInt(nullptr, 16);
}

void deriveTextureFormat(Settings* settings, bool pixelFormatGiven)
{
    const QString sheet = settings->textureFileName().toString().toLower();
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
        if (pixelFormatGiven && settings->outputFormat() != SettingsBase::ETC1)
            throw Error(36, QStringLiteral("pkm output format is only supported with ETC1 compression"));
        settings->setTextureFormat(SettingsBase::pkm);
        settings->setOutputFormat(SettingsBase::ETC1);
    } else if (sheet.endsWith(QLatin1String(".ppm"))) {
        throw Error(36, QStringLiteral("Can't derive ppm internal format. Please use --texture-format (ppm_ascii|ppm_binary)"));
    }
}

} // namespace

void CommandLine::applyOptions(Settings* settings)
{
    SpriteSettings* sprite = settings->globalSpriteSettings();
    AlgorithmSettings* algorithm = settings->algorithmSettings();
    AndEngine* andEngine = settings->andEngine();
    QString text;
    int number = 0;
    float real = 0.0f;
    QStringList list;
    bool pixelFormatGiven = false;

    if (takeString(QStringLiteral("--format"), text)) {
        settings->selectDataFormat(text);
        const DataExporter* exporter = DataExporterRegistry::instance().exporter(text);
        settings->setAllowRotation(exporter->supportsRotation());
        sprite->setTrimMode(exporter->supportsTrimming() ? SpriteSettings::Trim : SpriteSettings::None);
        algorithm->setSizeConstraints(exporter->supportsNPOT() ? AlgorithmSettings::AnySize : AlgorithmSettings::POT);
    }
    if (takeString(QStringLiteral("--algorithm"), text))
        algorithm->setAlgorithm(text);
    if (takeString(QStringLiteral("--maxrects-heuristics"), text)) {
        AlgorithmMaxRectsSettings* maxRects = algorithm->maxRects();
        setByShortNameOrKey<AlgorithmMaxRectsSettings::Heuristic>(
            text,
            {{"best", AlgorithmMaxRectsSettings::Best}, {"shortSide", AlgorithmMaxRectsSettings::ShortSideFit},
             {"longSide", AlgorithmMaxRectsSettings::LongSideFit}, {"area", AlgorithmMaxRectsSettings::AreaFit},
             {"bottomLeft", AlgorithmMaxRectsSettings::BottomLeft}, {"contactPoint", AlgorithmMaxRectsSettings::ContactPoint}},
            [maxRects](AlgorithmMaxRectsSettings::Heuristic value) { maxRects->setHeuristic(value); },
            [maxRects](const QString& key) { maxRects->setHeuristic(key); });
    }
    if (takeString(QStringLiteral("--basic-sort-by"), text)) {
        AlgorithmBasicSettings* basic = algorithm->basic();
        setByShortNameOrKey<AlgorithmBasicSettings::SortBy>(
            text,
            {{"best", AlgorithmBasicSettings::Best}, {"name", AlgorithmBasicSettings::Name}, {"width", AlgorithmBasicSettings::Width},
             {"height", AlgorithmBasicSettings::Height}, {"area", AlgorithmBasicSettings::Area},
             {"circumference", AlgorithmBasicSettings::Circumference}},
            [basic](AlgorithmBasicSettings::SortBy value) { basic->setSortBy(value); },
            [basic](const QString& key) { basic->setSortBy(key); });
    }
    if (takeString(QStringLiteral("--basic-order"), text)) {
        AlgorithmBasicSettings* basic = algorithm->basic();
        setByShortNameOrKey<AlgorithmBasicSettings::Order>(
            text, {{"ascending", AlgorithmBasicSettings::Ascending}, {"descending", AlgorithmBasicSettings::Descending}},
            [basic](AlgorithmBasicSettings::Order value) { basic->setOrder(value); },
            [basic](const QString& key) { basic->setOrder(key); });
    }
    const auto positive = [](const char* option, int value) {
        if (value <= 0)
            throw rangeError(option, ">");
        return value;
    };
    const auto notNegative = [](const char* option, int value) {
        if (value < 0)
            throw rangeError(option, ">=");
        return uint(value);
    };
    if (takeInt(QStringLiteral("--width"), number))
        settings->setFixedTextureSize(QSize(positive("--width", number), settings->fixedTextureSize().height()));
    if (takeInt(QStringLiteral("--height"), number))
        settings->setFixedTextureSize(QSize(settings->fixedTextureSize().width(), positive("--height", number)));
    if (takeInt(QStringLiteral("--max-width"), number))
        settings->setMaxTextureSize(QSize(positive("--max-width", number), settings->maxTextureSize().height()));
    if (takeInt(QStringLiteral("--max-height"), number))
        settings->setMaxTextureSize(QSize(settings->maxTextureSize().width(), positive("--max-height", number)));
    if (takeInt(QStringLiteral("--max-size"), number)) {
        positive("--max-size", number);
        settings->setMaxTextureSize(QSize(number, number));
    }
    if (takeFloat(QStringLiteral("--scale"), real)) {
        if (!(real > 0.0f))
            throw Error(23, QStringLiteral("scale must be a positive floating point number"));
        sprite->setScale(double(real));
    }
    if (takeInt(QStringLiteral("--padding"), number)) {
        settings->setShapePadding(notNegative("--padding", number));
        settings->setBorderPadding(uint(number));
    }
    if (takeInt(QStringLiteral("--trim-threshold"), number)) {
        if (number < 1 || number > 255)
            throw Error(24, QStringLiteral("trimThreshold must be 1..255"));
        sprite->setTrimThreshold(uint(number));
    }
    if (takeInt(QStringLiteral("--shape-padding"), number))
        settings->setShapePadding(notNegative("--shape-padding", number));
    if (takeInt(QStringLiteral("--border-padding"), number))
        settings->setBorderPadding(notNegative("--border-padding", number));
    if (takeInt(QStringLiteral("--inner-padding"), number))
        sprite->setInnerPadding(notNegative("--inner-padding", number));
    if (takeString(QStringLiteral("--texturepath"), text))
        settings->setTextureSubPath(text);
    if (takeString(QStringLiteral("--main-extension"), text))
        settings->setMainExtension(text);
    if (takeInt(QStringLiteral("--png-opt-level"), number))
        settings->setPngOptimizationLevel(notNegative("--png-opt-level", number));
    if (settings->pngOptimizationLevel() > 7)
        throw Error(36, QStringLiteral("Optimzation levels for --png-opt-level: [0..7] where 0=off, 7=extreme, 2=default"));
    if (takeFlag(QStringLiteral("--force-identical-layout")))
        settings->setForceIdenticalLayout(true);
    list.clear();
    if (takeAll(QStringLiteral("--autosd-variant"), list)) {
        for (const QString& value : qAsConst(list))
            settings->appendAutoSDSettings(parseAutoSDVariant(value));
    }
    if (takeString(QStringLiteral("--scale-mode"), text)) {
        setByShortNameOrKey<ScaleMode>(text,
                                       {{"fast", Fast}, {"smooth", Smooth}, {"scale2x", Scale2x}, {"eagle", Eagle}, {"hq2x", Hq2x}},
                                       [sprite](ScaleMode value) { sprite->setScaleMode(value); },
                                       [sprite](const QString& key) { sprite->setScaleMode(key); });
    }
    if (takeString(QStringLiteral("--data"), text))
        settings->setDataFileName(GFileName(text));
    if (takeString(QStringLiteral("--sheet"), text))
        settings->setTextureFileName(GFileName(text));
    if (takeFlag(QStringLiteral("--trim")))
        sprite->setTrimMode(SpriteSettings::Trim);
    if (takeFlag(QStringLiteral("--no-trim")))
        sprite->setTrimMode(SpriteSettings::None);
    if (takeFlag(QStringLiteral("--crop")))
        sprite->setTrimMode(SpriteSettings::CropKeepPos);
    if (takeString(QStringLiteral("--trim-mode"), text))
        sprite->setTrimMode(text);
    if (takeFlag(QStringLiteral("--flip-pvr")))
        settings->setFlipPVR(true);
    if (takeFlag(QStringLiteral("--allow-free-size")))
        algorithm->setSizeConstraints(AlgorithmSettings::AnySize);
    if (takeString(QStringLiteral("--allow-free-size-mode"), text))
        algorithm->setFreeSizeMode(text);
    if (takeString(QStringLiteral("--pack-mode"), text))
        algorithm->setFreeSizeMode(text);
    if (takeString(QStringLiteral("--size-constraints"), text))
        algorithm->setSizeConstraints(text);
    if (takeFlag(QStringLiteral("--force-squared")))
        algorithm->setForceSquared(true);
    if (takeFlag(QStringLiteral("--force-word-aligned")))
        algorithm->setForceWordAligned(true);
    if (takeFlag(QStringLiteral("--disable-rotation")))
        settings->setAllowRotation(false);
    if (takeFlag(QStringLiteral("--enable-rotation")))
        settings->setAllowRotation(true);
    if (takeString(QStringLiteral("--opt"), text)) {
        setByShortNameOrKey<SettingsBase::OutputFormat>(
            text,
            {{"RGBA8888", SettingsBase::RGBA8888}, {"BGRA8888", SettingsBase::BGRA8888}, {"RGBA4444", SettingsBase::RGBA4444},
             {"RGBA5555", SettingsBase::RGBA5555}, {"RGBA5551", SettingsBase::RGBA5551}, {"RGB888", SettingsBase::RGB888},
             {"RGB565", SettingsBase::RGB565}, {"PVRTC4", SettingsBase::PVRTC4}, {"PVRTC2", SettingsBase::PVRTC2},
             {"PVRTC4 (no alpha)", SettingsBase::PVRTC4_NOALPHA}, {"PVRTC2 (no alpha)", SettingsBase::PVRTC2_NOALPHA},
             {"Alpha", SettingsBase::ALPHA}, {"Alpha+Intensity", SettingsBase::ALPHA_INTENSITY}, {"ETC1", SettingsBase::ETC1}},
            [settings](SettingsBase::OutputFormat value) { settings->setOutputFormat(value); },
            [settings](const QString& key) { settings->setOutputFormat(key); });
        pixelFormatGiven = true;
    }
    if (takeFlag(QStringLiteral("--opt565")))
        settings->setOutputFormat(SettingsBase::RGB565);
    if (takeFlag(QStringLiteral("--opt4444")))
        settings->setOutputFormat(SettingsBase::RGBA4444);
    const QList<QPair<const char*, SettingsBase::DitherType>> ditherFlags = {
        {"--dither", SettingsBase::FloydSteinberg},        {"--dither-fs", SettingsBase::FloydSteinberg},
        {"--dither-none-nn", SettingsBase::NearestNeighbour}, {"--dither-none-linear", SettingsBase::Linear},
        {"--dither-fs-alpha", SettingsBase::FloydSteinbergAlpha}, {"--dither-atkinson", SettingsBase::Atkinson},
        {"--dither-atkinson-alpha", SettingsBase::AtkinsonAlpha}};
    for (const auto& flag : ditherFlags) {
        if (takeFlag(QString::fromLatin1(flag.first)))
            settings->setDitherType(flag.second);
    }
    if (takeFlag(QStringLiteral("--disable-auto-alias")))
        settings->setAutoAliasEnabled(false);
    if (takeInt(QStringLiteral("--extrude"), number)) {
        if (number < 0)
            throw Error(24, QStringLiteral("extrude must be a positive number"));
        sprite->setExtrude(uint(number));
    }
    if (takeInt(QStringLiteral("--dpi"), number))
        settings->setDpi(uint(positive("--dpi", number)));
    if (takeInt(QStringLiteral("--jpg-quality"), number)) {
        if (number < -1 || number > 100)
            throw Error(36, QStringLiteral("Value for --jpg-quality must be -1 (default) or 0..100, is: %1").arg(number));
        settings->setJpgQuality(number == -1 ? 80u : uint(number));
    }
    if (takeFlag(QStringLiteral("--shape-debug")))
        settings->setShapeDebug(true);
    if (takeFlag(QStringLiteral("--premultiply-alpha")))
        settings->setPremultiplyAlpha(true);
    if (takeFlag(QStringLiteral("--heuristic-mask")))
        sprite->setHeuristicMask(true);
    if (takeFlag(QStringLiteral("--trim-sprite-names")))
        settings->setTrimSpriteNames(true);
    list.clear();
    if (takeAll(QStringLiteral("--ignore-files"), list))
        settings->setIgnoreFileList(list);
    list.clear();
    if (takeAll(QStringLiteral("--replace"), list))
        settings->setReplaceList(list);
    if (takeFlag(QStringLiteral("--quiet")))
        settings->setQuiet(true);
    if (takeString(QStringLiteral("--andengine-java"), text))
        andEngine->setJavaFileName(GFileName(text));
    if (takeString(QStringLiteral("--andengine-packagename"), text))
        andEngine->setPackageName(text);
    const ShortNames<AndEngineWrap::Wrap> wraps = {{"clamp", AndEngineWrap::Clamp}, {"repeat", AndEngineWrap::Repeat}};
    AndEngineWrap* wrap = andEngine->wrap();
    if (takeString(QStringLiteral("--andengine-wraps"), text)) {
        setByShortNameOrKey<AndEngineWrap::Wrap>(text, wraps, [wrap](AndEngineWrap::Wrap value) { wrap->setS(value); },
                                                 [wrap](const QString& key) { wrap->setS(key); });
    }
    if (takeString(QStringLiteral("--andengine-wrapt"), text)) {
        setByShortNameOrKey<AndEngineWrap::Wrap>(text, wraps, [wrap](AndEngineWrap::Wrap value) { wrap->setT(value); },
                                                 [wrap](const QString& key) { wrap->setT(key); });
    }
    if (takeString(QStringLiteral("--andengine-minfilter"), text)) {
        setByShortNameOrKey<AndEngine::MinFilter>(
            text,
            {{"nearest", AndEngine::Nearest}, {"linear", AndEngine::Linear}, {"linear_mipmap_linear", AndEngine::LinearMipmapLinear},
             {"linear_mipmap_nearest", AndEngine::LinearMipmapNearest}, {"nearest_mipmap_linear", AndEngine::NearestMipmapLinear},
             {"nearest_mipmap_nearest", AndEngine::NearestMipmapNearest}},
            [andEngine](AndEngine::MinFilter value) { andEngine->setMinFilter(value); },
            [andEngine](const QString& key) { andEngine->setMinFilter(key); });
    }
    if (takeString(QStringLiteral("--andengine-magfilter"), text)) {
        setByShortNameOrKey<AndEngine::MagFilter>(
            text, {{"nearest", AndEngine::MagNearest}, {"linear", AndEngine::MagLinear}},
            [andEngine](AndEngine::MagFilter value) { andEngine->setMagFilter(value); },
            [andEngine](const QString& key) { andEngine->setMagFilter(key); });
    }
    if (takeFlag(QStringLiteral("--reduce-border-artifacts")))
        settings->setReduceBorderArtifacts(true);
    if (takeString(QStringLiteral("--background-color"), text))
        settings->setBackgroundColor(parseBackgroundColor(text));
    if (takeFlag(QStringLiteral("--auto-sd")) && !settings->addHalfSizeVariant()) {
        throw Error(11, QStringLiteral("Texture filename for --auto-sd must end with -hd, -ipadhd, @2x or 2x. Use --autosd-variant "
                                       "for more options."));
    }
    if (takeString(QStringLiteral("--texture-format"), text))
        settings->setTextureFormat(text);
    else
        deriveTextureFormat(settings, pixelFormatGiven);
    takeFlag(QStringLiteral("--enable-swf-import"));
    takeFlag(QStringLiteral("--smart-update"));
    if (takeFlag(QStringLiteral("--help"))) {
        printUsage();
        throw CommandLineFinished{0};
    }
    if (takeFlag(QStringLiteral("--version")))
        printVersionAndExit();
    if (takeString(QStringLiteral("--plist"), text)) {
        ConsoleStream::instance()->printWarning(
            QStringLiteral("\"--plist\" is deprecated. Please use \"--data <filename> --format cocos2d\" instead."));
        settings->selectDataFormat(QStringLiteral("cocos2d"));
        settings->setDataFileName(GFileName(text));
    }
    if (takeFlag(QStringLiteral("--verbose")))
        settings->setVerbose(true);

    for (const QString& argument : qAsConst(m_arguments)) {
        if (argument.startsWith(QLatin1String("--"))) {
            printUsage();
            throw Error(36, QStringLiteral("Unknown argument %1 - please check parameters or visit %2 for newer version")
                                .arg(argument, productWebAddress()));
        }
        settings->addCommandLineFiles(argument);
    }
}

void CommandLine::printUsage()
{
    UsageText::print();
}

void CommandLine::printVersionAndExit()
{
    QTextStream out(stdout);
    out << "Atlasmith " << QCoreApplication::applicationVersion() << '\n';
    out.flush();
    throw CommandLineFinished{0};
}

/*
 * Provides PNG writing through QPNGOptimizer; reading is declined by both canRead() and load().
 * options() describes the settings a user can choose, and configure() translates the same keys
 * into setter calls, so the two have to agree on every name. save() assigns the image, applies the
 * settings and then writes, and it reports a failure by exception rather than by its return value.
 */
#include "PNGLoaderPlugin.h"

#include "settings/core/Error.h"
#include "imagelib/pngoptimizer/QPNGOptimizer.h"

#include <QObject>

namespace QtUniversalImageLoader {

namespace {

// These keys are shared by options() and configure(). The names with a Prefix constant are
// completed by a decimal number, as in "MemoryLevel8".
const QString presetKey = QStringLiteral("PresetOptimization");
const QString filterBeginKey = QStringLiteral("FilterRangeBegin");
const QString filterEndKey = QStringLiteral("FilterRangeEnd");
const QString windowSizeKey = QStringLiteral("ZlibWindowSize");
const QString compressionLevelPrefix = QStringLiteral("CompressionLevel");
const QString memoryLevelPrefix = QStringLiteral("MemoryLevel");
const QString strategyPrefix = QStringLiteral("CompressionStrategy");

using BoolSetter = void (QPNGOptimizer::*)(bool);

// Maps each on/off key to the setter it drives. The names must match those in options(), or a
// switch would be offered and then ignored. The list is built on the first call and shared
// afterwards.
const QList<QPair<QString, BoolSetter>>& switchSetters()
{
    static const QList<QPair<QString, BoolSetter>> setters = {
        {QStringLiteral("NeedInterlacing"), &QPNGOptimizer::setNeedInterlacing},
        {QStringLiteral("NeedBitDepthReduction"), &QPNGOptimizer::setNeedBitDepthReduction},
        {QStringLiteral("NeedColorTypeReduction"), &QPNGOptimizer::setNeedColorTypeReduction},
        {QStringLiteral("NeedPaletteReduction"), &QPNGOptimizer::setNeedPaletteReduction},
        {QStringLiteral("NeedIDATRecording"), &QPNGOptimizer::setNeedIDATRecording},
    };
    return setters;
}

// Fills the fields common to all option types. An Enumeration also needs its entries, which the
// caller adds afterwards.
ImageLoaderOption option(const QString& name, const QString& label, const QString& description,
                         ImageLoaderOption::Type type, const QVariant& defaultValue)
{
    ImageLoaderOption descriptor;
    descriptor.name = name;
    descriptor.label = label;
    descriptor.description = description;
    descriptor.type = type;
    descriptor.defaultValue = defaultValue;
    return descriptor;
}

// Each entry carries the enum value as an int, the form configure() converts back to DeltaFilter.
// It reads the setting with toInt(), so the number has to arrive there; a name such as "FilterUp"
// would turn into 0.
QList<ImageLoaderOptionValue> filterEntries()
{
    return {
        {QStringLiteral("FilterNone"), QObject::tr("Delta filter: None"), QObject::tr("Scanline is transmitted unmodified"),
         int(QPNGOptimizer::FilterNone)},
        {QStringLiteral("FilterLeft"), QObject::tr("Delta filter: Left"),
         QObject::tr("For each pixel transmit difference between current and prior pixel"), int(QPNGOptimizer::FilterLeft)},
        {QStringLiteral("FilterUp"), QObject::tr("Delta filter: Up"),
         QObject::tr("For each pixel transmit difference between current and above pixel"), int(QPNGOptimizer::FilterUp)},
        {QStringLiteral("FilterAverage"), QObject::tr("Delta filter: Average"),
         QObject::tr("Use values of left and above pixel to predict current pixel value"), int(QPNGOptimizer::FilterAverage)},
        {QStringLiteral("FilterPaeth"), QObject::tr("Delta filter: Paeth"),
         QObject::tr("Use Paeth predictor to compute each pixel value"), int(QPNGOptimizer::FilterPaeth)},
        {QStringLiteral("FilterAdaptive"), QObject::tr("Delta filter: Adaptive"),
         QObject::tr("Use different filter for each scanline"), int(QPNGOptimizer::FilterAdaptive)},
    };
}

// The ten switches "<prefix>0" to "<prefix>9".
void appendFamily(QList<ImageLoaderOption>& options, const QString& prefix, const char* label, const char* description)
{
    for (int n = 0; n <= 9; ++n) {
        // The text is translated while it still holds %1 and the number is put in afterwards, so
        // one translation serves all ten switches.
        options.append(option(prefix + QString::number(n), QObject::tr(label).arg(n), QObject::tr(description).arg(n),
                              ImageLoaderOption::Boolean, false));
    }
}

// A key "<prefix><decimal number>" adds the number to the list; its value does not matter.
bool appendNumberOfKey(const QString& key, const QString& prefix, QList<int>& numbers)
{
    // The result tells whether the key belongs to this prefix, not whether a number was found.
    // "CompressionLevel9" adds 9; "CompressionLevelX" adds nothing but still counts as handled, so
    // no other prefix is tried.
    if (!key.startsWith(prefix))
        return false;
    bool ok = false;
    const int number = QStringView(key).mid(prefix.size()).toInt(&ok, 10);
    if (ok)
        numbers.append(number);
    return true;
}

} // namespace

PNGLoaderPlugin::PNGLoaderPlugin(ImageLoader*, bool autoUnregister)
    : ImageLoaderPlugin({QStringLiteral("png")}, QStringLiteral("PNG"), autoUnregister)
{
}

// Goes through the given options once. Single values are passed on at once, while filter ends and
// numbered keys are collected and set after the loop. Keys that match nothing are ignored.
void PNGLoaderPlugin::configure(QPNGOptimizer& optimizer, const ImageLoaderOptions& options)
{
    // An end of the range whose key is absent stays at FilterAdaptive; with neither key present
    // the range is adaptive alone.
    int firstFilter = QPNGOptimizer::FilterAdaptive;
    int lastFilter = QPNGOptimizer::FilterAdaptive;
    // The presence of a numbered key selects its number, so leaving one out means leaving out the
    // key, not setting it to false.
    QList<int> compressionLevels, memoryLevels, strategies;
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        const QString& key = it.key();
        if (key == presetKey)
            optimizer.setPresetOptimization(short(it.value().toInt()));
        else if (key == filterBeginKey)
            firstFilter = it.value().toInt();
        else if (key == filterEndKey)
            lastFilter = it.value().toInt();
        else if (key == windowSizeKey)
            optimizer.setZlibWindowSize(static_cast<unsigned short>(it.value().toInt()));
        else if (appendNumberOfKey(key, compressionLevelPrefix, compressionLevels)
                 || appendNumberOfKey(key, memoryLevelPrefix, memoryLevels)
                 || appendNumberOfKey(key, strategyPrefix, strategies))
            continue;
        // Reached by every key that is not a numbered one. The keys handled above match no switch
        // name, so they pass through without effect.
        for (const auto& setter : switchSetters()) {
            if (key == setter.first)
                (optimizer.*setter.second)(it.value().toBool());
        }
    }
    // Both ends go into one call, and the map may deliver them in either order, so this has to
    // wait until the loop is done.
    optimizer.setFilterRange({QPNGOptimizer::DeltaFilter(firstFilter), QPNGOptimizer::DeltaFilter(lastFilter)});
    // The three lists are set even when empty, so the optimizer is told explicitly that no number
    // was chosen.
    optimizer.setCompressionLevels(compressionLevels);
    optimizer.setMemoryLevels(memoryLevels);
    optimizer.setCompressionStrategies(strategies);
}

bool PNGLoaderPlugin::save(const QString& fileName, const QImage& image, const ImageLoaderOptions& options)
{
    // The starting value -1 is also the default that options() gives for the preset, so leaving
    // the preset key out and passing its default amount to the same level.
    QPNGOptimizer optimizer(-1);
    // The image goes in before the settings, so nothing this assignment does to the optimizer can
    // undo what configure() sets.
    optimizer = image;
    configure(optimizer, options);
    const QString error = optimizer.save(fileName);
    // A non-empty text means failure and is passed on as the message of the exception. This
    // function never returns false, so callers must be ready to catch Error.
    if (!error.isEmpty())
        throw Error(12, error);
    return true;
}

bool PNGLoaderPlugin::load(const QString&, QImage*, QString*, ImageLoaderOptions*)
{
    return false;
}

// The list is built anew on each call, so labels and descriptions follow the translation installed
// at that time. The defaults only describe the settings: configure() does not consult them and
// acts on the keys it is given.
QList<ImageLoaderOption> PNGLoaderPlugin::options() const
{
    QList<ImageLoaderOption> options;
    options.append(option(presetKey, QObject::tr("Preset Optimization"), QObject::tr("Preset optimization level (-1 == disabled)"),
                          ImageLoaderOption::Integer, -1));
    // Begin and end are separate options with the same choices, because configure() reads them
    // under two keys and joins them into one range.
    ImageLoaderOption first = option(filterBeginKey, QObject::tr("Delta filters range begin"), QObject::tr("First filter to use"),
                                     ImageLoaderOption::Enumeration, 0);
    first.entries = filterEntries();
    options.append(first);
    ImageLoaderOption last = option(filterEndKey, QObject::tr("Delta filters range end"), QObject::tr("Last filter to use"),
                                    ImageLoaderOption::Enumeration, 0);
    last.entries = filterEntries();
    options.append(last);
    // The five switches repeat the names in switchSetters(); a new one has to be added in both
    // places to take effect.
    options.append(option(QStringLiteral("NeedInterlacing"), QObject::tr("Need interlacing"), QObject::tr("Create interlaced image"),
                          ImageLoaderOption::Boolean, false));
    options.append(option(QStringLiteral("NeedBitDepthReduction"), QObject::tr("Need bit depth reduction"),
                          QObject::tr("Reduce bit depth of image"), ImageLoaderOption::Boolean, false));
    options.append(option(QStringLiteral("NeedColorTypeReduction"), QObject::tr("Need color type reduction"),
                          QObject::tr("Reduce color type"), ImageLoaderOption::Boolean, false));
    options.append(option(QStringLiteral("NeedPaletteReduction"), QObject::tr("Need palette reduction"),
                          QObject::tr("Reduce palette of image"), ImageLoaderOption::Boolean, false));
    options.append(option(QStringLiteral("NeedIDATRecording"), QObject::tr("Need IDAT recording"),
                          QObject::tr("Create new IDAT recording"), ImageLoaderOption::Boolean, false));
    // Each call adds ten switches, thirty in all. Their names are the prefixes that configure()
    // passes to appendNumberOfKey().
    appendFamily(options, compressionLevelPrefix, "Compression level %1", "Try %1 compression level");
    appendFamily(options, memoryLevelPrefix, "Memory level %1", "Try %1 memory level");
    appendFamily(options, strategyPrefix, "Compression strategy %1", "Try %1 compression strategy");
    // A window size of 0 is still handed to the optimizer when its key is present; without the key
    // the setter is not called at all.
    options.append(option(windowSizeKey, QObject::tr("Zlib window size"),
                          QObject::tr("Window size for deflate compression (use default if set to 0)"),
                          ImageLoaderOption::Integer, 0));
    return options;
}

// Has to stay in step with load(), which fails for every file.
bool PNGLoaderPlugin::canRead() const
{
    return false;
}

bool PNGLoaderPlugin::canWrite() const
{
    return true;
}

ImageFormats PNGLoaderPlugin::formats() const
{
    return {{QStringLiteral("png"), QStringLiteral("PNG file format")}};
}

} // namespace QtUniversalImageLoader

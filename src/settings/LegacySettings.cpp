/*
 * Reads a binary project file into a map of loosely typed values and converts that map into a
 * Settings object. readLegacyProject() fills the map with defaults, lays the file's values over
 * them and makes the paths absolute. convertLegacySettings() then takes the values out through the
 * typed getters, which supply a fallback for a key that is absent or null. Data format and
 * algorithm names are looked up in the installed catalogs, so both catalogs must be in place
 * before a project is read. Failures are reported by throwing Error with a numeric code.
 */
#include "LegacySettings.h"

#include "AlgorithmCatalog.h"
#include "DataFormatCatalog.h"
#include "Settings.h"
#include "settings/core/Error.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>

#ifndef ATLASMITH_WEBSITE
#define ATLASMITH_WEBSITE "the Atlasmith web site"
#endif

namespace {

const char* const fileFormatError = "File format error";

Error damagedFile()
{
    return Error(22, QString::fromLatin1(fileFormatError));
}

// Fallbacks of the typed reads, for keys whose fallback is not the type's zero.
const QHash<QString, QVariant>& fallbacks()
{
    // These can differ from resetToDefaults(). A key that the file stores as null replaces the
    // default, and the getter then ends up here: a null maxTextureSize reads as -1 x -1, not as
    // 2048 x 2048.
    static const QHash<QString, QVariant> table = {
        {QStringLiteral("maxTextureSize"), QSize(-1, -1)},
        {QStringLiteral("forcedTextureSize"), QSize(-1, -1)},
        {QStringLiteral("jpgQuality"), -1},
        {QStringLiteral("autoAliasEnabled"), true},
        {QStringLiteral("libGdxFilteringX"), QStringLiteral("Linear")},
        {QStringLiteral("libGdxFilteringY"), QStringLiteral("Linear")},
        {QStringLiteral("andengine-minfilter"), QStringLiteral("linear")},
        {QStringLiteral("andengine-magfilter"), QStringLiteral("linear")},
        {QStringLiteral("scaleMode"), QStringLiteral("smooth")},
        {QStringLiteral("andengine-wrapt"), QStringLiteral("clamp")},
        {QStringLiteral("andengine-wraps"), QStringLiteral("clamp")},
        {QStringLiteral("dpi"), 72},
        {QStringLiteral("basic-sort-by"), QStringLiteral("best")},
        {QStringLiteral("basic-order"), QStringLiteral("ascending")},
        {QStringLiteral("maxrects-heuristics"), QStringLiteral("best")},
    };
    return table;
}

void requireOneOf(const QVariant& value, const QStringList& accepted, int code, const QString& message)
{
    // The comparison is exact and case-sensitive. A null value becomes an empty string and is
    // refused like any other unknown word.
    if (!accepted.contains(value.toString()))
        throw Error(code, message);
}

bool hasExtension(const QString& path, const QStringList& extensions)
{
    // Only the path is lowered, so the extensions must be passed in lower case and with their dot:
    // "Sheet.PVR.CCZ" matches ".pvr.ccz".
    const QString lower = path.toLower();
    for (const QString& extension : extensions) {
        if (lower.endsWith(extension))
            return true;
    }
    return false;
}

// Returns a null string for a number that is not in the table; the callers test for it with
// isNull().
QString nameOfNumber(const QList<LegacySettings::NamedNumber>& table, int number)
{
    for (const LegacySettings::NamedNumber& entry : table) {
        if (entry.first == number)
            return entry.second;
    }
    return QString();
}

// Reads the primitives of the file's QDataStream encoding, refusing every count and
// length that the remaining bytes cannot hold.
class LegacyStreamReader
{
public:
    explicit LegacyStreamReader(QIODevice* device)
        : m_stream(device)
    {
        // The stream version is pinned because the encoding of some types depends on it; the
        // default would follow the Qt the program is built with.
        m_stream.setVersion(QDataStream::Qt_4_8);
        m_stream.setByteOrder(QDataStream::BigEndian);
    }

    // QDataStream keeps its first failure until it is reset, so one check after several reads
    // covers them all.
    bool ok() const { return m_stream.status() == QDataStream::Ok; }
    qint64 remaining() const { return m_stream.device()->bytesAvailable(); }

    template<typename T>
    T read()
    {
        // Value-initialised, so that a read past the end yields zero instead of an undefined
        // value.
        T value{};
        m_stream >> value;
        return value;
    }

    // A null string when the data ends or the length does not fit.
    QString readString(bool* valid)
    {
        // The length counts bytes, not characters. A length with all bits set marks a null string,
        // which is valid and has no bytes after it.
        const quint32 length = read<quint32>();
        *valid = ok();
        if (!*valid || length == 0xFFFFFFFFu)
            return QString();
        // Characters take two bytes, so an odd length is damage. The test against the remaining
        // bytes comes before the allocation; otherwise a damaged length could ask for almost 4 GB.
        if (length % 2 != 0 || qint64(length) > remaining()) {
            *valid = false;
            return QString();
        }
        // Reading from the device directly is fine between stream reads, since QDataStream does
        // not read ahead; both continue at the same position.
        const QByteArray bytes = m_stream.device()->read(length);
        QString text(int(length / 2), Qt::Uninitialized);
        // Joins big-endian byte pairs: 0x20 0xAC becomes 0x20AC. The uchar casts keep a byte above
        // 0x7F from being sign-extended into the upper half.
        for (int i = 0; i < text.size(); ++i)
            text[i] = QChar(ushort((uchar(bytes[2 * i]) << 8) | uchar(bytes[2 * i + 1])));
        return text;
    }

    // Decodes one value as type id, null flag and payload. On failure it returns false and leaves
    // *value untouched.
    bool readValue(QVariant* value)
    {
        const quint32 type = read<quint32>();
        const bool isNull = read<quint8>() != 0;
        if (!ok())
            return false;
        bool valid = true;
        QVariant payload;
        switch (type) {
        case 0:
            // This type carries a string that has to be consumed to reach the next pair, but its
            // text is dropped and the payload stays an invalid QVariant.
            readString(&valid);
            break;
        case 1:
            payload = read<quint8>() != 0;
            break;
        case 2:
            payload = read<qint32>();
            break;
        case 3:
            payload = read<quint32>();
            break;
        case 6:
            payload = read<double>();
            break;
        case 10:
            payload = readString(&valid);
            break;
        case 11:
            payload = readStringList(&valid);
            break;
        case 21: {
            const qint32 width = read<qint32>();
            const qint32 height = read<qint32>();
            payload = QSize(width, height);
            break;
        }
        case 135:
            // The file holds this float as an eight-byte double; reading only four bytes would
            // shift everything after it.
            payload = static_cast<float>(read<double>());
            break;
        default:
            // The payload length of an unknown type is not known, so the start of the next pair
            // cannot be found and reading has to stop.
            return false;
        }
        // The payload is read even when the null flag is set, because the file contains it either
        // way; the flag only decides what is handed on.
        if (!valid || !ok())
            return false;
        *value = isNull ? QVariant() : payload;
        return true;
    }

private:
    QStringList readStringList(bool* valid)
    {
        const quint32 count = read<quint32>();
        // Every string needs at least its four length bytes, so a count of 1000 requires 4000
        // bytes to be left. The product is formed in 64 bits and cannot wrap.
        if (!ok() || qint64(count) * 4 > remaining()) {
            *valid = false;
            return {};
        }
        QStringList list;
        // Ends at the first bad string; valid is then false and the caller rejects the whole
        // value.
        for (quint32 i = 0; i < count && *valid; ++i)
            list.append(readString(valid));
        return list;
    }

    QDataStream m_stream;
};

// The settings map; the first occurrence of a key wins. Throws for damaged data.
QHash<QString, QVariant> readSettingsMap(LegacyStreamReader& reader)
{
    const quint32 count = reader.read<quint32>();
    // Every pair takes at least a key length, a type id and a null flag.
    if (!reader.ok() || qint64(count) * 9 > reader.remaining())
        throw damagedFile();
    QHash<QString, QVariant> map;
    for (quint32 i = 0; i < count; ++i) {
        bool valid = false;
        const QString key = reader.readString(&valid);
        QVariant value;
        if (!valid || !reader.readValue(&value))
            throw damagedFile();
        // A repeated key is still decoded above, so that the reader stands at the start of the
        // next pair.
        if (!map.contains(key))
            map.insert(key, value);
    }
    return map;
}

} // namespace

// Sets no defaults; they are filled in when a project is read.
LegacySettings::LegacySettings() = default;

// Replaces the current values by those of a project file. If the file cannot be opened, the
// earlier values stay; once it is open they give way to the defaults, even when a later step
// throws.
void LegacySettings::readLegacyProject(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(22, QStringLiteral("Can't open file %1 for reading:\n").arg(fileName) + file.errorString());
    resetToDefaults();

    LegacyStreamReader reader(&file);
    bool valid = false;
    const QString header = reader.readString(&valid);
    // The valid flag needs no test here: a failed read returns a null string, which differs from
    // the expected header.
    if (header != QLatin1String("Atlasmith"))
        throw damagedFile();
    const QString writerVersion = reader.readString(&valid);
    const qint32 formatVersion = reader.read<qint32>();
    const qint32 compatibility = reader.read<qint32>();
    reader.read<qint32>(); // reserved
    // Only format 1 with a compatibility number of zero or less is accepted: 1 and 0 pass, while 1
    // and 1 or 2 and 0 are refused. The writer's version is used for this message alone.
    if (formatVersion != 1 || compatibility > 0) {
        throw Error(22, QStringLiteral("Can't open file %1 for reading:\nFile was created with incompatible Atlasmith "
                                       "Version %2\nPlease check " ATLASMITH_WEBSITE " for an update!")
                            .arg(fileName, writerVersion));
    }
    // The whole map is decoded before any of it is merged, so a damaged file cannot leave a
    // mixture of defaults and file values.
    const QHash<QString, QVariant> map = readSettingsMap(reader);
    // The values go in without setCheckedValue(), so neither its range checks nor the side effects
    // of setDataFormat() apply. The result therefore does not depend on the order in which the
    // hash is walked.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        m_values.insert(it.key(), it.value());

    resolvePaths(QFileInfo(fileName).absoluteDir());
    // -1 can be stored in the file or come from the fallback for a null entry; both become 80. An
    // absent key already has 80 from the defaults.
    if (intValue(QStringLiteral("jpgQuality")) == -1)
        setValue(QStringLiteral("jpgQuality"), 80);
}

// Starts from an empty map, so keys without a default here, such as the file names, end up absent.
// Throws when a catalog is missing or does not know the default format or algorithm.
void LegacySettings::resetToDefaults()
{
    m_values.clear();
    setOutputFormat(0);
    setDitherType(0);
    setCheckedValue(QStringLiteral("backgroundColor"), 0u);
    setCheckedValue(QStringLiteral("shapeDebug"), false);
    setCheckedValue(QStringLiteral("scale"), 1.0f);
    setCheckedValue(QStringLiteral("extrude"), 0);
    setCheckedValue(QStringLiteral("shapePadding"), 2);
    setCheckedValue(QStringLiteral("borderPadding"), 2);
    setCheckedValue(QStringLiteral("allowRotation"), true);
    setCheckedValue(QStringLiteral("allowFreeSize"), false);
    setCheckedValue(QStringLiteral("maxTextureSize"), QSize(2048, 2048));
    // This may change allowRotation and allowFreeSize, so it has to follow their defaults above.
    // trim is set at the end and is therefore true whatever the format supports.
    setDataFormat(QStringLiteral("cocos2d"));
    setCheckedValue(QStringLiteral("textureFormat"), QStringLiteral("png"));
    setValue(QStringLiteral("jpgQuality"), 80);
    setCheckedValue(QStringLiteral("autoAliasEnabled"), true);
    setCheckedValue(QStringLiteral("premultiplyAlpha"), false);
    setCheckedValue(QStringLiteral("heuristicMask"), false);
    setCheckedValue(QStringLiteral("trimThreshold"), 1);
    setCheckedValue(QStringLiteral("libGdxFilteringX"), QStringLiteral("Linear"));
    setCheckedValue(QStringLiteral("libGdxFilteringY"), QStringLiteral("Linear"));
    setCheckedValue(QStringLiteral("andengine-minfilter"), QStringLiteral("linear"));
    setCheckedValue(QStringLiteral("andengine-magfilter"), QStringLiteral("linear"));
    setCheckedValue(QStringLiteral("textureSubPath"), QStringLiteral(""));
    setCheckedValue(QStringLiteral("trimSpriteNames"), false);
    setCheckedValue(QStringLiteral("innerPadding"), 0);
    setCheckedValue(QStringLiteral("crop"), false);
    setCheckedValue(QStringLiteral("scaleMode"), QStringLiteral("smooth"));
    setCheckedValue(QStringLiteral("flipPVR"), false);
    setCheckedValue(QStringLiteral("andengine-wrapt"), QStringLiteral("clamp"));
    setCheckedValue(QStringLiteral("andengine-wraps"), QStringLiteral("clamp"));
    setCheckedValue(QStringLiteral("dpi"), 72);
    setCheckedValue(QStringLiteral("andengine-packagename"), QStringLiteral("Texture"));
    setCheckedValue(QStringLiteral("reduceBorderArtifacts"), false);
    setCheckedValue(QStringLiteral("autoSD"), false);
    setCheckedValue(QStringLiteral("forcedTextureSize"), QSize(-1, -1));
    setAlgorithm(QStringLiteral("MaxRects"));
    setCheckedValue(QStringLiteral("trim"), true);
}

void LegacySettings::resolvePaths(const QDir& projectDirectory)
{
    // Absolute paths are only cleaned; others are taken from the project's folder: with a project
    // in /work/game, "../art/a.png" becomes /work/art/a.png.
    const auto resolve = [&projectDirectory](const QString& path) {
        return QDir::cleanPath(projectDirectory.absoluteFilePath(path));
    };
    for (const char* key : {"textureFileName", "dataFileName", "andengine-java"}) {
        // An empty path must stay empty, as resolving it would give the project folder itself. The
        // others are stored through setCheckedValue(), so here a texture or Java file name from
        // the project can be refused for its extension.
        const QString path = stringValue(QString::fromLatin1(key));
        if (!path.isEmpty())
            setCheckedValue(QString::fromLatin1(key), resolve(path));
    }
    QStringList files;
    const QStringList stored = stringListValue(QStringLiteral("fileList"));
    for (const QString& path : stored)
        files.append(resolve(path));
    setValue(QStringLiteral("fileList"), files);
}

QVariant LegacySettings::value(const QString& key, const QVariant& fallback) const
{
    // A stored null counts as absent, so callers need not tell the two apart.
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd() || found->isNull())
        return fallback;
    return *found;
}

void LegacySettings::setValue(const QString& key, const QVariant& value)
{
    const auto found = m_values.constFind(key);
    if (found != m_values.constEnd() && *found == value)
        return;
    m_values.insert(key, value);
}

// Checks a value by its key and stores it; keys without a rule are stored as they are. The range
// and word checks throw before the map changes, whereas the file-name checks throw after it, so a
// refused file name remains stored.
void LegacySettings::setCheckedValue(const QString& key, const QVariant& value)
{
    static const QStringList minFilters = {"nearest", "linear", "linear_mipmap_linear", "linear_mipmap_nearest",
                                           "nearest_mipmap_linear", "nearest_mipmap_nearest"};
    static const QStringList magFilters = {"nearest", "linear"};
    static const QStringList wraps = {"clamp", "repeat"};
    static const QStringList scaleModes = {"smooth", "fast", "scale2x", "scale3x", "scale4x", "eagle", "hq2x"};

    if (key == QLatin1String("scale")) {
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // numbers.
        if (!(value.toFloat() > 0.0f))
            throw Error(23, QStringLiteral("scale must be a positive floating point number"));
    } else if (key == QLatin1String("extrude")) {
        if (value.toInt() < 0)
            throw Error(24, QStringLiteral("extrude must be a positive number"));
    } else if (key == QLatin1String("trimThreshold")) {
        // Both ends belong to the range: 1 and 255 pass, 0 and 256 are refused.
        if (value.toInt() < 1 || value.toInt() > 255)
            throw Error(24, QStringLiteral("trimThreshold must be 1..255"));
    } else if (key == QLatin1String("innerPadding") || key == QLatin1String("shapePadding")) {
        if (value.toInt() < 0)
            throw Error(26, QStringLiteral("%1 must be a positive number").arg(key));
    } else if (key == QLatin1String("borderPadding")) {
        if (value.toInt() < 0)
            throw Error(27, QStringLiteral("borderPadding must be a positive number"));
    } else if (key == QLatin1String("andengine-minfilter")) {
        requireOneOf(value, minFilters, 32,
                     QStringLiteral("Supported filter formats for min filter: ") + minFilters.join(QStringLiteral(", ")));
    } else if (key == QLatin1String("andengine-magfilter")) {
        requireOneOf(value, magFilters, 32, QStringLiteral("Supported filter formats for mag filter: nearest, linear"));
    } else if (key == QLatin1String("andengine-wrapt") || key == QLatin1String("andengine-wraps")) {
        requireOneOf(value, wraps, 32, QStringLiteral("Supported wrap settings are: clamp, repeat"));
    } else if (key == QLatin1String("scaleMode")) {
        requireOneOf(value, scaleModes, 16,
                     QStringLiteral("Scale mode must either be \"smooth\", \"fast\" , \"scale2x\", \"eagle\""));
    } else if (key == QLatin1String("dataFormat")) {
        // setDataFormat() stores the name itself and adjusts dependent keys, so this branch
        // returns before the plain store below.
        setDataFormat(value.toString());
        return;
    } else if (key == QLatin1String("algorithm")) {
        setAlgorithm(value.toString());
        return;
    }
    setValue(key, value);

    // The two file-name checks look at the value after it is stored.
    const QString text = value.toString();
    // An empty name passes, since it means that no file name is set. Case does not matter:
    // "Sheet.PNG" is accepted.
    if (key == QLatin1String("textureFileName") && !text.isEmpty()
        && !hasExtension(text, {".png", ".jpg", ".pvr", ".pvr.gz", ".pvr.ccz"})) {
        throw Error(20, QStringLiteral("Texture file format not supported. Supported formats are .png .jpg .pvr .pvr.ccz .pvr.gz"));
    }
    if (key == QLatin1String("andengine-java") && !text.isEmpty() && !hasExtension(text, {".java"}))
        throw Error(20, QStringLiteral("Java file name must end with .java"));
}

// Two fallbacks are nested: the key's own entry in the table, then false. Unset, autoAliasEnabled
// reads as true and flipPVR as false.
bool LegacySettings::boolValue(const QString& key) const
{
    return value(key, fallbacks().value(key, false)).toBool();
}

int LegacySettings::intValue(const QString& key) const
{
    // Unset, dpi reads as 72 from the table, and extrude, which has no entry there, as 0.
    return value(key, fallbacks().value(key, 0)).toInt();
}

uint LegacySettings::uintValue(const QString& key) const
{
    return value(key, fallbacks().value(key, 0u)).toUInt();
}

float LegacySettings::floatValue(const QString& key) const
{
    return value(key, fallbacks().value(key, 0.0f)).toFloat();
}

QString LegacySettings::stringValue(const QString& key) const
{
    // A key found neither in the map nor in the table gives a null string, which the path code
    // treats as an empty path.
    return value(key, fallbacks().value(key, QString())).toString();
}

QStringList LegacySettings::stringListValue(const QString& key) const
{
    // The fallback table is not consulted for lists; an absent list is an empty one.
    return value(key, QStringList()).toStringList();
}

QSize LegacySettings::sizeValue(const QString& key) const
{
    const QVariant stored = value(key, fallbacks().value(key, QSize(-1, -1)));
    // A stored value of a type that cannot become a size is treated like a missing one without an
    // entry in the table.
    return stored.canConvert<QSize>() ? stored.toSize() : QSize(-1, -1);
}

// Stores the format's name, not its number, because the conversion looks it up by name: 3 is
// stored as "RGB565", and 13 throws.
void LegacySettings::setOutputFormat(int number)
{
    const QString name = nameOfNumber(legacyPixelFormats(), number);
    if (name.isNull())
        throw Error(16, QStringLiteral("Unknown outputFormat"));
    setValue(QStringLiteral("outputFormat"), name);
}

// Works like setOutputFormat(): 2 is stored as "FloydSteinberg", and a number outside the table
// throws before the map changes.
void LegacySettings::setDitherType(int number)
{
    const QString name = nameOfNumber(legacyDitherTypes(), number);
    if (name.isNull())
        throw Error(17, QStringLiteral("Unknown ditherType"));
    setValue(QStringLiteral("ditherType"), name);
}

void LegacySettings::setDataFormat(const QString& name)
{
    const DataFormatCatalog* catalog = DataFormatCatalog::installed();
    DataFormatCapabilities capabilities;
    // Without an installed catalog every name is unknown, and the message then ends in an empty
    // list of formats.
    if (!catalog || !catalog->find(name, &capabilities)) {
        const QStringList ids = catalog ? catalog->ids() : QStringList();
        throw Error(19, QStringLiteral("Unknown format: %1\nAvailable formats: %2").arg(name, ids.join(QStringLiteral(", "))));
    }
    setValue(QStringLiteral("dataFormat"), name);
    // The capabilities act in one direction only. A format without rotation or trimming switches
    // these off, and one that supports NPOT switches free sizes on, but choosing another format
    // later does not undo it.
    if (!capabilities.supportsRotation)
        setValue(QStringLiteral("allowRotation"), false);
    if (!capabilities.supportsTrimming)
        setValue(QStringLiteral("trim"), false);
    if (capabilities.supportsNPOT)
        setValue(QStringLiteral("allowFreeSize"), true);
}

void LegacySettings::setAlgorithm(const QString& name)
{
    // Called for its exception alone; the id is dropped and looked up again during conversion.
    findAlgorithmByName(name);
    setValue(QStringLiteral("algorithm"), name);
}

QList<LegacySettings::NamedNumber> LegacySettings::legacyPixelFormats()
{
    // The numbers index the array in outputFormatForLegacyNumber(), so they must run from 0
    // without gaps, in the same order as that array.
    return {{0, "RGBA8888"}, {1, "RGBA4444"}, {2, "RGB888"}, {3, "RGB565"}, {4, "RGBA5551"},
            {5, "RGBA5555"}, {6, "BGRA8888"}, {7, "PVRTC2"}, {8, "PVRTC4"}, {9, "PVRTC2 (no alpha)"},
            {10, "PVRTC4 (no alpha)"}, {11, "Alpha"}, {12, "Alpha+Intensity"}};
}

const QList<LegacySettings::NamedNumber>& LegacySettings::legacyDitherTypes()
{
    // The conversion casts these numbers straight to SettingsBase::DitherType, so they have to
    // agree with the values of that enum.
    static const QList<NamedNumber> types = {{0, "NearestNeighbour"}, {1, "Linear"}, {2, "FloydSteinberg"},
                                             {3, "FloydSteinberg+Alpha"}, {4, "Atkinson"}, {5, "Atkinson+Alpha"}};
    return types;
}

int LegacySettings::legacyPixelFormatFromName(const QString& name)
{
    // Names are compared exactly: "RGB565" gives 3, "rgb565" throws. File values reach the map
    // unchecked, so an unknown name is first noticed here.
    for (const NamedNumber& format : legacyPixelFormats()) {
        if (format.second == name)
            return format.first;
    }
    throw Error(16, QStringLiteral("Unknown output format: %1").arg(name));
}

int LegacySettings::legacyDitherTypeFromName() const
{
    const QString name = stringValue(QStringLiteral("ditherType"));
    for (const NamedNumber& dither : legacyDitherTypes()) {
        if (dither.second == name)
            return dither.first;
    }
    throw Error(17, QStringLiteral("Unknown ditherType: %1").arg(name));
}

int LegacySettings::findAlgorithmByName(const QString& name)
{
    const AlgorithmCatalog* catalog = AlgorithmCatalog::installed();
    // A missing catalog is treated like an unknown name by using -1, so both cases end in the same
    // error.
    const int id = catalog ? catalog->algorithmId(name) : -1;
    if (id < 0) {
        const QStringList names = catalog ? catalog->algorithmNames() : QStringList();
        throw Error(18, QStringLiteral("Unknown algorithm: %1\nAvailable algorithms: %2").arg(name, names.join(QStringLiteral(", "))));
    }
    return id;
}

namespace {

// Calls the setter with the value of the first row whose text matches exactly. Without a match the
// setter is not called, and the target keeps what it had. Callers name T explicitly, as it cannot
// be deduced from a braced table and a lambda.
template<typename T>
void setFromTable(const QString& text, const QList<QPair<const char*, T>>& table, const std::function<void(T)>& setter)
{
    for (const auto& row : table) {
        if (text == QLatin1String(row.first)) {
            setter(row.second);
            return;
        }
    }
}

// The number is used as an index without a check and must be 0 to 12; legacyPixelFormatFromName()
// returns no other. For example, 7 selects PVRTC2.
SettingsBase::OutputFormat outputFormatForLegacyNumber(int number)
{
    static const SettingsBase::OutputFormat formats[] = {
        SettingsBase::RGBA8888, SettingsBase::RGBA4444, SettingsBase::RGB888, SettingsBase::RGB565,
        SettingsBase::RGBA5551, SettingsBase::RGBA5555, SettingsBase::BGRA8888, SettingsBase::PVRTC2,
        SettingsBase::PVRTC4, SettingsBase::PVRTC2_NOALPHA, SettingsBase::PVRTC4_NOALPHA, SettingsBase::ALPHA,
        SettingsBase::ALPHA_INTENSITY};
    return formats[number];
}

void applyTextureFormatFromName(Settings* settings)
{
    // The conversion takes the texture format from the file name alone and does not read the
    // textureFormat key. The order of the endings is free, since "a.pvr.gz" does not end in
    // ".pvr". Without a match the format stays as it was.
    const QString name = settings->textureFileName().toString().toLower();
    const QList<QPair<const char*, SettingsBase::TextureFormat>> endings = {
        {".pvr", SettingsBase::pvr2}, {".pvr.ccz", SettingsBase::pvr2ccz}, {".pvr.gz", SettingsBase::pvr2gz},
        {".png", SettingsBase::png}, {".jpg", SettingsBase::jpg}};
    for (const auto& ending : endings) {
        if (name.endsWith(QLatin1String(ending.first))) {
            settings->setTextureFormat(ending.second);
            return;
        }
    }
}

} // namespace

// Builds a new Settings object, which the caller owns. The map itself is not changed. Throws for
// an unknown pixel format, dither type or algorithm.
Settings* LegacySettings::convertLegacySettings() const
{
    // Several lookups below can throw; the unique_ptr then frees the half-filled object.
    auto settings = std::make_unique<Settings>();
    SpriteSettings* sprite = settings->globalSpriteSettings();
    AlgorithmSettings* algorithm = settings->algorithmSettings();
    AndEngine* andEngine = settings->andEngine();

    settings->setBackgroundColor(uintValue(QStringLiteral("backgroundColor")));
    settings->setShapeDebug(boolValue(QStringLiteral("shapeDebug")));
    sprite->setScale(double(floatValue(QStringLiteral("scale"))));
    sprite->setExtrude(uint(intValue(QStringLiteral("extrude"))));
    settings->setShapePadding(uint(intValue(QStringLiteral("shapePadding"))));
    settings->setBorderPadding(uint(intValue(QStringLiteral("borderPadding"))));
    settings->setAllowRotation(boolValue(QStringLiteral("allowRotation")));
    // The old switch has two states: true becomes AnySize, false becomes POT.
    algorithm->setSizeConstraints(boolValue(QStringLiteral("allowFreeSize")) ? AlgorithmSettings::AnySize
                                                                             : AlgorithmSettings::POT);
    settings->setMaxTextureSize(sizeValue(QStringLiteral("maxTextureSize")));
    settings->setJpgQuality(uint(intValue(QStringLiteral("jpgQuality"))));
    settings->setAutoAliasEnabled(boolValue(QStringLiteral("autoAliasEnabled")));
    settings->setPremultiplyAlpha(boolValue(QStringLiteral("premultiplyAlpha")));
    sprite->setHeuristicMask(boolValue(QStringLiteral("heuristicMask")));
    sprite->setTrimThreshold(uint(intValue(QStringLiteral("trimThreshold"))));
    sprite->setInnerPadding(uint(intValue(QStringLiteral("innerPadding"))));
    // crop takes precedence: with both crop and trim true the mode is CropKeepPos, and trim is
    // looked at only when crop is false.
    if (boolValue(QStringLiteral("crop")))
        sprite->setTrimMode(SpriteSettings::CropKeepPos);
    else
        sprite->setTrimMode(boolValue(QStringLiteral("trim")) ? SpriteSettings::Trim : SpriteSettings::None);
    settings->setFlipPVR(boolValue(QStringLiteral("flipPVR")));
    settings->setDpi(uint(intValue(QStringLiteral("dpi"))));
    settings->setReduceBorderArtifacts(boolValue(QStringLiteral("reduceBorderArtifacts")));
    settings->setFixedTextureSize(sizeValue(QStringLiteral("forcedTextureSize")));
    settings->selectDataFormat(stringValue(QStringLiteral("dataFormat")));
    settings->setTrimSpriteNames(boolValue(QStringLiteral("trimSpriteNames")));
    settings->setTextureSubPath(stringValue(QStringLiteral("textureSubPath")));
    andEngine->setPackageName(stringValue(QStringLiteral("andengine-packagename")));
    settings->setDataFileName(GFileName(stringValue(QStringLiteral("dataFileName"))));
    settings->setTextureFileName(GFileName(stringValue(QStringLiteral("textureFileName"))));
    andEngine->setJavaFileName(GFileName(stringValue(QStringLiteral("andengine-java"))));
    // Goes from name to number to enum: "RGB565" becomes 3, which selects SettingsBase::RGB565.
    settings->setOutputFormat(outputFormatForLegacyNumber(legacyPixelFormatFromName(stringValue(QStringLiteral("outputFormat")))));
    settings->setDitherType(static_cast<SettingsBase::DitherType>(legacyDitherTypeFromName()));
    settings->libGdx()->filtering()->setX(stringValue(QStringLiteral("libGdxFilteringX")));
    settings->libGdx()->filtering()->setY(stringValue(QStringLiteral("libGdxFilteringY")));

    // The word settings from here on do not throw for an unknown word; they leave the value that
    // the new Settings object started with.
    setFromTable<ScaleMode>(stringValue(QStringLiteral("scaleMode")),
                            {{"smooth", Smooth}, {"fast", Fast}, {"scale2x", Scale2x}, {"scale3x", Scale3x},
                             {"scale4x", Scale4x}, {"eagle", Eagle}, {"hq2x", Hq2x}},
                            [sprite](ScaleMode mode) { sprite->setScaleMode(mode); });
    setFromTable<AndEngine::MinFilter>(
        stringValue(QStringLiteral("andengine-minfilter")),
        {{"nearest", AndEngine::Nearest}, {"linear", AndEngine::Linear},
         {"linear_mipmap_linear", AndEngine::LinearMipmapLinear}, {"linear_mipmap_nearest", AndEngine::LinearMipmapNearest},
         {"nearest_mipmap_linear", AndEngine::NearestMipmapLinear}, {"nearest_mipmap_nearest", AndEngine::NearestMipmapNearest}},
        [andEngine](AndEngine::MinFilter filter) { andEngine->setMinFilter(filter); });
    setFromTable<AndEngine::MagFilter>(stringValue(QStringLiteral("andengine-magfilter")),
                                       {{"nearest", AndEngine::MagNearest}, {"linear", AndEngine::MagLinear}},
                                       [andEngine](AndEngine::MagFilter filter) { andEngine->setMagFilter(filter); });
    // One table serves both directions; only the setter differs.
    const QList<QPair<const char*, AndEngineWrap::Wrap>> wraps = {{"clamp", AndEngineWrap::Clamp}, {"repeat", AndEngineWrap::Repeat}};
    AndEngineWrap* wrap = andEngine->wrap();
    setFromTable<AndEngineWrap::Wrap>(stringValue(QStringLiteral("andengine-wraps")), wraps,
                                      [wrap](AndEngineWrap::Wrap mode) { wrap->setS(mode); });
    setFromTable<AndEngineWrap::Wrap>(stringValue(QStringLiteral("andengine-wrapt")), wraps,
                                      [wrap](AndEngineWrap::Wrap mode) { wrap->setT(mode); });

    // The catalog's id is cast to the enum, so the registry's ids must equal the AlgorithmId
    // values.
    algorithm->setAlgorithm(static_cast<AlgorithmSettings::AlgorithmId>(findAlgorithmByName(stringValue(QStringLiteral("algorithm")))));
    AlgorithmBasicSettings* basic = algorithm->basic();
    // resetToDefaults() sets neither of the two basic keys, so a project without them gets "best"
    // and "ascending" from the fallback table. They are converted whichever algorithm is selected.
    setFromTable<AlgorithmBasicSettings::SortBy>(
        stringValue(QStringLiteral("basic-sort-by")),
        {{"best", AlgorithmBasicSettings::Best}, {"name", AlgorithmBasicSettings::Name}, {"width", AlgorithmBasicSettings::Width},
         {"height", AlgorithmBasicSettings::Height}, {"area", AlgorithmBasicSettings::Area},
         {"circumference", AlgorithmBasicSettings::Circumference}},
        [basic](AlgorithmBasicSettings::SortBy sortBy) { basic->setSortBy(sortBy); });
    setFromTable<AlgorithmBasicSettings::Order>(
        stringValue(QStringLiteral("basic-order")),
        {{"ascending", AlgorithmBasicSettings::Ascending}, {"descending", AlgorithmBasicSettings::Descending}},
        [basic](AlgorithmBasicSettings::Order order) { basic->setOrder(order); });
    AlgorithmMaxRectsSettings* maxRects = algorithm->maxRects();
    setFromTable<AlgorithmMaxRectsSettings::Heuristic>(
        stringValue(QStringLiteral("maxrects-heuristics")),
        {{"best", AlgorithmMaxRectsSettings::Best}, {"shortSide", AlgorithmMaxRectsSettings::ShortSideFit},
         {"longSide", AlgorithmMaxRectsSettings::LongSideFit}, {"area", AlgorithmMaxRectsSettings::AreaFit},
         {"bottomLeft", AlgorithmMaxRectsSettings::BottomLeft}, {"contactPoint", AlgorithmMaxRectsSettings::ContactPoint}},
        [maxRects](AlgorithmMaxRectsSettings::Heuristic heuristic) { maxRects->setHeuristic(heuristic); });

    // Reads the texture file name back from the new object, so it has to come after
    // setTextureFileName().
    applyTextureFormatFromName(settings.get());
    settings->setFileList(GFileNameList(stringListValue(QStringLiteral("fileList"))));
    // Unlike the file list, which resolvePaths() has made absolute, the ignore patterns and rename
    // rules are passed on as they were stored.
    settings->setIgnoreFileList(stringListValue(QStringLiteral("ignoreFilesList")));
    settings->setReplaceList(stringListValue(QStringLiteral("replaceList")));
    if (boolValue(QStringLiteral("autoSD")))
        settings->addHalfSizeVariant(); // the older half-size switch
    settings->setFileFormatVersion(1);
    return settings.release();
}

/*
 * Loads, saves and edits a whole project document. Loading picks the parser by the first bytes of
 * the file: markup goes through the XML reader and then the version upgrade, other content goes
 * through LegacySettings. Saving serializes into a memory buffer first, which then goes to a file,
 * to the user's stored defaults or into a string. The remaining methods change the settings tree
 * in place or derive scaling numbers from it, and the class registry is filled at the end.
 */
#include "Settings.h"

#include "DataFormatCatalog.h"
#include "LegacySettings.h"
#include "settings/core/GSettings.h"
#include "settings/serializable/GSerializableReader.h"
#include "settings/serializable/GSerializableWriter.h"
#include "settings/core/AtomicFileWriter.h"
#include "settings/core/Error.h"
#include "settings/core/NumberUtils.h"
#include "settings/serializable/GSerializableFactory.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <memory>

Settings::Settings(QObject* parent)
    : SettingsBase(parent)
{
}

void Settings::setVerbose(bool)
{
}

namespace {

const QString defaultSettingsKey = QStringLiteral("defaultSettings");

// Where the markup of an XML project starts: after a byte-order mark and white space.
int markupStart(const QByteArray& head)
{
    // Returns head.size() when nothing but white space follows, so callers must check the index
    // before using it. A byte-order mark, a newline and then '<' give 4. The uchar cast keeps
    // bytes from 0x80 up from turning negative where char is signed.
    int position = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (position < head.size() && QChar::isSpace(uchar(head.at(position))))
        ++position;
    return position;
}

// XML projects start with '<'; the older binary format starts with the length of its
// header string.
bool looksLikeXml(QFile& file)
{
    // Peeking leaves the read position at the start, so the readAll() in loadFromFile still gets
    // the whole file. The '<' has to appear within these 4096 bytes to count.
    const QByteArray head = file.peek(4096);
    const int start = markupStart(head);
    return start < head.size() && head.at(start) == '<';
}

Settings* readProject(const QDir& baseDirectory, const QByteArray& data, const QString& fileName)
{
    // Cuts off the same prefix that looksLikeXml skips, so the reader's input starts at the
    // markup.
    GSerializableReader reader(baseDirectory, data.mid(markupStart(data)));
    std::unique_ptr<GSerializable> root(reader.readRoot());
    auto* settings = qobject_cast<Settings*>(root.get());
    // The cast gives null for a root of another class, such as a lone SpriteSettings. The root
    // still owns the object here, so its class name can go into the message and the throw frees
    // it.
    if (!settings) {
        throw Error(39, QStringLiteral("%1 is not an Atlasmith project: it holds %2 settings")
                            .arg(fileName, QString::fromLatin1(root->metaObject()->className())));
    }
    // Both pointers refer to one object; letting go of it here passes ownership to the caller.
    root.release();
    return settings;
}

} // namespace

Settings* Settings::loadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(22, QStringLiteral("Can't open file %1 for reading: %2\n").arg(fileName, file.errorString()));
    if (file.size() == 0)
        return loadDefaults();
    if (looksLikeXml(file)) {
        Settings* settings = readProject(QFileInfo(fileName).absoluteDir(), file.readAll(), fileName);
        settings->upgradeLoadedSettings();
        return settings;
    }
    // The legacy reader takes a file name rather than this open file.
    file.close();
    LegacySettings legacy;
    legacy.readLegacyProject(fileName);
    return legacy.convertLegacySettings();
}

Settings* Settings::loadDefaults()
{
    // The key also stands in for the file name in readProject's error message.
    const QByteArray stored = GSettings().value(defaultSettingsKey).toByteArray();
    if (!stored.isEmpty()) {
        try {
            std::unique_ptr<Settings> settings(readProject(QDir::current(), stored, defaultSettingsKey));
            // saveAsDefault stores the complete document, paths included. A new project takes over
            // the preferences but not the sprites, texture, data and Java file names of the
            // project they came from.
            settings->setFileList(GFileNameList());
            settings->setTextureFileName(GFileName());
            settings->setDataFileName(GFileName());
            settings->andEngine()->setJavaFileName(GFileName());
            settings->upgradeLoadedSettings();
            // Comes after the setters and the upgrade, so that none of them leaves the fresh
            // document marked as changed.
            settings->setModified(false);
            return settings.release();
        } catch (const Error&) {
            // Broken stored defaults fall back to the built-in ones.
        }
    }
    // A new project is in the current format: saved and opened again, it must not be
    // taken for an older file and "upgraded" over the user's choices.
    auto* settings = new Settings();
    settings->setFileFormatVersion(1);
    settings->setModified(false);
    return settings;
}

void Settings::saveToFile(const QString& fileName)
{
    // The document is built completely in memory, so the target file is not touched until
    // serialization has succeeded. The writer gets the project's own directory as its base, the
    // same one loadFromFile gives the reader.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        GSerializableWriter writer(QFileInfo(fileName).absoluteDir(), &buffer);
        writer.beginDocument();
        writer << static_cast<const GSerializable*>(this);
        writer.endDocument();
    }
    if (!AtomicFileWriter::write(fileName, buffer.data()))
        throw Error(21, QStringLiteral("Can't save %1").arg(fileName));
    setModified(false);
}

void Settings::saveAsDefault() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // Uses the current directory as base, as loadDefaults does when it reads the value back.
        GSerializableWriter writer(QDir::current(), &buffer);
        writer.beginDocument();
        writer << static_cast<const GSerializable*>(this);
        writer.endDocument();
    }
    GSettings().setValue(defaultSettingsKey, buffer.data());
}

QString Settings::toByteArray() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        GSerializableWriter writer(QDir::current(), &buffer);
        writer << static_cast<const GSerializable*>(this);
    }
    // Latin-1 maps each byte to one character, so two results are equal exactly when the
    // serialized bytes are. Text outside ASCII is therefore not readable in the result.
    return QString::fromLatin1(buffer.data());
}

void Settings::upgradeLoadedSettings()
{
    // Version 0 kept these choices in separate flags. Trim wins over crop: with both set the mode
    // becomes Trim, with crop alone CropKeepPos, with neither None. Storing version 1 afterwards
    // makes a second call harmless to later changes.
    if (fileFormatVersion() == 0) {
        algorithmSettings()->setSizeConstraints(allowFreeSize() ? AlgorithmSettings::AnySize : AlgorithmSettings::POT);
        SpriteSettings* sprite = globalSpriteSettings();
        if (sprite->trim())
            sprite->setTrimMode(SpriteSettings::Trim);
        else
            sprite->setTrimMode(sprite->crop() ? SpriteSettings::CropKeepPos : SpriteSettings::None);
    }
    setFileFormatVersion(1);
}

void Settings::selectDataFormat(const QString& name)
{
    const DataFormatCatalog* catalog = DataFormatCatalog::installed();
    DataFormatCapabilities capabilities;
    // A catalog that is not installed is reported like an unknown name, with an empty list of
    // formats. The throw comes before the first setter, so a failed call leaves the document
    // unchanged.
    if (!catalog || !catalog->find(name, &capabilities)) {
        const QStringList ids = catalog ? catalog->ids() : QStringList();
        throw Error(19, QStringLiteral("Unknown format: %1\nAvailable formats: %2")
                            .arg(name, ids.join(QStringLiteral(", "))));
    }
    setDataFormat(name);
    if (!capabilities.supportsRotation)
        setAllowRotation(false);
    // Only Trim is reset; other trim modes, such as CropKeepPos, stay as they are.
    if (!capabilities.supportsTrimming && globalSpriteSettings()->trimMode() == SpriteSettings::Trim)
        globalSpriteSettings()->setTrimMode(SpriteSettings::None);
}

int Settings::commonBaseFactor() const
{
    const double baseScale = globalSpriteSettings()->scale();
    // A size is divisible by a scale when size times scale is whole, so each scale enters as its
    // reciprocal. With common divisors 1 and 4, base scale 1 and a variant of 0.5, the divisors
    // are 1, 4 and 2, and the first factor that fits all is 4.
    QVector<double> divisors{double(commonDivisorX()), double(commonDivisorY())};
    for (const AutoSDSettings* variant : autoSDSettings()) {
        if (!variant->acceptFractionalValues())
            divisors.append(1.0 / (variant->scale() * baseScale));
    }
    for (int factor = 1; factor <= 64; ++factor) {
        const bool allWhole = std::all_of(divisors.cbegin(), divisors.cend(), [factor](double divisor) {
            // The tolerance lets scales without an exact binary form, such as one third, still
            // match.
            return isNearlyInteger(factor / divisor, 0.0001);
        });
        if (allWhole)
            return factor;
    }
    return -1;
}

float Settings::commonBaseFraction() const
{
    const double baseScale = globalSpriteSettings()->scale();
    // Starts from the base scale, so the result never exceeds it. Variants that accept fractional
    // values count here too, unlike in commonBaseFactor.
    double smallest = baseScale;
    for (const AutoSDSettings* variant : autoSDSettings())
        smallest = std::min(smallest, variant->scale() * baseScale);
    return static_cast<float>(smallest);
}

int Settings::commonScaleDivisor() const
{
    // The base factor measured at the smallest scale: factor 4 and fraction 0.5 give 2. Adding 0.5
    // before floor rounds to the nearest whole number, so 1.9999 also becomes 2.
    const float product = static_cast<float>(commonBaseFraction() * commonBaseFactor());
    return static_cast<int>(std::floor(product + 0.5f));
}

bool Settings::addHalfSizeVariant()
{
    // Only the file name counts: a marker in a folder name above it says nothing.
    const QString fileName = QFileInfo(textureFileName().toString()).fileName();
    // The variant is appended whether or not a marker is found; without one it keeps the extension
    // "." and the main extension stays untouched.
    auto* variant = new AutoSDSettings();
    variant->setExtension(QStringLiteral("."));
    variant->setScale(0.5);
    appendAutoSDSettings(variant);
    const QList<QPair<const char*, const char*>> markers = {{"-hd.", "."}, {"-ipadhd.", "-ipad."}, {"@2x.", "."}, {"2x.", "."}};
    for (const auto& marker : markers) {
        if (fileName.contains(QLatin1String(marker.first))) {
            setMainExtension(QString::fromLatin1(marker.first));
            variant->setExtension(QString::fromLatin1(marker.second));
            return true;
        }
    }
    return false;
}

void Settings::addFiles(const QStringList& paths)
{
    QStringList files = fileList().toStringList();
    for (const QString& path : paths) {
        if (!files.contains(path))
            files.append(QFileInfo(path).absoluteFilePath());
    }
    setFileList(GFileNameList(files));
}

void Settings::addFile(const QString& path)
{
    // The path is compared and stored exactly as given, without being made absolute or cleaned.
    GFileNameList files = fileList();
    if (files.toStringList().contains(path))
        return;
    files.append(GFileName(path));
    setFileList(files);
}

void Settings::addCommandLineFiles(const QString& path)
{
    // Cleaning resolves "." and ".." parts, so "/art/x/../a.png" and "/art/a.png" count as one
    // entry.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QStringList files = fileList().toStringList();
    if (files.contains(absolute))
        return;
    GFileNameList list = fileList();
    list.append(GFileName(absolute));
    setFileList(list);
}

void Settings::removeFiles(const QStringList& paths)
{
    QStringList files = fileList().toStringList();
    // Matches the exact spelling of an entry and drops every copy of it; paths that are not listed
    // are ignored.
    for (const QString& path : paths)
        files.removeAll(path);
    setFileList(GFileNameList(files));
}

namespace {

// T needs a meta object and a default constructor. Its class name is the key under which the
// factory finds it, so renaming a class changes that key.
template<typename T>
void registerClass(GSerializableFactory& factory)
{
    factory.registerClass(QString::fromLatin1(T::staticMetaObject.className()),
                          [] { return static_cast<QObject*>(new T()); });
}

} // namespace

void registerSettingsClasses()
{
    // A local static is initialized once, even with several threads calling, so later calls skip
    // the registration.
    static const bool registered = [] {
        GSerializableFactory& factory = GSerializableFactory::instance();
        registerClass<Settings>(factory);
        registerClass<SettingsBase>(factory);
        registerClass<AlgorithmSettings>(factory);
        registerClass<AlgorithmMaxRectsSettings>(factory);
        registerClass<AlgorithmBasicSettings>(factory);
        registerClass<SpriteSettings>(factory);
        registerClass<AutoSDSettings>(factory);
        registerClass<AndEngine>(factory);
        registerClass<AndEngineWrap>(factory);
        registerClass<LibGDX>(factory);
        registerClass<LibGDXFiltering>(factory);
        qRegisterMetaType<Settings*>("Settings*");
        qRegisterMetaType<Settings*>("Settings");
        qRegisterMetaType<GFileName>("GFileName");
        qRegisterMetaType<GFileNameList>("GFileNameList");
        qRegisterMetaType<Error>("Error");
        qRegisterMetaType<AutoSDSettingsList>("AutoSDSettingsList");
        qRegisterMetaType<ScaleMode>("ScaleMode");
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {
// Fills the registry before main wherever this object file is linked in; programs
// and tests that may not reference it call registerSettingsClasses() themselves.
const bool settingsClassesRegistered = (registerSettingsClasses(), true);
} // namespace

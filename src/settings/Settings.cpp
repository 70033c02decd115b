#include "Settings.h"

#include "DataFormatCatalog.h"
#include "gtools/lib/core/Error.h"
#include "gtools/lib/core/NumberUtils.h"
#include "gtools/lib/serializable/GSerializableFactory.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

Settings::Settings(QObject* parent)
    : SettingsBase(parent)
{
}

void Settings::setVerbose(bool)
{
}

void Settings::selectDataFormat(const QString& name)
{
    const DataFormatCatalog* catalog = DataFormatCatalog::installed();
    DataFormatCapabilities capabilities;
    if (!catalog || !catalog->find(name, &capabilities)) {
        const QStringList ids = catalog ? catalog->ids() : QStringList();
        throw Error(19, QStringLiteral("Unknown format: %1\nAvailable formats: %2")
                            .arg(name, ids.join(QStringLiteral(", "))));
    }
    setDataFormat(name);
    if (!capabilities.supportsRotation)
        setAllowRotation(false);
    if (!capabilities.supportsTrimming && globalSpriteSettings()->trimMode() == SpriteSettings::Trim)
        globalSpriteSettings()->setTrimMode(SpriteSettings::None);
}

int Settings::commonBaseFactor() const
{
    const double baseScale = globalSpriteSettings()->scale();
    QVector<double> divisors{double(commonDivisorX()), double(commonDivisorY())};
    for (const AutoSDSettings* variant : autoSDSettings()) {
        if (!variant->acceptFractionalValues())
            divisors.append(1.0 / (variant->scale() * baseScale));
    }
    for (int factor = 1; factor <= 64; ++factor) {
        const bool allWhole = std::all_of(divisors.cbegin(), divisors.cend(), [factor](double divisor) {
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
    double smallest = baseScale;
    for (const AutoSDSettings* variant : autoSDSettings())
        smallest = std::min(smallest, variant->scale() * baseScale);
    return static_cast<float>(smallest);
}

int Settings::commonScaleDivisor() const
{
    const float product = static_cast<float>(commonBaseFraction() * commonBaseFactor());
    return static_cast<int>(std::floor(product + 0.5f));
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
    GFileNameList files = fileList();
    if (files.toStringList().contains(path))
        return;
    files.append(GFileName(path));
    setFileList(files);
}

void Settings::removeFiles(const QStringList& paths)
{
    QStringList files = fileList().toStringList();
    for (const QString& path : paths)
        files.removeAll(path);
    setFileList(GFileNameList(files));
}

namespace {

template<typename T>
void registerClass(GSerializableFactory& factory)
{
    factory.registerClass(QString::fromLatin1(T::staticMetaObject.className()),
                          [] { return static_cast<QObject*>(new T()); });
}

} // namespace

void registerSettingsClasses()
{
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

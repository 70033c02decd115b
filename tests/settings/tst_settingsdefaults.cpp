// Defaults, the class registry and the meta-object interface of the settings classes.
#include "settings/Settings.h"
#include "settings/serializable/GSerializableFactory.h"

#include <QMetaProperty>
#include <QtTest>

// Checks settings objects against literal tables: default values, the class names the factory can
// create, and the layout of the generated meta-objects. A slot with a _data partner runs once for
// each row the partner adds and reads the columns back with QFETCH. initTestCase() registers the
// classes before any test looks one up by name, and tests that need settings objects build their
// own. The metatype declared here lets a QMetaObject pointer serve as a table column.
Q_DECLARE_METATYPE(const QMetaObject*)

class TestSettingsDefaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerSettingsClasses(); }

    void defaults_data();
    void defaults();
    void newTreeIsUnmodified();
    void everyClassNameCanBeCreated_data();
    void everyClassNameCanBeCreated();
    void unknownClassNamesGiveNull();
    void metaObjectCounts_data();
    void metaObjectCounts();
    void notifySignals_data();
    void notifySignals();
    void enumPropertiesReadAndWriteKeys();
    void registeredEnums();
};

namespace {

QVariant readPath(QObject* root, const QString& path)
{
    QObject* object = root;
    const QStringList parts = path.split(QLatin1Char('.'));
    for (int i = 0; i < parts.size() - 1; ++i)
        object = object->property(parts.at(i).toLatin1()).value<QObject*>();
    return object->property(parts.last().toLatin1());
}

} // namespace

void TestSettingsDefaults::defaults_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("expected");

    const auto row = [](const char* path, const QVariant& value) { QTest::newRow(path) << QString::fromLatin1(path) << value; };
    row("fileFormatVersion", 0);
    row("variation", QStringLiteral("main"));
    row("verbose", false);
    row("allowRotation", true);
    row("quiet", false);
    row("premultiplyAlpha", false);
    row("shapeDebug", false);
    row("dpi", 72u);
    row("allowFreeSize", false);
    row("dataFormat", QStringLiteral("cocos2d"));
    row("flipPVR", false);
    row("ditherTypeName", QStringLiteral("NearestNeighbour"));
    row("backgroundColor", 0u);
    row("shapePadding", 2u);
    row("jpgQuality", 80u);
    row("pngOptimizationLevel", 0u);
    // A QVariant holding a null QString is still valid, so this default passes the isValid() check
    // that an unresolved path fails.
    row("textureSubPath", QString());
    row("textureFormatName", QStringLiteral("png"));
    row("borderPadding", 2u);
    row("maxTextureSize", QSize(2048, 2048));
    row("fixedTextureSize", QSize(-1, -1));
    row("reduceBorderArtifacts", false);
    row("mainExtension", QString());
    row("forceIdenticalLayout", false);
    row("outputFormatName", QStringLiteral("RGBA8888"));
    row("autoAliasEnabled", true);
    row("trimSpriteNames", false);
    row("ignoreFileList", QStringList());
    row("replaceList", QStringList());
    row("commonDivisorX", 1u);
    row("commonDivisorY", 1u);
    // Rows from here on pass through child objects, so they also require a new SettingsBase to
    // have built those children already.
    row("libGdx.filtering.xName", QStringLiteral("Linear"));
    row("libGdx.filtering.yName", QStringLiteral("Linear"));
    row("algorithmSettings.algorithmName", QStringLiteral("MaxRects"));
    row("algorithmSettings.freeSizeModeName", QStringLiteral("Best"));
    row("algorithmSettings.sizeConstraintsName", QStringLiteral("POT"));
    row("algorithmSettings.forceSquared", false);
    row("algorithmSettings.forceWordAligned", false);
    row("algorithmSettings.maxRects.heuristicName", QStringLiteral("Best"));
    row("algorithmSettings.basic.sortByName", QStringLiteral("Best"));
    row("algorithmSettings.basic.orderName", QStringLiteral("Ascending"));
    row("andEngine.minFilterName", QStringLiteral("Linear"));
    row("andEngine.packageName", QStringLiteral("Texture"));
    row("andEngine.magFilterName", QStringLiteral("MagLinear"));
    row("andEngine.wrap.sName", QStringLiteral("Clamp"));
    row("andEngine.wrap.tName", QStringLiteral("Clamp"));
    row("globalSpriteSettings.scale", 1.0);
    row("globalSpriteSettings.scaleModeName", QStringLiteral("Smooth"));
    row("globalSpriteSettings.innerPadding", 0u);
    row("globalSpriteSettings.extrude", 0u);
    row("globalSpriteSettings.trimThreshold", 1u);
    row("globalSpriteSettings.trim", true);
    row("globalSpriteSettings.crop", false);
    row("globalSpriteSettings.trimModeName", QStringLiteral("Trim"));
    row("globalSpriteSettings.heuristicMask", false);
}

// Builds a new SettingsBase for each row, so no row sees another's changes. Validity is checked
// first, so a misspelled last part fails with its path and not as a mismatch of values.
void TestSettingsDefaults::defaults()
{
    QFETCH(QString, path);
    QFETCH(QVariant, expected);
    SettingsBase settings;
    const QVariant actual = readPath(&settings, path);
    QVERIFY2(actual.isValid(), qPrintable(path));
    QCOMPARE(actual, expected);
}

// Construction must fill in the defaults without marking anything modified, checked here at the
// root, one level down and two levels down.
void TestSettingsDefaults::newTreeIsUnmodified()
{
    SettingsBase settings;
    QVERIFY(!settings.isModified());
    QVERIFY(!settings.libGdx()->isModified());
    QVERIFY(!settings.algorithmSettings()->maxRects()->isModified());
    QVERIFY(settings.autoSDSettings().isEmpty());
    QVERIFY(settings.fileList().isEmpty());
    QVERIFY(settings.textureFileName().isEmpty());

    // autoSDSettings starts empty, so no path from the root reaches an entry and its defaults are
    // read from a separate object.
    AutoSDSettings variant;
    QCOMPARE(variant.scale(), 1.0);
    QCOMPARE(variant.maxTextureSize(), QSize(2048, 2048));
    QCOMPARE(variant.extension(), QString());
    QCOMPARE(variant.acceptFractionalValues(), false);
}

void TestSettingsDefaults::everyClassNameCanBeCreated_data()
{
    QTest::addColumn<QString>("className");
    // metaObjectCounts_data() lists the same eleven classes, so a new class needs a row in both.
    for (const char* name : {"Settings", "SettingsBase", "AlgorithmSettings", "AlgorithmMaxRectsSettings",
                             "AlgorithmBasicSettings", "SpriteSettings", "AutoSDSettings", "AndEngine",
                             "AndEngineWrap", "LibGDX", "LibGDXFiltering"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// create() returns an object with no parent, so the scoped pointer frees it even when a check
// returns early. Comparing className() catches a name registered for the wrong class.
void TestSettingsDefaults::everyClassNameCanBeCreated()
{
    QFETCH(QString, className);
    QScopedPointer<QObject> object(GSerializableFactory::instance().create(className));
    QVERIFY(object);
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
    QVERIFY(!object->parent());
    QVERIFY(qobject_cast<GSerializable*>(object.data()));
}

// The lookup is case-sensitive: settings is refused although Settings is registered. The result is
// then null, not an exception.
void TestSettingsDefaults::unknownClassNamesGiveNull()
{
    QVERIFY(!GSerializableFactory::instance().create(QStringLiteral("settings")));
    QVERIFY(!GSerializableFactory::instance().create(QString()));
}

void TestSettingsDefaults::metaObjectCounts_data()
{
    QTest::addColumn<const QMetaObject*>("meta");
    QTest::addColumn<int>("properties");
    QTest::addColumn<int>("methods");
    // The numbers count only what each class declares itself. In the other rows the two are equal,
    // while SettingsBase has one method more than its 42 properties. Adding a property with its
    // own notify signal raises both by one.
    QTest::newRow("SettingsBase") << &SettingsBase::staticMetaObject << 42 << 43;
    QTest::newRow("SpriteSettings") << &SpriteSettings::staticMetaObject << 11 << 11;
    QTest::newRow("AutoSDSettings") << &AutoSDSettings::staticMetaObject << 4 << 4;
    QTest::newRow("AlgorithmSettings") << &AlgorithmSettings::staticMetaObject << 10 << 10;
    QTest::newRow("AlgorithmBasicSettings") << &AlgorithmBasicSettings::staticMetaObject << 4 << 4;
    QTest::newRow("AlgorithmMaxRectsSettings") << &AlgorithmMaxRectsSettings::staticMetaObject << 2 << 2;
    QTest::newRow("AndEngine") << &AndEngine::staticMetaObject << 7 << 7;
    QTest::newRow("AndEngineWrap") << &AndEngineWrap::staticMetaObject << 4 << 4;
    QTest::newRow("LibGDX") << &LibGDX::staticMetaObject << 1 << 1;
    QTest::newRow("LibGDXFiltering") << &LibGDXFiltering::staticMetaObject << 4 << 4;
    QTest::newRow("Settings") << &Settings::staticMetaObject << 0 << 0;
}

void TestSettingsDefaults::metaObjectCounts()
{
    QFETCH(const QMetaObject*, meta);
    QFETCH(int, properties);
    QFETCH(int, methods);
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), properties);
    QCOMPARE(meta->methodCount() - meta->methodOffset(), methods);
    // One comparison covers both cases: each listed class but Settings derives directly from
    // GSerializable, and for Settings both sides must be false.
    QCOMPARE(meta->superClass() == &GSerializable::staticMetaObject, meta != &Settings::staticMetaObject);
}

void TestSettingsDefaults::notifySignals_data()
{
    QTest::addColumn<const QMetaObject*>("meta");
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("signal");
    // index is the property's position within its own class, and signal is the normalized
    // signature, compared as text. Rows get names such as SettingsBase.dpi.
    const auto row = [](const QMetaObject* meta, const char* property, int index, const char* signal) {
        QTest::newRow(qPrintable(QStringLiteral("%1.%2").arg(QLatin1String(meta->className()), QLatin1String(property))))
            << meta << QString::fromLatin1(property) << index << QString::fromLatin1(signal);
    };
    const QMetaObject* base = &SettingsBase::staticMetaObject;
    row(base, "fileFormatVersion", 0, "onFileFormatVersionChanged(int)");
    row(base, "autoSDSettings", 3, "onAutoSDSettingsChanged(AutoSDSettingsList)");
    row(base, "dpi", 8, "onDpiChanged(uint)");
    row(base, "textureFileName", 11, "onTextureFileNameChanged(GFileName)");
    row(base, "ditherTypeName", 13, "onDitherTypeNameChanged(QString)");
    row(base, "ditherType", 14, "onDitherTypeChanged(SettingsBase::DitherType)");
    row(base, "libGdx", 16, "onLibGdxChanged(LibGDX*)");
    row(base, "textureFormatName", 21, "onTextureFormatNameChanged(QString)");
    row(base, "maxTextureSize", 24, "onMaxTextureSizeChanged(QSize)");
    row(base, "algorithmSettings", 27, "onAlgorithmSettingsChanged(AlgorithmSettings*)");
    row(base, "outputFormat", 33, "onOutputFormatChanged(SettingsBase::OutputFormat)");
    row(base, "fileList", 37, "onFileListChanged(GFileNameList)");
    row(base, "replaceList", 39, "onReplaceListChanged(QStringList)");
    row(base, "commonDivisorY", 41, "onCommonDivisorYChanged(uint)");
    row(&SpriteSettings::staticMetaObject, "scaleModeName", 1, "onScaleModeNameChanged(QString)");
    // moc keeps the type as the signal's declaration spells it, so this row has the bare ScaleMode
    // while the next needs SpriteSettings::TrimMode.
    row(&SpriteSettings::staticMetaObject, "scaleMode", 2, "onScaleModeChanged(ScaleMode)");
    row(&SpriteSettings::staticMetaObject, "trimMode", 9, "onTrimModeChanged(SpriteSettings::TrimMode)");
    row(&AlgorithmSettings::staticMetaObject, "maxRects", 8, "onMaxRectsChanged(AlgorithmMaxRectsSettings*)");
    row(&AndEngine::staticMetaObject, "javaFileName", 3, "onJavaFileNameChanged(GFileName)");
    row(&AndEngineWrap::staticMetaObject, "t", 3, "onTChanged(AndEngineWrap::Wrap)");
    row(&LibGDX::staticMetaObject, "filtering", 0, "onFilteringChanged(LibGDXFiltering*)");
    row(&LibGDXFiltering::staticMetaObject, "yName", 2, "onYNameChanged(QString)");
}

void TestSettingsDefaults::notifySignals()
{
    QFETCH(const QMetaObject*, meta);
    QFETCH(QString, property);
    QFETCH(int, index);
    QFETCH(QString, signal);
    // indexOfProperty() counts inherited properties too, so the offset is taken off. For an
    // unknown name it gives -1, and the comparison fails before that index is used to fetch the
    // property.
    const int absolute = meta->indexOfProperty(property.toLatin1());
    QCOMPARE(absolute - meta->propertyOffset(), index);
    const QMetaProperty metaProperty = meta->property(absolute);
    QVERIFY(metaProperty.isReadable() && metaProperty.isWritable() && metaProperty.hasNotifySignal());
    QCOMPARE(QString::fromLatin1(metaProperty.notifySignal().methodSignature()), signal);
    // An enum pair swaps: the value signal comes before the name signal.
    const bool isName = property.endsWith(QLatin1String("Name")) && metaProperty.type() == QVariant::String
        && meta->indexOfProperty(property.chopped(4).toLatin1()) >= 0;
    // An unpaired property expects its signal at its own index, as dpi does at 8. In a pair,
    // ditherTypeName is property 13 with signal 14, and ditherType is property 14 with signal 13.
    // textureFileName ends in Name too, but it holds a GFileName, so the type check keeps it
    // unpaired.
    const int expectedSignalIndex = isName ? index + 1 : (meta->property(absolute - 1).name() == property + QLatin1String("Name") ? index - 1 : index);
    QCOMPARE(metaProperty.notifySignalIndex() - meta->methodOffset(), expectedSignalIndex);
}

void TestSettingsDefaults::enumPropertiesReadAndWriteKeys()
{
    SettingsBase settings;
    settings.setTextureFormat(SettingsBase::pvr2gz);
    QCOMPARE(settings.property("textureFormatName").toString(), QStringLiteral("pvr2gz"));

    // The spies start after the first setter call, so both counts belong to the single
    // setProperty() below, which must announce the value and the name once each.
    QSignalSpy valueSpy(&settings, &SettingsBase::onTextureFormatChanged);
    QSignalSpy nameSpy(&settings, &SettingsBase::onTextureFormatNameChanged);
    QVERIFY(settings.setProperty("textureFormatName", QStringLiteral("ppm_binary")));
    QCOMPARE(int(settings.textureFormat()), 10);
    QCOMPARE(valueSpy.count(), 1);
    QCOMPARE(nameSpy.count(), 1);

    // Keys are case-sensitive, so PNG is not png. The setter's exception passes through
    // setProperty() to the caller, and the check after the block shows that the refused key left
    // the earlier value in place.
    try {
        settings.setProperty("textureFormatName", QStringLiteral("PNG"));
        QFAIL("a key outside the enum must throw");
    } catch (const Error& error) {
        QCOMPARE(error.code, 55);
    }
    QCOMPARE(settings.textureFormat(), SettingsBase::ppm_binary);

    SpriteSettings sprite;
    sprite.setProperty("trim", false);
    QCOMPARE(sprite.trim(), false);
    // The pointer is converted to GSerializable first because qt_metacast() must return the
    // address of that base, which need not equal the address of the whole object.
    QCOMPARE(settings.qt_metacast("GSerializable"), static_cast<void*>(static_cast<GSerializable*>(&settings)));
}

void TestSettingsDefaults::registeredEnums()
{
    const QMetaObject& base = SettingsBase::staticMetaObject;
    QCOMPARE(base.enumeratorCount() - base.enumeratorOffset(), 3);
    QCOMPARE(QByteArray(base.enumerator(base.enumeratorOffset()).name()), QByteArray("OutputFormat"));
    QCOMPARE(QByteArray(base.enumerator(base.enumeratorOffset() + 2).name()), QByteArray("TextureFormat"));
    const QMetaObject& andEngine = AndEngine::staticMetaObject;
    QCOMPARE(QByteArray(andEngine.enumerator(andEngine.enumeratorOffset()).name()), QByteArray("MagFilter"));
    const QMetaObject& sprite = SpriteSettings::staticMetaObject;
    QCOMPARE(sprite.enumeratorCount() - sprite.enumeratorOffset(), 1);
    // SpriteSettings has a scaleMode property, but ScaleMode itself is not among its registered
    // enums, so looking it up gives -1.
    QCOMPARE(sprite.indexOfEnumerator("ScaleMode"), -1);
    const QMetaEnum trimMode = sprite.enumerator(sprite.indexOfEnumerator("TrimMode"));
    QCOMPARE(trimMode.keyToValue("CropKeepPos"), 3);
}

QTEST_GUILESS_MAIN(TestSettingsDefaults)
#include "tst_settingsdefaults.moc"

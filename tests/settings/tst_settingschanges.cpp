// Setters, change signals, the modified flag, reset and clone.
#include "SignalLog.h"
#include "settings/Settings.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Pins down how the settings objects behave when they change: the order of signals, how the
// modified flag spreads between parent and child, who frees a child, and what reset and clone keep
// or drop. Each test builds its own objects on the stack or heap, so tests share no state beyond
// the class registration done once before they run. Many of them record signals from several
// objects in one log and compare the whole list, so an extra, missing or reordered signal fails
// the test just as a wrong value does.
class TestSettingsChanges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerSettingsClasses(); }

    void setterSignalOrder();
    void enumSetterSignalOrder();
    void unchangedValuesEmitNothing_data();
    void unchangedValuesEmitNothing();
    void doublesCompareAsIeeeValues();
    void badKeyChangesNothing();
    void setModifiedPropagation();
    void childSetterKeepsOldChild();
    void childSharedByTwoTreesIsFreedOnce();
    void settersStoreWithoutValidation();
    void resetEmitsOnlyForChangedValues();
    void resetRestoresDefaults();
    void cloneIsDeepAndIndependent();
    void settingsIgnoresVerboseSetter();
};

// A change in a child is announced from the outside in: the document's propertyChanged comes
// first, then the child's, and the signal carrying the value comes last. Both flags end up set.
void TestSettingsChanges::setterSignalOrder()
{
    Settings settings;
    SignalLog log;
    log.watch(&settings, QStringLiteral("doc"));
    log.watch(settings.globalSpriteSettings(), QStringLiteral("sprite"));

    settings.globalSpriteSettings()->setScale(0.5);
    QCOMPARE(log.entries, QStringList({QStringLiteral("doc.propertyChanged()"),
                                       QStringLiteral("sprite.propertyChanged()"),
                                       QStringLiteral("sprite.onScaleChanged(double)")}));
    QVERIFY(settings.isModified());
    QVERIFY(settings.globalSpriteSettings()->isModified());
    QCOMPARE(settings.globalSpriteSettings()->scale(), 0.5);
}

void TestSettingsChanges::enumSetterSignalOrder()
{
    Settings settings;
    SignalLog log;
    log.watch(&settings, QStringLiteral("doc"));
    log.watch(settings.algorithmSettings(), QStringLiteral("algo"));

    // The slot reads the name while the value signal is still being delivered. It gets "Basic"
    // only if the enum and its name are both updated before the first of the two signals goes out.
    QString nameSeenInValueSignal;
    connect(settings.algorithmSettings(), &AlgorithmSettings::onAlgorithmChanged, this,
            [&] { nameSeenInValueSignal = settings.algorithmSettings()->algorithmName(); });
    QSignalSpy nameSpy(settings.algorithmSettings(), &AlgorithmSettings::onAlgorithmNameChanged);

    settings.algorithmSettings()->setAlgorithm(AlgorithmSettings::Basic);
    QCOMPARE(log.entries, QStringList({QStringLiteral("doc.propertyChanged()"),
                                       QStringLiteral("algo.propertyChanged()"),
                                       QStringLiteral("algo.onAlgorithmChanged(AlgorithmSettings::AlgorithmId)"),
                                       QStringLiteral("algo.onAlgorithmNameChanged(QString)")}));
    QCOMPARE(nameSeenInValueSignal, QStringLiteral("Basic"));
    QCOMPARE(nameSpy.takeFirst().at(0).toString(), QStringLiteral("Basic"));

    log.entries.clear();
    // Trim is already the default, so setting it by name must stay silent. Crop is a real change
    // and has to reach the enum getter too.
    settings.globalSpriteSettings()->setTrimModeName(QStringLiteral("Trim"));
    QVERIFY(log.entries.isEmpty());
    settings.globalSpriteSettings()->setTrimModeName(QStringLiteral("Crop"));
    QCOMPARE(settings.globalSpriteSettings()->trimMode(), SpriteSettings::Crop);
    QCOMPARE(log.entries.size(), 1); // only the document is watched here
}

// Each row sets a property to the value a new SettingsBase already has. The textureSubPath row
// relies on QString treating null and empty strings as equal, and the outputFormatName row goes
// through the key instead of the enum value.
void TestSettingsChanges::unchangedValuesEmitNothing_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("bool") << "allowRotation" << QVariant(true);
    QTest::newRow("uint") << "dpi" << QVariant(72u);
    QTest::newRow("int") << "fileFormatVersion" << QVariant(0);
    QTest::newRow("null vs empty string") << "textureSubPath" << QVariant(QStringLiteral(""));
    QTest::newRow("size") << "maxTextureSize" << QVariant(QSize(2048, 2048));
    QTest::newRow("enum by key") << "outputFormatName" << QVariant(QStringLiteral("RGBA8888"));
    QTest::newRow("string list") << "replaceList" << QVariant(QStringList());
}

void TestSettingsChanges::unchangedValuesEmitNothing()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    SettingsBase settings;
    SignalLog log;
    log.watch(&settings, QStringLiteral("s"));
    // setProperty returns false for a name that is not a declared property, so a misspelt row
    // fails here instead of passing because nothing was emitted.
    QVERIFY(settings.setProperty(property.toLatin1(), value));
    QVERIFY(log.entries.isEmpty());
    QVERIFY(!settings.isModified());
}

// The setters' equality check follows the value type's own operator, with no tolerance or special
// cases, and that decides whether a signal is sent.
void TestSettingsChanges::doublesCompareAsIeeeValues()
{
    SpriteSettings sprite;
    QSignalSpy spy(&sprite, &SpriteSettings::onScaleChanged);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    sprite.setScale(nan);
    sprite.setScale(nan);
    // NaN is unequal to itself, so storing it a second time still counts as a change: two calls,
    // two signals.
    QCOMPARE(spy.count(), 2);

    sprite.setScale(0.0);
    spy.clear();
    // 0.0 and -0.0 compare equal, so this call is treated as no change although the sign bit
    // differs.
    sprite.setScale(-0.0);
    QCOMPARE(spy.count(), 0);

    SettingsBase settings;
    QSignalSpy fileSpy(&settings, &SettingsBase::onTextureFileNameChanged);
    settings.setTextureFileName(GFileName(QStringLiteral("/tmp/Sheet.png")));
    // The paths differ only in the case of one letter. A count of 2 means that they compare as
    // different file names.
    settings.setTextureFileName(GFileName(QStringLiteral("/tmp/sheet.png")));
    QCOMPARE(fileSpy.count(), 2);
}

void TestSettingsChanges::badKeyChangesNothing()
{
    Settings settings;
    SignalLog log;
    log.watch(&settings, QStringLiteral("doc"));
    SpriteSettings* sprite = settings.globalSpriteSettings();
    // Keys are matched case-sensitively: "trim" is refused although "Trim" exists. QFAIL returns
    // from the test, so the checks after the try block run only once the error was caught.
    try {
        sprite->setTrimMode(QStringLiteral("trim"));
        QFAIL("expected Error 55");
    } catch (const Error& error) {
        QCOMPARE(error.code, 55);
        QCOMPARE(error.message,
                 QStringLiteral("trim is not element of enum TrimMode. Possible values are None, Trim, Crop, CropKeepPos"));
    }
    // The key has to be resolved before anything is stored or emitted, so a failed call leaves
    // value, flag and log as they were.
    QCOMPARE(sprite->trimMode(), SpriteSettings::Trim);
    QVERIFY(!settings.isModified());
    QVERIFY(log.entries.isEmpty());
}

void TestSettingsChanges::setModifiedPropagation()
{
    SettingsBase settings;
    SignalLog log;
    log.watch(&settings, QStringLiteral("root"));
    log.watch(settings.algorithmSettings(), QStringLiteral("algo"));
    log.watch(settings.algorithmSettings()->basic(), QStringLiteral("basic"));

    // The root is marked first to show that a later change in a grandchild still emits
    // propertyChanged on it, even though its flag is already set.
    settings.setModified(true);
    log.entries.clear();
    settings.algorithmSettings()->basic()->setModified(true);
    QCOMPARE(log.entries, QStringList({QStringLiteral("root.propertyChanged()"), QStringLiteral("algo.propertyChanged()"),
                                       QStringLiteral("basic.propertyChanged()")}));

    // Clearing works downwards only: basic is cleared along with its parent, while the root keeps
    // its flag.
    settings.algorithmSettings()->setModified(false);
    QVERIFY(settings.isModified());
    QVERIFY(!settings.algorithmSettings()->basic()->isModified());

    // Clearing from the root must also reach entries of the variant list, not just the fixed child
    // objects.
    settings.appendAutoSDSettings(new AutoSDSettings());
    settings.autoSDSettings().first()->setModified(true);
    settings.setModified(false);
    QVERIFY(!settings.isModified());
    QVERIFY(!settings.autoSDSettings().first()->isModified());
    QVERIFY(!settings.algorithmSettings()->isModified());
}

void TestSettingsChanges::childSetterKeepsOldChild()
{
    AlgorithmSettings algorithm;
    // QPointer turns null when its object is deleted, so it shows whether the setter destroyed the
    // old child.
    QPointer<AlgorithmMaxRectsSettings> previous = algorithm.maxRects();
    auto* replacement = new AlgorithmMaxRectsSettings();
    QSignalSpy spy(&algorithm, &AlgorithmSettings::onMaxRectsChanged);
    algorithm.setMaxRects(replacement);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(algorithm.maxRects(), replacement);
    QVERIFY(previous);
    // The old child remains a QObject child of the holder, while the new one is not reparented.
    // Pointers to the old child therefore stay valid after the swap, until the holder goes.
    QCOMPARE(previous->parent(), &algorithm);
    QCOMPARE(replacement->parent(), nullptr);
    // Setting the same pointer again is no change, so the count stays at 1.
    algorithm.setMaxRects(replacement);
    QCOMPARE(spy.count(), 1);
    // Destroying the holder destroys both (checked under the sanitizer build).
}

void TestSettingsChanges::childSharedByTwoTreesIsFreedOnce()
{
    auto* first = new SettingsBase();
    auto* second = new SettingsBase();
    QPointer<LibGDX> shared = first->libGdx();
    second->setLibGdx(shared);
    delete first;
    QVERIFY(!shared);
    // The second holder must see null once the first has deleted the shared child. A plain
    // dangling pointer here would lead to a double delete in the next line.
    QCOMPARE(second->libGdx(), nullptr);
    delete second;

    // A parentless child (as a clone holds it) set into another tree as well.
    QScopedPointer<SettingsBase> source(new SettingsBase());
    auto* copy = static_cast<SettingsBase*>(source->clone());
    auto* other = new SettingsBase();
    QPointer<SpriteSettings> sprites = copy->globalSpriteSettings();
    // Children of a clone have no QObject parent, so Qt's parent-child cleanup does not free them.
    // The checks below show that deleting the clone still does, and that the other holder copes
    // with it.
    QCOMPARE(sprites->parent(), nullptr);
    other->setGlobalSpriteSettings(sprites);
    delete copy;
    QVERIFY(!sprites);
    delete other;
}

// Setters store what they are given: a negative size and a quality of 500 come back unchanged, so
// range checks cannot be assumed by code that reads these values.
void TestSettingsChanges::settersStoreWithoutValidation()
{
    SettingsBase settings;
    QSignalSpy spy(&settings, &SettingsBase::onMaxTextureSizeChanged);
    settings.setMaxTextureSize(QSize(-5, 0));
    QCOMPARE(settings.maxTextureSize(), QSize(-5, 0));
    QCOMPARE(spy.count(), 1);
    settings.setJpgQuality(500);
    QCOMPARE(settings.jpgQuality(), 500u);
}

void TestSettingsChanges::resetEmitsOnlyForChangedValues()
{
    SettingsBase settings;
    SignalLog log;
    log.watch(&settings, QStringLiteral("s"));
    settings.reset();
    QVERIFY(log.entries.isEmpty());
    QVERIFY(!settings.isModified());

    settings.setDpi(300);
    // The flag and log are cleared so that what follows comes from reset alone. Going from 300
    // back to 72 emits the dpi signal and marks the object modified again; properties already at
    // their default stay silent.
    settings.setModified(false);
    log.entries.clear();
    settings.reset();
    QCOMPARE(log.entries, QStringList({QStringLiteral("s.propertyChanged()"), QStringLiteral("s.onDpiChanged(uint)")}));
    QVERIFY(settings.isModified());
    QCOMPARE(settings.dpi(), 72u);
}

void TestSettingsChanges::resetRestoresDefaults()
{
    SettingsBase settings;
    SpriteSettings* sprite = settings.globalSpriteSettings();
    settings.setOutputFormat(SettingsBase::RGB565);
    settings.setFileList(GFileNameList(QStringList{QStringLiteral("/a.png")}));
    settings.appendAutoSDSettings(new AutoSDSettings());
    settings.algorithmSettings()->basic()->setOrder(AlgorithmBasicSettings::Descending);
    sprite->setTrim(false);
    sprite->setScaleMode(Hq2x);
    settings.reset();
    // Reset works on the existing child in place, so pointers obtained earlier remain usable. The
    // variant list, by contrast, is emptied.
    QCOMPARE(settings.globalSpriteSettings(), sprite);
    QCOMPARE(settings.outputFormat(), SettingsBase::RGBA8888);
    QVERIFY(settings.fileList().isEmpty());
    QVERIFY(settings.autoSDSettings().isEmpty());
    QCOMPARE(settings.algorithmSettings()->basic()->order(), AlgorithmBasicSettings::Ascending);
    QCOMPARE(sprite->trim(), true);
    QCOMPARE(sprite->scaleMode(), Smooth);
}

void TestSettingsChanges::cloneIsDeepAndIndependent()
{
    Settings source;
    source.setVariation(QStringLiteral("hd"));
    source.setAllowFreeSize(true);
    source.globalSpriteSettings()->setScale(0.25);
    source.algorithmSettings()->maxRects()->setHeuristic(AlgorithmMaxRectsSettings::ContactPoint);
    source.setReplaceList({QStringLiteral("a=b")});
    auto* variantA = new AutoSDSettings();
    variantA->setScale(0.5);
    auto* variantB = new AutoSDSettings();
    variantB->setExtension(QStringLiteral("-sd"));
    source.appendAutoSDSettings(variantA);
    source.appendAutoSDSettings(variantB);

    // The cast gives null unless clone creates the derived class rather than its base. The result
    // has no parent, so the scoped pointer has to own it.
    QScopedPointer<Settings> copy(qobject_cast<Settings*>(source.clone()));
    QVERIFY(copy);
    QVERIFY(!copy->isModified());
    QVERIFY(!copy->parent());
    QCOMPARE(copy->variation(), QStringLiteral("hd"));
    QCOMPARE(copy->allowFreeSize(), true);
    QCOMPARE(copy->replaceList(), QStringList{QStringLiteral("a=b")});
    QCOMPARE(copy->algorithmSettings()->maxRects()->heuristic(), AlgorithmMaxRectsSettings::ContactPoint);
    QVERIFY(copy->globalSpriteSettings() != source.globalSpriteSettings());
    QCOMPARE(copy->globalSpriteSettings()->scale(), 0.25);

    // The list is a copy, but its elements are pointers to the clone's own variants, so the edit
    // through at(0) below changes the clone.
    const AutoSDSettingsList variants = copy->autoSDSettings();
    QCOMPARE(variants.size(), 2);
    QVERIFY(variants.at(0) != variantA);
    QCOMPARE(variants.at(0)->scale(), 0.5);
    QCOMPARE(variants.at(1)->extension(), QStringLiteral("-sd"));

    copy->globalSpriteSettings()->setScale(2.0);
    variants.at(0)->setScale(3.0);
    QCOMPARE(source.globalSpriteSettings()->scale(), 0.25);
    QCOMPARE(variantA->scale(), 0.5);
    // Edits to the clone's children do not set the clone's flag, unlike edits in a directly built
    // tree, where they reach the root.
    QVERIFY(!copy->isModified());
}

// Settings drops the verbose value without storing, emitting or marking anything, while the same
// call on a SettingsBase does store it.
void TestSettingsChanges::settingsIgnoresVerboseSetter()
{
    Settings settings;
    QSignalSpy spy(&settings, &SettingsBase::onVerboseChanged);
    settings.setVerbose(true);
    QCOMPARE(settings.verbose(), false);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!settings.isModified());

    SettingsBase base;
    base.setVerbose(true);
    QCOMPARE(base.verbose(), true);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSettingsChanges)
#include "tst_settingschanges.moc"

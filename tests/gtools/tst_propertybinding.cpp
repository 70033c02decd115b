// Two-way binding of the editor widgets to settings properties: one user edit gives one
// setter call and one change signal, program changes reach the widgets, rebinding
// follows the new object only, and refused writes are shown instead of escaping.
#include "BoundEditorFixtures.h"

#include "gtools/widgets/binding/GPropertyBinding.h"
#include "gtools/widgets/combobox/GDoubleComboBox.h"
#include "gtools/widgets/combobox/GEnumComboBox.h"
#include "gtools/widgets/combobox/GIntComboBox.h"
#include "gtools/widgets/compound/GFileNameEdit.h"
#include "gtools/widgets/compound/GSizeWidget.h"
#include "gtools/widgets/lineedit/GLineEdit.h"
#include "gtools/widgets/simple/GCheckBox.h"
#include "gtools/widgets/simple/GPopupIcon.h"
#include "gtools/widgets/simple/GSliderUInt.h"
#include "gtools/widgets/spinbox/GSpinBoxUInt.h"

#include <QtTest>

#include <memory>

// Each test binds widgets to a named property of a settings object with connectToProperty(), then
// changes one end and looks at the other. The counting settings classes record setter calls while
// signal spies record notifications, so a write that echoes back shows up as a count above one.
// Binding may itself call the setter, so the counters are reset between binding and the change
// under test. Settings and widgets are local to the test functions, and the updates are checked
// without running the event loop.
class TestPropertyBinding : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once, ahead of the first test and its data function.
    void initTestCase() { registerSettingsClasses(); }

    void userEditWritesOnce_data();
    void userEditWritesOnce();
    void doubleComboWritesOnce();
    void programChangeReachesWidget();
    void unchangedValueIsNotWrittenBack();
    void twoWidgetsStayInStep();
    void rebindingFollowsNewObjectOnly();
    void destroyedObjectIsNotWritten();
    void refusedEnumKeyIsShownAsError();
    void enumBindingNeedsStringProperty();
    void unknownPropertyStillShowsAndWrites();
};

// Builds a widget bound to the named property of settings and performs one user edit.
// Binding itself writes the shown value back once (a setter call that changes nothing),
// so the counts start after binding.
static std::unique_ptr<QWidget> editOnce(const QString& kind, CountingSettings& settings)
{
    if (kind == QLatin1String("check box")) {
        auto box = std::make_unique<GCheckBox>();
        box->connectToProperty(&settings, "flipPVR");
        settings.resetCalls();
        // A check box reacts to clicks on its indicator and label, not on its whole area. This one
        // has no label and is not laid out, so the click goes near the left edge at half height
        // instead of into the middle.
        QTest::mouseClick(box.get(), Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        return box;
    }
    if (kind == QLatin1String("spin box")) {
        auto spin = std::make_unique<GSpinBoxUInt>();
        spin->connectToProperty(&settings, "dpi");
        settings.resetCalls();
        // With a step of one, the 73 expected by the data row means that fresh settings start at
        // 72.
        spin->stepUp();
        return spin;
    }
    if (kind == QLatin1String("slider")) {
        auto slider = std::make_unique<GSliderUInt>();
        // The range is set before binding, because a slider clamps what it is given: a quality of
        // 100 would not fit the QSlider default maximum of 99. Changing the range later could also
        // move the value and cause a write of its own.
        slider->setRange(0, 100);
        slider->connectToProperty(&settings, "jpgQuality");
        settings.resetCalls();
        slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return slider;
    }
    if (kind == QLatin1String("enum combo box")) {
        auto combo = std::make_unique<GEnumComboBox>();
        // The entries must exist before binding, since the combo box can select the current key
        // only if it is in the list.
        combo->addItems(*GEnumInfo<SettingsBase::TextureFormat>::instance());
        combo->connectToProperty(&settings, "textureFormatName");
        settings.resetCalls();
        // The key is looked up in the item data, not in the shown text. Changing the index from
        // code emits the same index signal as a choice by the user.
        combo->setCurrentIndex(combo->findData(QStringLiteral("jpg")));
        return combo;
    }
    if (kind == QLatin1String("line edit")) {
        auto edit = std::make_unique<GLineEdit>();
        edit->connectToProperty(&settings, "textureSubPath");
        settings.resetCalls();
        // Key_A without a modifier types a lower case letter, so the property becomes "a".
        QTest::keyClick(edit.get(), Qt::Key_A);
        return edit;
    }
    if (kind == QLatin1String("size widget")) {
        auto size = std::make_unique<GSizeWidget>();
        size->connectToProperty(&settings, "maxTextureSize");
        settings.resetCalls();
        // One half of the size is edited and the other must be carried along: 2048 x 2048 becomes
        // 512 x 2048, written as one QSize.
        size->widthBox()->setCurrentIndex(size->widthBox()->findData(512));
        return size;
    }
    // The file name edit has no test of its own kind string, so a misspelt kind in the data table
    // would also end up here.
    auto name = std::make_unique<GFileNameEdit>();
    name->connectToProperty(&settings, "dataFileName");
    settings.resetCalls();
    QTest::keyClick(name->lineEdit(), Qt::Key_X);
    return name;
}

void TestPropertyBinding::userEditWritesOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("setter");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");

    // SIGNAL() turns the signature into the string form QSignalSpy accepts, which lets the signal
    // be chosen by table row. The signature has to match the declared one, including the argument
    // type.
    QTest::newRow("check box") << "check box" << QByteArray("setFlipPVR")
                               << QByteArray(SIGNAL(onFlipPVRChanged(bool))) << QByteArray("flipPVR")
                               << QVariant(true);
    QTest::newRow("spin box") << "spin box" << QByteArray("setDpi")
                              << QByteArray(SIGNAL(onDpiChanged(uint))) << QByteArray("dpi")
                              << QVariant(73u);
    QTest::newRow("slider") << "slider" << QByteArray("setJpgQuality")
                            << QByteArray(SIGNAL(onJpgQualityChanged(uint))) << QByteArray("jpgQuality")
                            << QVariant(81u);
    QTest::newRow("enum combo box") << "enum combo box" << QByteArray("setTextureFormatName")
                                    << QByteArray(SIGNAL(onTextureFormatNameChanged(QString)))
                                    << QByteArray("textureFormatName") << QVariant(QStringLiteral("jpg"));
    QTest::newRow("line edit") << "line edit" << QByteArray("setTextureSubPath")
                               << QByteArray(SIGNAL(onTextureSubPathChanged(QString)))
                               << QByteArray("textureSubPath") << QVariant(QStringLiteral("a"));
    QTest::newRow("size widget") << "size widget" << QByteArray("setMaxTextureSize")
                                 << QByteArray(SIGNAL(onMaxTextureSizeChanged(QSize)))
                                 << QByteArray("maxTextureSize") << QVariant(QSize(512, 2048));
    // GFileName is no built-in QVariant type, so it needs fromValue(), and the test compares it in
    // a separate branch.
    QTest::newRow("file name edit") << "file name edit" << QByteArray("setDataFileName")
                                    << QByteArray(SIGNAL(onDataFileNameChanged(GFileName)))
                                    << QByteArray("dataFileName")
                                    << QVariant::fromValue(GFileName(QStringLiteral("x")));
}

void TestPropertyBinding::userEditWritesOnce()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, setter);
    QFETCH(QByteArray, signal);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);

    CountingSettings settings;
    // The spy is attached before editOnce() binds the widget, while the setter count is reset
    // after binding. A total of one signal thus also shows that binding did not announce a change.
    QSignalSpy changes(&settings, signal.constData());
    // The widget is declared after the settings and so destroyed before them.
    const std::unique_ptr<QWidget> widget = editOnce(kind, settings);

    QCOMPARE(settings.calls(setter.constData()), 1);
    QCOMPARE(changes.count(), 1);
    const QVariant actual = settings.property(property.constData());
    // Custom types inside a QVariant are not sure to compare by value, so file names are compared
    // as strings.
    if (expected.userType() == qMetaTypeId<GFileName>())
        QCOMPARE(actual.value<GFileName>().toString(), expected.value<GFileName>().toString());
    else
        QCOMPARE(actual, expected);
}

void TestPropertyBinding::doubleComboWritesOnce()
{
    CountingSpriteSettings sprite;
    GDoubleComboBox combo;
    combo.setEditable(true);
    combo.addItem(QStringLiteral("0.5"), 0.5);
    combo.addItem(QStringLiteral("1"), 1.0);
    combo.addItem(QStringLiteral("2"), 2.0);
    combo.connectToProperty(&sprite, "scale");
    // Binding selected the entry whose data equals the current scale of 1.0.
    QCOMPARE(combo.currentText(), QStringLiteral("1"));
    sprite.scaleCalls = 0;
    QSignalSpy changes(&sprite, &SpriteSettings::onScaleChanged);

    // In an editable combo box a new index also rewrites the text, so two change notifications
    // arise from one choice. They must still end in one write.
    combo.setCurrentIndex(0);

    QCOMPARE(sprite.scaleCalls, 1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(sprite.scale(), 0.5);
}

void TestPropertyBinding::programChangeReachesWidget()
{
    CountingSettings settings;
    GCheckBox check;
    GSpinBoxUInt spin;
    GEnumComboBox combo;
    combo.addItems(*GEnumInfo<SettingsBase::TextureFormat>::instance());
    GLineEdit line;
    GSizeWidget size;
    GFileNameEdit name;
    check.connectToProperty(&settings, "flipPVR");
    spin.connectToProperty(&settings, "dpi");
    combo.connectToProperty(&settings, "textureFormatName");
    line.connectToProperty(&settings, "textureSubPath");
    size.connectToProperty(&settings, "maxTextureSize");
    name.connectToProperty(&settings, "dataFileName");
    QSignalSpy sizeSignals(&settings, &SettingsBase::onMaxTextureSizeChanged);
    settings.resetCalls();

    settings.setFlipPVR(true);
    settings.setDpi(300);
    // The change is made through the enum setter while the combo box is bound to the string
    // property textureFormatName, so the setter must announce the name as well.
    settings.setTextureFormat(SettingsBase::tga);
    settings.setTextureSubPath(QStringLiteral("sub"));
    settings.setMaxTextureSize(QSize(1024, 256));
    settings.setDataFileName(GFileName(QStringLiteral("/tmp/out.plist")));

    QVERIFY(check.isChecked());
    QCOMPARE(spin.value(), 300);
    QCOMPARE(combo.currentData().toString(), QStringLiteral("tga"));
    QCOMPARE(line.text(), QStringLiteral("sub"));
    QCOMPARE(size.widthBox()->value(), 1024);
    // Width and height are filled one after the other. A write in between would have stored a
    // mixed size such as 1024 x 2048.
    QCOMPARE(size.heightBox()->value(), 256);
    QCOMPARE(name.text(), QStringLiteral("/tmp/out.plist"));
    // The size widget fills its fields quietly: no write-back at all.
    QCOMPARE(settings.calls("setMaxTextureSize"), 1);
    QCOMPARE(sizeSignals.count(), 1);
    QCOMPARE(settings.maxTextureSize(), QSize(1024, 256));
}

void TestPropertyBinding::unchangedValueIsNotWrittenBack()
{
    CountingSettings settings;
    GSpinBoxUInt spin;
    spin.connectToProperty(&settings, "dpi");
    QSignalSpy changes(&settings, &SettingsBase::onDpiChanged);
    settings.resetCalls();

    settings.setDpi(settings.dpi());

    QCOMPARE(changes.count(), 0);
    // The one call is the test's own; the spin box must not add another.
    QCOMPARE(settings.calls("setDpi"), 1);
}

void TestPropertyBinding::twoWidgetsStayInStep()
{
    Settings settings;
    GSpinBoxUInt first;
    GSpinBoxUInt second;
    first.connectToProperty(&settings, "dpi");
    second.connectToProperty(&settings, "dpi");
    GEnumComboBox comboA;
    GEnumComboBox comboB;
    // Both combo boxes share the string property ditherTypeName, and neither knows of the other.
    // What is chosen in one travels through the settings object to its partner.
    for (GEnumComboBox* combo : {&comboA, &comboB}) {
        combo->addItems(*GEnumInfo<SettingsBase::DitherType>::instance());
        combo->connectToProperty(&settings, "ditherTypeName");
    }

    first.setValue(150);
    comboB.setCurrentIndex(comboB.findData(QStringLiteral("Atkinson")));

    QCOMPARE(second.value(), 150);
    QCOMPARE(settings.dpi(), 150u);
    QCOMPARE(comboA.currentData().toString(), QStringLiteral("Atkinson"));
    QCOMPARE(settings.ditherType(), SettingsBase::Atkinson);
}

void TestPropertyBinding::rebindingFollowsNewObjectOnly()
{
    Settings first;
    // The two objects differ in both properties, so the shown values reveal which one a widget
    // follows: 100 and checked, or 200 and unchecked.
    first.setDpi(100);
    first.setFlipPVR(true);
    Settings second;
    second.setDpi(200);
    GSpinBoxUInt spin;
    GCheckBox check;
    spin.connectToProperty(&first, "dpi");
    check.connectToProperty(&first, "flipPVR");

    spin.connectToProperty(&second, "dpi");
    check.connectToProperty(&second, "flipPVR");
    QCOMPARE(spin.value(), 200);
    QVERIFY(!check.isChecked());

    first.setDpi(111);
    QCOMPARE(spin.value(), 200);
    // The new value goes to the second object; the first keeps the 111 it was given after the
    // widget had left it.
    spin.setValue(222);
    QCOMPARE(second.dpi(), 222u);
    QCOMPARE(first.dpi(), 111u);

    // Binding the same object again must not double the notifications.
    spin.connectToProperty(&second, "dpi");
    // valueChanged may be overloaded for int and text, so the int form is picked explicitly.
    QSignalSpy spinChanges(&spin, QOverload<int>::of(&QSpinBox::valueChanged));
    second.setDpi(5);
    QCOMPARE(spinChanges.count(), 1);
}

void TestPropertyBinding::destroyedObjectIsNotWritten()
{
    // The settings live on the heap so that they can be destroyed while the widgets bound to them
    // still exist.
    auto* settings = new Settings;
    GSpinBoxUInt spin;
    GSizeWidget size;
    spin.connectToProperty(settings, "dpi");
    size.connectToProperty(settings, "maxTextureSize");
    delete settings;

    // With the target gone the edit has nowhere to go, yet the spin box keeps working and holds
    // 99.
    spin.setValue(99);
    size.widthBox()->setCurrentIndex(size.widthBox()->findData(64));
    QCOMPARE(spin.value(), 99);
}

void TestPropertyBinding::refusedEnumKeyIsShownAsError()
{
    Settings settings;
    GEnumComboBox combo;
    combo.addItems(*GEnumInfo<SettingsBase::DitherType>::instance());
    // An entry whose key is no member of DitherType gives the user a choice that the setter
    // refuses.
    combo.addItem(QStringLiteral("Unknown"), QStringLiteral("Bogus"));
    combo.connectToProperty(&settings, "ditherTypeName");
    QSignalSpy changes(&settings, &SettingsBase::onDitherTypeNameChanged);

    combo.setCurrentIndex(combo.findData(QStringLiteral("Bogus")));

    QVERIFY(!combo.isValid());
    // The beginning of the message is compared, so text after it may vary. The same text must
    // reach the error icon.
    QVERIFY2(combo.errorText().startsWith(QStringLiteral("Bogus is not element of enum DitherType")),
             qPrintable(combo.errorText()));
    QCOMPARE(combo.errorIcon()->text(), combo.errorText());
    // A refused write leaves the old key in place and announces nothing.
    QCOMPARE(settings.ditherTypeName(), QStringLiteral("NearestNeighbour"));
    QCOMPARE(changes.count(), 0);

    // The error came from a failed write, so the next successful one takes it away.
    combo.setCurrentIndex(combo.findData(QStringLiteral("Linear")));
    QVERIFY(combo.isValid());
    QCOMPARE(settings.ditherType(), SettingsBase::Linear);

    // An error set by the owner is not cleared by a later successful write.
    combo.setError(QStringLiteral("Does not fit the format"));
    combo.setCurrentIndex(combo.findData(QStringLiteral("Atkinson")));
    QCOMPARE(combo.errorText(), QStringLiteral("Does not fit the format"));
}

void TestPropertyBinding::enumBindingNeedsStringProperty()
{
    Settings settings;
    GEnumComboBox combo;
    combo.addItems(*GEnumInfo<SettingsBase::DitherType>::instance());
    // Expected messages must be registered before the call that logs them, and QtTest fails the
    // test if one does not appear. The two spaces before dpi are part of the pattern.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression("Can't connect to property  dpi : string value of enum required"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Can't bind property .*dpi"));
    combo.connectToProperty(&settings, "dpi");
    // A uint property cannot supply an enum key, so no entry is selected; showing the first one
    // would look like a real value.
    QCOMPARE(combo.currentIndex(), -1);
}

void TestPropertyBinding::unknownPropertyStillShowsAndWrites()
{
    Settings settings;
    // Setting an undeclared name creates a dynamic property on the object. It has no notify
    // signal, which is why full binding is refused with a warning.
    settings.setProperty("legacyFlag", true);
    GCheckBox check;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Can't bind property .*legacyFlag"));
    check.connectToProperty(&settings, "legacyFlag");
    QVERIFY(check.isChecked());

    // Reading and writing by name still work without that signal: true was shown at the start, and
    // false is stored here.
    check.setChecked(false);
    QCOMPARE(settings.property("legacyFlag"), QVariant(false));
}

QTEST_MAIN(TestPropertyBinding)
#include "tst_propertybinding.moc"

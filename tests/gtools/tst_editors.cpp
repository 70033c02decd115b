// The simple bound editors: wheel events are left to the panel, the combo boxes' validate-and-
// show cycle, and the write-back rules of each member.
#include "BoundEditorFixtures.h"

#include "gtools/widgets/combobox/GDoubleComboBox.h"
#include "gtools/widgets/combobox/GEnumComboBox.h"
#include "gtools/widgets/combobox/GIntComboBox.h"
#include "gtools/widgets/lineedit/GLineEdit.h"
#include "gtools/widgets/lineedit/GPluggableValidatorCallback.h"
#include "gtools/widgets/simple/GCheckBox.h"
#include "gtools/widgets/simple/GPopupIcon.h"
#include "gtools/widgets/simple/GSlider.h"
#include "gtools/widgets/simple/GSliderUInt.h"
#include "gtools/widgets/spinbox/GDoubleSpinBox.h"
#include "gtools/widgets/spinbox/GSpinBoxUInt.h"

#include <QStandardItemModel>
#include <QtTest>

#include <memory>

// Drives each editor as a user or the program would, through typed keys, edited text, a selected
// index or a set value, and compares what it shows with what the bound settings object holds. The
// binding goes by property name through connectToProperty(), which first brings the property's
// value into the editor and from then on writes valid input back. Most checks come in pairs: a
// valid entry that must arrive, then a refused one that must leave the last good value in place.
// The settings objects and editors are local to their test, so no state passes between tests.
class TestEditors : public QObject
{
    Q_OBJECT

public:
    // A check the tests plug into a line edit: refuses texts with a space.
    bool noSpaces(QString text, QString* message)
    {
        if (!text.contains(QLatin1Char(' ')))
            return true;
        *message = QStringLiteral("No spaces please");
        return false;
    }

private slots:
    void initTestCase() { registerSettingsClasses(); }

    void wheelIsLeftToPanel_data();
    void wheelIsLeftToPanel();
    void enumComboWithUnknownKey();
    void enumComboItemsAndDisabling();
    void doubleComboShowsNumbers();
    void doubleComboRefusesText();
    void intComboErrorCycle();
    void intComboSetValue();
    void partialCheckWritesTrue();
    void lineEditKeepsLastValidText();
    void doubleSpinBoxGrowsWithText();
};

// Value shown by any of the editors under test, as text.
static QString shownValue(QWidget* widget)
{
    // The three base classes are tried in turn. The last cast is not checked, so a widget of
    // another kind must not be passed in.
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return spin->text();
    return QString::number(qobject_cast<QAbstractSlider*>(widget)->value());
}

void TestEditors::wheelIsLeftToPanel_data()
{
    QTest::addColumn<QString>("kind");
    // The names serve as row labels and as the keys wheelIsLeftToPanel() compares. An editor added
    // here needs a branch there, or it ends up in the last one and is tested as a GDoubleComboBox.
    for (const char* kind : {"GSpinBoxUInt", "GDoubleSpinBox", "GSliderUInt", "GSlider", "GEnumComboBox",
                             "GDoubleComboBox", "GIntComboBox"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestEditors::wheelIsLeftToPanel()
{
    QFETCH(QString, kind);
    QWidget* editor = nullptr;
    if (kind == QLatin1String("GSpinBoxUInt")) {
        auto* spin = new GSpinBoxUInt;
        // Away from the lower end, so that a step down by the wheel would change the text.
        spin->setValue(5);
        editor = spin;
    } else if (kind == QLatin1String("GDoubleSpinBox")) {
        editor = new GDoubleSpinBox;
    } else if (kind == QLatin1String("GSliderUInt")) {
        auto* slider = new GSliderUInt;
        // Set before the value, which a slider limits to its current range.
        slider->setRange(0, 100);
        slider->setValue(50);
        editor = slider;
    } else if (kind == QLatin1String("GSlider")) {
        auto* slider = new GSlider;
        slider->setRange(0, 100);
        slider->setValue(50);
        editor = slider;
    } else if (kind == QLatin1String("GEnumComboBox")) {
        auto* combo = new GEnumComboBox;
        combo->addItems(*GEnumInfo<SettingsBase::DitherType>::instance());
        combo->setCurrentIndex(2);
        editor = combo;
    } else {
        // The two new expressions have unrelated pointer types, so one is cast to the common base
        // to give the conditional a single type.
        auto* combo = kind == QLatin1String("GIntComboBox") ? static_cast<GComboBox*>(new GIntComboBox)
                                                            : new GDoubleComboBox;
        combo->setEditable(true);
        combo->addItem(QStringLiteral("1"), 1);
        combo->addItem(QStringLiteral("2"), 2);
        combo->addItem(QStringLiteral("3"), 3);
        // The middle of three items: a wheel step in either direction would have somewhere to go.
        combo->setCurrentIndex(1);
        editor = combo;
    }

    // Takes ownership before the first check, since a failing QVERIFY leaves the function at once.
    const std::unique_ptr<QWidget> owner(editor);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    const QString before = shownValue(editor);

    // An ignored wheel event is what lets the platform hand it on to the enclosing panel.
    const QPoint inside = editor->rect().center();
    // An angle of -120 is one notch of a usual wheel, turned down.
    QWheelEvent wheel(inside, editor->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Delivered directly instead of queued, so the event can be examined right after the call.
    QApplication::sendEvent(editor, &wheel);

    // Both checks are needed: an editor could ignore the event and still have changed its value.
    QVERIFY(!wheel.isAccepted());
    QCOMPARE(shownValue(editor), before);
}

void TestEditors::enumComboWithUnknownKey()
{
    Settings settings;
    GEnumComboBox combo;
    combo.addItems(*GEnumInfo<SettingsBase::TextureFormat>::instance());
    combo.connectToProperty(&settings, "textureFormatName");
    // Connecting alone has selected the item for the property's current value.
    QCOMPARE(combo.currentData().toString(), QStringLiteral("png"));

    // Keys are case-sensitive, so "PNG" matches no item. The selection is cleared, but the
    // settings keep their format.
    combo.setValue(QStringLiteral("PNG"));
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(settings.textureFormat(), SettingsBase::png);

    // After the unknown key, choosing a real item writes to the settings again.
    combo.setCurrentIndex(combo.findData(QStringLiteral("bmp")));
    QCOMPARE(settings.textureFormatName(), QStringLiteral("bmp"));
}

void TestEditors::enumComboItemsAndDisabling()
{
    GEnumComboBox combo;
    // Added first to show that addItems() appends to what is there instead of replacing it: this
    // one item and eleven formats make twelve.
    combo.addItem(QStringLiteral("kept"), QStringLiteral("kept"));
    combo.addItems(*GEnumInfo<SettingsBase::TextureFormat>::instance());
    QCOMPARE(combo.count(), 12);
    QCOMPARE(combo.itemText(1), QStringLiteral("PNG (.png)"));
    QCOMPARE(combo.itemData(8).toString(), QStringLiteral("tiff"));

    combo.setItemEnabled(QStringLiteral("pkm"), false);
    // A key without an item is passed over without effect.
    combo.setItemEnabled(QStringLiteral("nothing"), false);
    // QComboBox uses a QStandardItemModel unless given another model; the items' enabled state is
    // read from there.
    const auto* items = qobject_cast<QStandardItemModel*>(combo.model());
    QVERIFY(!items->item(combo.findData(QStringLiteral("pkm")))->isEnabled());
    QVERIFY(items->item(combo.findData(QStringLiteral("bmp")))->isEnabled());
}

void TestEditors::doubleComboShowsNumbers()
{
    CountingSpriteSettings sprite;
    GDoubleComboBox combo;
    combo.setEditable(true);
    combo.addItem(QStringLiteral("50%"), 0.5);
    combo.addItem(QStringLiteral("100%"), 1.0);
    combo.connectToProperty(&sprite, "scale");
    QSignalSpy values(&combo, &GDoubleComboBox::valueChanged);

    combo.setCurrentIndex(0);
    // The label "50%" gives way to the number itself, as the text must be readable as a value.
    QCOMPARE(combo.currentText(), QStringLiteral("0.5"));
    QCOMPARE(sprite.scale(), 0.5);
    QVERIFY(combo.isValid());
    QCOMPARE(values.last().at(0).toDouble(), 0.5);

    // No item has this value; the combo box shows it as text and still passes it on.
    combo.setValue(1.33333);
    QCOMPARE(combo.currentText(), QStringLiteral("1.33333"));
    QCOMPARE(sprite.scale(), 1.33333);
}

void TestEditors::doubleComboRefusesText()
{
    SpriteSettings sprite;
    GDoubleComboBox combo;
    combo.setEditable(true);
    combo.connectToProperty(&sprite, "scale");
    // The edited text reaches the property at once, without Enter or a change of focus.
    combo.setEditText(QStringLiteral("0.75"));
    QCOMPARE(sprite.scale(), 0.75);

    combo.setEditText(QStringLiteral("three"));
    QVERIFY(!combo.isValid());
    QCOMPARE(combo.errorText(), QStringLiteral("Value must be a floating point number"));
    // The refused text stays visible in the editor, while the property keeps the last valid
    // number.
    QCOMPARE(sprite.scale(), 0.75);
}

void TestEditors::intComboErrorCycle()
{
    GIntComboBox combo;
    combo.addItem(QStringLiteral("32"), 32);
    combo.resize(120, 26);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QSignalSpy values(&combo, &GIntComboBox::valueChanged);

    // The box was never made editable here, so the line edit has to come from GIntComboBox itself.
    combo.lineEdit()->clear();
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("abc"));
    QVERIFY(!combo.isValid());
    QCOMPARE(combo.errorText(), QStringLiteral("Value must be an integer number"));
    QCOMPARE(combo.styleSheet(), QStringLiteral("color:red"));
    QVERIFY(combo.errorIcon()->isIconActive());
    QCOMPARE(combo.errorIcon()->text(), QStringLiteral("Value must be an integer number"));
    // The margin keeps the text clear of the error icon at the right edge; it must go back to 0
    // once the icon is gone.
    QCOMPARE(combo.lineEdit()->textMargins().right(), 24);
    // The spy was connected before the text was cleared, so neither the empty text nor any of the
    // letters was announced as a value.
    QCOMPARE(values.count(), 0);

    combo.lineEdit()->clear();
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("64"));
    QVERIFY(combo.isValid());
    QVERIFY(combo.styleSheet().isEmpty());
    QVERIFY(!combo.errorIcon()->isIconActive());
    QCOMPARE(combo.lineEdit()->textMargins().right(), 0);
    // Typing "64" passes through "6", itself a valid number, so the test looks at the last
    // announcement and not at the count.
    QCOMPARE(values.last().at(0).toInt(), 64);
    QCOMPARE(combo.value(), 64);
}

void TestEditors::intComboSetValue()
{
    GIntComboBox combo;
    combo.addItem(QString(), -1);
    combo.addItem(QStringLiteral("128"), 128);
    combo.setValue(128);
    QCOMPARE(combo.currentIndex(), 1);
    QSignalSpy values(&combo, &GIntComboBox::valueChanged);

    // Setting the value already shown is no change and must not be announced.
    combo.setValue(128);
    QCOMPARE(values.count(), 0);

    // A number without an item clears the selection and appears as plain text.
    combo.setValue(77);
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.currentText(), QStringLiteral("77"));

    // From here on empty text is valid and stands for -1, which is why setting -1 shows nothing
    // instead of "-1".
    combo.setAllowEmpty(true, -1);
    combo.setValue(-1);
    QCOMPARE(combo.currentText(), QString());
    QCOMPARE(combo.value(), -1);
    QVERIFY(combo.isValid());
    QCOMPARE(values.last().at(0).toInt(), -1);
}

void TestEditors::partialCheckWritesTrue()
{
    Settings settings;
    // Set to true before connecting, so the checked box below shows that the value came from the
    // property.
    settings.setFlipPVR(true);
    GCheckBox check;
    check.setTristate(true);
    check.connectToProperty(&settings, "flipPVR");
    QVERIFY(check.isChecked());

    // Brings the property to false first; otherwise the true after the partial state would prove
    // nothing.
    check.setCheckState(Qt::Unchecked);
    QCOMPARE(settings.flipPVR(), false);
    check.setCheckState(Qt::PartiallyChecked);
    QCOMPARE(settings.flipPVR(), true);
}

void TestEditors::lineEditKeepsLastValidText()
{
    Settings settings;
    GLineEdit edit;
    // The callback calls noSpaces() on this object, which outlives the local line edit.
    edit.addValidator(new GPluggableValidatorCallback<QString, TestEditors>(this, &TestEditors::noSpaces));
    edit.connectToProperty(&settings, "textureSubPath");
    QSignalSpy announced(&edit, &GLineEdit::stringValueChanged);

    // "a" and "ab" are valid and announced. "ab " and "ab c" are refused, so the count stays at 2
    // and the property at "ab".
    QTest::keyClicks(&edit, QStringLiteral("ab c"));
    QCOMPARE(settings.textureSubPath(), QStringLiteral("ab"));
    QVERIFY(!edit.isValid());
    QCOMPARE(edit.errorMessage(), QStringLiteral("No spaces please"));
    QCOMPARE(announced.count(), 2);

    QTest::keyClick(&edit, Qt::Key_Backspace);
    // The first Backspace leaves "ab ", which is still refused; only the second removes the space.
    // The D then gives "abd".
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_D);
    QCOMPARE(settings.textureSubPath(), QStringLiteral("abd"));
    QVERIFY(edit.isValid());
}

void TestEditors::doubleSpinBoxGrowsWithText()
{
    GDoubleSpinBox spin;
    QCOMPARE(spin.decimals(), 2);
    spin.setValue(1.0);
    const int shortWidth = spin.minimumWidth();
    QVERIFY(shortWidth > 0);
    // Short texts share a lower limit, so the box does not change its width with each digit.
    QCOMPARE(spin.getMinimumSize(QStringLiteral("1")), spin.getMinimumSize(QStringLiteral("99999")));

    // Needs the wide range GDoubleSpinBox brings along: a plain QDoubleSpinBox stops at 99.99 by
    // default, and the text would hardly grow.
    spin.setValue(123456789.25);
    QVERIFY(spin.minimumWidth() > shortWidth);
    // The preferred size is measured on a fixed sample text, so unlike the minimum width it does
    // not follow the long value.
    QCOMPARE(spin.sizeHint(), spin.getMinimumSize(QStringLiteral("-1000.00")));
}

QTEST_MAIN(TestEditors)
#include "tst_editors.moc"

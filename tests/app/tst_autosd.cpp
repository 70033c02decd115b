// The AutoSD popup: variant rows that edit the project's list, presets, and the common
// factor read-out.
#include "AppTestSupport.h"
#include "DesktopTestSupport.h"
#include "app/autosd/AutoSDEditor.h"
#include "app/autosd/AutoSDEditorList.h"
#include "app/autosd/AutoSDSettingsPopup.h"
#include "gtools/widgets/combobox/GComboBox.h"
#include "gtools/widgets/combobox/GDoubleComboBox.h"
#include "gtools/widgets/combobox/GIntComboBox.h"
#include "gtools/widgets/complexlist/GComplexEditorEmpty.h"
#include "gtools/widgets/compound/GSizeWidget.h"
#include "gtools/widgets/lineedit/GLineEdit.h"
#include "gtools/widgets/simple/GCheckBox.h"
#include "gtools/widgets/simple/GPopupIcon.h"
#include "settings/Settings.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

// Builds an unparented variant on the heap. Each caller passes it to appendAutoSDSettings, and
// removeTheOnlyRow checks that it is destroyed once its row is deleted.
AutoSDSettings* variant(double scale, bool acceptFractional = false)
{
    auto* item = new AutoSDSettings();
    item->setScale(scale);
    item->setAcceptFractionalValues(acceptFractional);
    return item;
}

// The cast gives null when the entry at the index is no AutoSDEditor. Callers use the result
// unchecked, so the index must name an existing row.
AutoSDEditor* row(const AutoSDEditorList* list, int index)
{
    return qobject_cast<AutoSDEditor*>(list->editorAt(index));
}

// Deferred deletions of removed rows happen before the next check.
void settle()
{
    // A test slot does not return to the event loop between its steps, so deferred deletions would
    // otherwise stay pending until the slot ends. The null receiver covers all objects, and the
    // event type leaves other posted events in the queue.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Every slot gets a fresh default project and an unbound popup from init(). A test first fills the
// project, then binds it with setSettings(), then acts on the widgets and compares both sides: the
// variants stored in the project and what the rows, boxes and label show.
class AutoSDTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void placeholderAddsAtTheTop();
    void addBelowARow();
    void removeTheOnlyRow();
    void rebindToAProjectWithoutVariants();
    void scaleBox();
    void presets();
    void commonFactor_data();
    void commonFactor();
    void commonFactorFollowsEveryInput();

private:
    // Declared before the popup, so that member destruction, which runs in reverse order, also
    // takes the popup down before the project it is bound to.
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<AutoSDSettingsPopup> m_popup;
    // This pointer and the four below point to widgets inside m_popup. They are valid only between
    // init() and cleanup() and must not be deleted here.
    AutoSDEditorList* m_list = nullptr;
    GComboBox* m_presets = nullptr;
    QPushButton* m_apply = nullptr;
    QLabel* m_factor = nullptr;
    GPopupIcon* m_icon = nullptr;
};

// Leaves the popup unbound, so that each test can append its variants first and see how
// setSettings() builds rows from an existing list. The strings must match the names the popup
// gives its widgets.
void AutoSDTest::init()
{
    m_settings.reset(Settings::loadDefaults());
    m_popup = std::make_unique<AutoSDSettingsPopup>(nullptr);
    m_list = child<AutoSDEditorList>(m_popup.get(), "editorList");
    m_presets = child<GComboBox>(m_popup.get(), "presetComboBox");
    m_apply = child<QPushButton>(m_popup.get(), "applyButton");
    m_factor = child<QLabel>(m_popup.get(), "commonFactorLabel");
    m_icon = child<GPopupIcon>(m_popup.get(), "popupIcon");
}

void AutoSDTest::cleanup()
{
    // The popup goes first because the tests bind it to m_settings; the other order would leave it
    // holding a project that is already deleted.
    m_popup.reset();
    m_settings.reset();
}

void AutoSDTest::placeholderAddsAtTheTop()
{
    m_popup->setSettings(m_settings.get());
    QCOMPARE(m_list->editorCount(), 0);
    QVERIFY(!m_list->placeholder()->isHidden());

    // Called directly in place of a mouse click. With no rows in the list, the placeholder is the
    // only way in for a first variant.
    m_list->placeholder()->addPressed();
    QCOMPARE(m_settings->autoSDSettings().size(), 1);
    // The new variant must carry the defaults: scale 1, no extension, a 2048 x 2048 limit and no
    // fractions. The row checks below then prove that the same values reached the widgets.
    const AutoSDSettings* item = m_settings->autoSDSettings().first();
    QCOMPARE(item->scale(), 1.0);
    QCOMPARE(item->extension(), QString());
    QCOMPARE(item->maxTextureSize(), QSize(2048, 2048));
    QVERIFY(!item->acceptFractionalValues());
    QCOMPARE(m_list->editorCount(), 1);
    QVERIFY(m_list->placeholder()->isHidden());
    QCOMPARE(row(m_list, 0)->scaleBox()->currentText(), QStringLiteral("1"));
    QCOMPARE(row(m_list, 0)->sizeWidget()->widthBox()->currentText(), QStringLiteral("2048"));
    // An edit made through the popup has to mark the project as changed, as any other edit would.
    QVERIFY(m_settings->isModified());
}

void AutoSDTest::addBelowARow()
{
    for (double scale : {0.5, 0.25, 0.125})
        m_settings->appendAutoSDSettings(variant(scale));
    m_popup->setSettings(m_settings.get());
    QCOMPARE(m_list->editorCount(), 3);

    // Adding from row 1 inserts at index 2: 0.5, 0.25, 0.125 becomes 0.5, 0.25, 1, 0.125.
    row(m_list, 1)->addPressed();
    // A copy of the list whose entries point to the live variants, so edits made through the rows
    // below can be read from it. After the first row is deleted its entry at 0 must not be used,
    // which is why the last checks fetch the list again.
    const AutoSDSettingsList items = m_settings->autoSDSettings();
    QCOMPARE(items.size(), 4);
    QCOMPARE(items.at(2)->scale(), 1.0);
    QCOMPARE(items.at(3)->scale(), 0.125);
    // The row behind the insertion has moved from 2 to 3 and must know its new index, or its next
    // add or delete would hit the wrong variant.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(row(m_list, i)->index(), i);

    // Each row still edits its own variant.
    row(m_list, 3)->extensionEdit()->setText(QStringLiteral("-small."));
    // Row 2 belongs to the variant that was just inserted. The checks below also read its
    // neighbour at 1, which must still be 0.25.
    row(m_list, 2)->scaleBox()->setEditText(QStringLiteral("0.75"));
    QCOMPARE(items.at(3)->extension(), QStringLiteral("-small."));
    QCOMPARE(items.at(2)->scale(), 0.75);
    QCOMPARE(items.at(1)->scale(), 0.25);

    // Leaves 0.25, 0.75, 0.125. The former row 1 is now the first one and has to report index 0.
    row(m_list, 0)->delPressed();
    settle();
    QCOMPARE(m_settings->autoSDSettings().size(), 3);
    QCOMPARE(m_settings->autoSDSettings().first()->scale(), 0.25);
    QCOMPARE(row(m_list, 0)->index(), 0);
}

void AutoSDTest::removeTheOnlyRow()
{
    // The QPointer turns null when the object is destroyed, so the test can tell a deleted variant
    // from one that was merely taken out of the list. A raw pointer could not show that.
    QPointer<AutoSDSettings> only = variant(0.5);
    m_settings->appendAutoSDSettings(only);
    m_popup->setSettings(m_settings.get());

    row(m_list, 0)->delPressed();
    settle();
    QVERIFY(only.isNull());
    QVERIFY(m_settings->autoSDSettings().isEmpty());
    QCOMPARE(m_list->editorCount(), 0);
    QVERIFY(!m_list->placeholder()->isHidden());
}

void AutoSDTest::rebindToAProjectWithoutVariants()
{
    m_settings->appendAutoSDSettings(variant(0.5));
    m_settings->appendAutoSDSettings(variant(0.25));
    m_popup->setSettings(m_settings.get());
    QCOMPARE(m_list->editorCount(), 2);

    std::unique_ptr<Settings> empty(Settings::loadDefaults());
    // Binding another project must drop the old rows without touching the old project: its two
    // variants are counted again below. Removing rows here is not the same as pressing their
    // delete button.
    m_popup->setSettings(empty.get());
    settle();
    QCOMPARE(m_list->editorCount(), 0);
    QVERIFY(!m_list->placeholder()->isHidden());
    QCOMPARE(m_settings->autoSDSettings().size(), 2);
    // The local project is destroyed when this function returns, while the popup lives until
    // cleanup(), so the popup has to be bound back to m_settings first.
    m_popup->setSettings(m_settings.get());
}

void AutoSDTest::scaleBox()
{
    // Kept to read the stored scale directly, so that the box's text and the variant's value can
    // be told apart.
    AutoSDSettings* item = variant(0.5);
    m_settings->appendAutoSDSettings(item);
    m_popup->setSettings(m_settings.get());
    GDoubleComboBox* scale = row(m_list, 0)->scaleBox();
    QCOMPARE(scale->count(), 6);
    QCOMPARE(scale->insertPolicy(), QComboBox::NoInsert);

    // A value out of range only sets the error text; the variant keeps its last accepted scale.
    // The upper limit is inclusive: 10.5 is refused and 10 is stored.
    scale->setEditText(QStringLiteral("0.005"));
    QCOMPARE(scale->errorText(), QStringLiteral("Minimum scale is 0.01"));
    QCOMPARE(item->scale(), 0.5);
    scale->setEditText(QStringLiteral("10.5"));
    QCOMPARE(scale->errorText(), QStringLiteral("Maximum scale is 10"));
    QCOMPARE(item->scale(), 0.5);
    scale->setEditText(QStringLiteral("10"));
    QVERIFY(scale->isValid());
    QCOMPARE(item->scale(), 10.0);

    // The entry's text carries a size example after the number, and only the number may be stored:
    // 640 / 768 is 0.83333 when rounded.
    scale->setCurrentIndex(scale->findText(QStringLiteral("0.83333 ( 768 -> 640)")));
    QCOMPARE(item->scale(), 0.83333);
    scale->setCurrentIndex(scale->findText(QStringLiteral("0.5")));
    QCOMPARE(item->scale(), 0.5);

    // Return in an editable combo box would add the typed text as an item under most insert
    // policies. The NoInsert policy checked above keeps the count at six.
    QTest::keyClicks(scale->lineEdit(), QStringLiteral("7"));
    QTest::keyClick(scale->lineEdit(), Qt::Key_Return);
    QCOMPARE(scale->count(), 6); // typed values never become items
}

void AutoSDTest::presets()
{
    QStringList names;
    for (int i = 0; i < m_presets->count(); ++i)
        names.append(m_presets->itemText(i));
    // The order matters as well as the names, because the indexes 1 and 4 used below pick presets
    // by position.
    QCOMPARE(names, (QStringList{"cocos2d hd/sd", "cocos2d ipad/hd/sd", "cocos2d-x HD/SD", "cocos2d-x HDR/HD/SD",
                                 "corona @2x", "corona @4x/@2x"}));

    // The start state differs from the preset in every respect checked below: three variants
    // instead of two, fractions accepted and identical layout forced. Values that were merely left
    // over would therefore be noticed.
    for (double scale : {0.5, 0.3, 0.7})
        m_settings->appendAutoSDSettings(variant(scale, true));
    m_settings->setForceIdenticalLayout(true);
    m_popup->setSettings(m_settings.get());

    // Choosing an entry is followed by a click on the apply button. Index 1 is the preset with
    // three sizes: the main sheet plus variants at 0.5 and 0.25.
    m_presets->setCurrentIndex(1);
    m_apply->click();
    settle();
    const AutoSDSettingsList items = m_settings->autoSDSettings();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0)->extension(), QStringLiteral("-hd."));
    QCOMPARE(items.at(0)->scale(), 0.5);
    QCOMPARE(items.at(1)->extension(), QStringLiteral("."));
    QCOMPARE(items.at(1)->scale(), 0.25);
    for (const AutoSDSettings* item : items) {
        QCOMPARE(item->maxTextureSize(), QSize(2048, 2048));
        QVERIFY(!item->acceptFractionalValues());
    }
    QCOMPARE(m_settings->mainExtension(), QStringLiteral("-ipadhd."));
    QVERIFY(!m_settings->forceIdenticalLayout());
    // The popup's own fields must follow the preset too, not just the project behind them.
    QCOMPARE(child<GLineEdit>(m_popup.get(), "defaultExtensionLineEdit")->text(), QStringLiteral("-ipadhd."));
    QVERIFY(!child<GCheckBox>(m_popup.get(), "forceIdenticalLayout")->isChecked());
    QCOMPARE(m_list->editorCount(), 2);
    QCOMPARE(row(m_list, 0)->extensionEdit()->text(), QStringLiteral("-hd."));
    QCOMPARE(row(m_list, 1)->scaleBox()->currentText(), QStringLiteral("0.25"));
    // 4 is the smallest factor that makes both scales whole: 4 * 0.5 = 2 and 4 * 0.25 = 1, while 2
    // * 0.25 would be 0.5.
    QCOMPARE(m_factor->text(), QStringLiteral("Common factor: 4"));

    // This preset turns identical layout on again, so the flag is seen to change in both
    // directions. It has one variant, so the two from the first preset must be replaced and not
    // added to.
    m_presets->setCurrentIndex(4);
    m_apply->click();
    QVERIFY(m_settings->forceIdenticalLayout());
    QVERIFY(child<GCheckBox>(m_popup.get(), "forceIdenticalLayout")->isChecked());
    QCOMPARE(m_settings->mainExtension(), QStringLiteral("@2x."));
    QCOMPARE(m_settings->autoSDSettings().size(), 1);
}

// The scales and fractional lists run in parallel and need the same length. A label ending in
// ERROR makes commonFactor() expect the error icon and text.
void AutoSDTest::commonFactor_data()
{
    QTest::addColumn<QList<double>>("scales");
    QTest::addColumn<QList<bool>>("fractional");
    QTest::addColumn<double>("globalScale");
    QTest::addColumn<int>("divisor");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("tableRow"); // a row of the explanation, empty for none

    QTest::newRow("no variants") << QList<double>{} << QList<bool>{} << 1.0 << 1 << "Common factor: 1" << "";
    // Without variants the factor is the divisor itself. Both axes are set to 8 and the result is
    // 8, not 64, so the divisors are not multiplied together.
    QTest::newRow("no variants, divisor 8") << QList<double>{} << QList<bool>{} << 1.0 << 8 << "Common factor: 8" << "";
    QTest::newRow("half and quarter") << QList<double>{0.5, 0.25} << QList<bool>{false, false} << 1.0 << 1
                                      << "Common factor: 4" << "<tr><td>4 * 0.25</td><td> = 1</td>";
    // Neither scale is whole below 10: 10 * 0.3 = 3 and 10 * 0.7 = 7.
    QTest::newRow("0.3 and 0.7") << QList<double>{0.3, 0.7} << QList<bool>{false, false} << 1.0 << 1
                                 << "Common factor: 10" << "<tr><td>10 * 0.7</td><td> = 7</td>";
    // 0.33 first becomes whole at 100, and the expected outcome is the error. Near misses do not
    // count either: 6 * 0.33 is 1.98, which is not taken as 2.
    QTest::newRow("0.33 and 0.5") << QList<double>{0.33, 0.5} << QList<bool>{false, false} << 1.0 << 1
                                  << "Common factor: ERROR" << "";
    // 6 * 0.83333 is 4.99998, so a small rounding tolerance is needed for it to be shown as 5.
    QTest::newRow("0.83333") << QList<double>{0.83333} << QList<bool>{false} << 1.0 << 1 << "Common factor: 6"
                             << "<tr><td>6 * 0.83333</td><td> = 5</td>";
    // The global scale is multiplied in first: 0.5 * 0.5 = 0.25, which needs a factor of 4.
    QTest::newRow("global half") << QList<double>{0.5} << QList<bool>{false} << 0.5 << 1 << "Common factor: 4"
                                 << "<tr><td>4 * 0.25</td><td> = 1</td>";
    // A variant that accepts fractions puts no demand on the factor, so it stays at 1 and the row
    // shows 0.3 as it is.
    QTest::newRow("fraction accepted") << QList<double>{0.3} << QList<bool>{true} << 1.0 << 1 << "Common factor: 1"
                                       << "<tr><td>1 * 0.3</td><td> = 0.3 (accepted as fraction)</td>";
}

void AutoSDTest::commonFactor()
{
    QFETCH(QList<double>, scales);
    QFETCH(QList<bool>, fractional);
    QFETCH(double, globalScale);
    QFETCH(int, divisor);
    QFETCH(QString, label);
    QFETCH(QString, tableRow);
    for (int i = 0; i < scales.size(); ++i)
        m_settings->appendAutoSDSettings(variant(scales.at(i), fractional.at(i)));
    // All inputs are set before the popup is bound, so this test covers the first calculation;
    // commonFactorFollowsEveryInput covers later changes.
    m_settings->globalSpriteSettings()->setScale(globalScale);
    m_settings->setCommonDivisorX(uint(divisor));
    m_settings->setCommonDivisorY(uint(divisor));
    m_popup->setSettings(m_settings.get());

    QCOMPARE(m_factor->text(), label);
    const GPopupIcon* icon = m_icon;
    QVERIFY(icon->isIconActive());
    const bool failed = label.endsWith(QLatin1String("ERROR"));
    const QPixmap expected(failed ? QStringLiteral(":/gtools/error16.png") : QStringLiteral(":/gtools/information16.png"));
    // If the resource were missing, the icon's pixmap could be null as well, and two null images
    // compare equal. This check keeps the comparison below meaningful.
    QVERIFY(!expected.isNull());
    QCOMPARE(icon->pixmap().toImage(), expected.toImage());
    // The error text explains the failure and has no table, so the factor and row checks do not
    // apply.
    if (failed) {
        QVERIFY(icon->text().startsWith(QStringLiteral("<html>Could not derive a common factor for the<br/>")));
        return;
    }
    // The last word of the label is the number, for example "10" from "Common factor: 10", so
    // label and explanation must agree.
    QVERIFY(icon->text().startsWith(QStringLiteral("<html>The common factor for the sprite sheet is %1.<br/>")
                                        .arg(label.section(QLatin1Char(' '), -1))));
    // One table row for each variant, including those that accept fractions.
    QCOMPARE(icon->text().count(QStringLiteral("<tr>")), scales.size());
    QVERIFY2(icon->text().contains(tableRow), qPrintable(icon->text()));
}

// The read-out follows the variants, the global scale and both divisors, however often
// the popup was opened.
void AutoSDTest::commonFactorFollowsEveryInput()
{
    AutoSDSettings* item = variant(0.5);
    m_settings->appendAutoSDSettings(item);
    m_popup->setSettings(m_settings.get());
    // Binding the same project a second time is deliberate: the read-out must still follow changes
    // afterwards.
    m_popup->setSettings(m_settings.get());
    QCOMPARE(m_factor->text(), QStringLiteral("Common factor: 2"));

    // The checks follow each change with no event loop pass in between, so the label has to be
    // updated at once. 0.25 needs 4, and with a global scale of 0.5 it becomes 0.125, which needs
    // 8.
    item->setScale(0.25);
    QCOMPARE(m_factor->text(), QStringLiteral("Common factor: 4"));
    m_settings->globalSpriteSettings()->setScale(0.5);
    QCOMPARE(m_factor->text(), QStringLiteral("Common factor: 8"));
    // The factor must now be a multiple of both 8 and 3, which gives 24.
    m_settings->setCommonDivisorX(3);
    QCOMPARE(m_factor->text(), QStringLiteral("Common factor: 24"));
    // With 3 on one axis and 5 on the other, a single factor would have to be a multiple of 8, 3
    // and 5, so at least 120. The expected read-out is the error.
    m_settings->setCommonDivisorY(5);
    QCOMPARE(m_factor->text(), QStringLiteral("Common factor: ERROR"));
}

ATLASMITH_APP_TEST_MAIN(AutoSDTest)
#include "tst_autosd.moc"

// The side bar: space sharing of its layout, scrolling, folding boxes, the title and the
// image button; and a side bar holding every editor kind, which can be saved as a
// picture by setting ATLASMITH_SCREENSHOT to a file name.
#include "BoundEditorFixtures.h"

#include "gtools/widgets/combobox/GDoubleComboBox.h"
#include "gtools/widgets/combobox/GEnumComboBox.h"
#include "gtools/widgets/combobox/GIntComboBox.h"
#include "gtools/widgets/complexlist/GComplexEditor.h"
#include "gtools/widgets/complexlist/GComplexEditorList.h"
#include "gtools/widgets/compound/GDirectoryEdit.h"
#include "gtools/widgets/compound/GFileNameEdit.h"
#include "gtools/widgets/compound/GPathChooser.h"
#include "gtools/widgets/compound/GSizeWidget.h"
#include "gtools/widgets/lineedit/GLineEdit.h"
#include "gtools/widgets/simple/GCheckBox.h"
#include "gtools/widgets/simple/GColorButton.h"
#include "gtools/widgets/simple/GFancyPopup.h"
#include "gtools/widgets/simple/GPopupIcon.h"
#include "gtools/widgets/simple/GSliderUInt.h"
#include "gtools/widgets/sidebar/GCollapsingPanel.h"
#include "gtools/widgets/sidebar/GExpandingTitle.h"
#include "gtools/widgets/sidebar/GImageButton.h"
#include "gtools/widgets/sidebar/GSideBar.h"
#include "gtools/widgets/sidebar/GSideBarBox.h"
#include "gtools/widgets/sidebar/GSideBarLayout.h"
#include "gtools/widgets/spinbox/GSpinBoxUInt.h"

#include <QFormLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QtTest>

// Side bar parts are tested from the inside out: first the layout alone with spacer items, then a
// scrolling bar, a folding box, its title and the image button. The last test joins them in one
// bar with editors bound to a settings object, folds a box while another field holds a refused
// value, and checks that the boxes still stack without gaps. RecordList supplies a minimal
// editable list for that bar. Geometry is read after a window is exposed or an animation has
// ended, because sizes are not final before that.
class RecordList : public GComplexEditorList
{
    Q_OBJECT

public:
    // The index names the entry to insert after, so -1 puts the new editor at the front and 0 puts
    // it second. The label is numbered from the count before insertion, so it tells the order of
    // creation rather than the position.
    void newItem(int index) override
    {
        auto* editor = new GComplexEditor(0);
        editor->gridLayout()->addWidget(new QLabel(QStringLiteral("Variant %1").arg(editorCount() + 1)), 0, 0);
        addEditor(index + 1, editor);
    }
    // Unlike newItem(), this takes the position of the entry itself, without an offset.
    void deleteItem(int index) override { removeEditor(index); }
};

class TestSideBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerSettingsClasses(); }

    void surplusGoesToGrowingItems_data();
    void surplusGoesToGrowingItems();
    void minimumSizeAndItemAccess();
    void scrollsOnlyVertically();
    void boxFoldsToTitleAndBack();
    void titleSizeAndArrow();
    void imageButtonShowsPressedPicture();
    void sideBarHoldsEveryEditorKind();
};

void TestSideBar::surplusGoesToGrowingItems_data()
{
    QTest::addColumn<QList<bool>>("growing");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("heights");

    // Three items of 20 leave 70 - 60 = 10 to share. Each gets 10 / 3 = 3, and the remaining pixel
    // goes to the last one, so the area is filled exactly.
    QTest::newRow("three share 10") << QList<bool>{true, true, true} << 70 << QList<int>{23, 23, 24};
    // Without a growing item the surplus of 160 stays empty below the second item.
    QTest::newRow("none grows") << QList<bool>{false, false} << 200 << QList<int>{20, 20};
    // The surplus of 75 - 60 = 15 goes to the one growing item, making it 35.
    QTest::newRow("middle grows") << QList<bool>{false, true, false} << 75 << QList<int>{20, 35, 20};
    // Two items need 40 and get 30. They keep their 20 and run past the area instead of being
    // squeezed.
    QTest::newRow("too little room") << QList<bool>{true, true} << 30 << QList<int>{20, 20};
}

void TestSideBar::surplusGoesToGrowingItems()
{
    QFETCH(QList<bool>, growing);
    QFETCH(int, height);
    QFETCH(QList<int>, heights);

    GSideBarLayout layout;
    // Without spacing the tops are plain sums of the heights, which the loop below relies on.
    layout.setSpacing(0);
    for (bool grows : growing)
        layout.addItem(new QSpacerItem(10, 20, QSizePolicy::Minimum,
                                       grows ? QSizePolicy::Expanding : QSizePolicy::Fixed));
    QSignalSpy done(&layout, &GSideBarLayout::layoutDone);
    // The origin is not zero, so a layout that ignored the offset of its area would be caught.
    const QRect area(5, 7, 100, height);
    layout.setGeometry(area);

    int top = area.top();
    for (int i = 0; i < layout.count(); ++i) {
        const QRect placed = layout.itemAt(i)->geometry();
        // Items take the full width and start where the previous one ended. In the first row the
        // tops are 7, 30 and 53.
        QCOMPARE(placed, QRect(area.left(), top, area.width(), heights.at(i)));
        top += heights.at(i);
    }
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().at(0).toRect(), area);
}

void TestSideBar::minimumSizeAndItemAccess()
{
    GSideBarLayout layout;
    // An empty layout answers with a real zero size, not with QSize's invalid default of -1.
    QCOMPARE(layout.minimumSize(), QSize(0, 0));
    layout.setSpacing(3);
    layout.addItem(new QSpacerItem(40, 10));
    layout.addItem(new QSpacerItem(60, 20));
    // The spacing is counted once per item, the last one included.
    QCOMPARE(layout.minimumSize(), QSize(60, 36));
    QCOMPARE(layout.sizeHint(), layout.minimumSize());
    QCOMPARE(layout.expandingDirections(), Qt::Orientations());

    // Two items make index 2 the first one out of range. Such a request returns null and leaves
    // the count alone.
    QVERIFY(!layout.takeAt(2));
    QVERIFY(!layout.itemAt(-1));
    QCOMPARE(layout.count(), 2);
    // An item taken out belongs to the caller, who has to delete it.
    delete layout.takeAt(0);
    QCOMPARE(layout.count(), 1);
}

void TestSideBar::scrollsOnlyVertically()
{
    GSideBar bar;
    QCOMPARE(bar.sizeHint(), QSize(10, 10));
    QCOMPARE(bar.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    for (int i = 0; i < 5; ++i) {
        auto* box = new GSideBarBox(QStringLiteral("Box %1").arg(i));
        box->panel()->setMinimumSize(250, 150);
        bar.addWidget(box);
    }
    // The scroll bar's width normally depends on the style. Fixing its minimum lets the expected
    // width be written as 250 + 12 = 262.
    bar.verticalScrollBar()->setMinimumWidth(12);
    QCOMPARE(bar.minimumSizeHint(), QSize(250 + 12, 10));
    bar.resize(300, 300);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Five panels of at least 150 need 750 rows and the bar has 300, so there must be something to
    // scroll.
    QVERIFY(bar.verticalScrollBar()->maximum() > 0);
    QVERIFY(!bar.horizontalScrollBar()->isVisible());
}

void TestSideBar::boxFoldsToTitleAndBack()
{
    GSideBar bar;
    auto* box = new GSideBarBox(QStringLiteral("Output"));
    box->panel()->setMinimumHeight(120);
    bar.addWidget(box);
    bar.resize(300, 400);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The open height is taken after exposure, once the layout has run, and is the value the box
    // must return to after folding and unfolding.
    const int fullHeight = box->height();
    const int titleHeight = box->title()->height();
    QVERIFY(fullHeight > titleHeight);
    QVERIFY(box->title()->isChecked());
    QCOMPARE(box->animation()->duration(), 400);
    QCOMPARE(box->animation()->easingCurve().type(), QEasingCurve::OutCubic);

    QTest::mouseClick(box->title(), Qt::LeftButton);
    QVERIFY(!box->title()->isChecked());
    // The target is set as soon as the title is clicked, so it can be checked while the animation
    // is still running.
    QCOMPARE(box->animation()->endValue().toInt(), titleHeight);
    // The limit of 2000 ms is five times the animation's duration, which leaves room for a slow
    // machine.
    QTRY_COMPARE_WITH_TIMEOUT(box->height(), titleHeight, 2000);

    QTest::mouseClick(box->title(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(box->height(), fullHeight, 2000);
    QCOMPARE(box->tall(), 0);
}

void TestSideBar::titleSizeAndArrow()
{
    GExpandingTitle title(QStringLiteral("Output"));
    // The text width depends on the font, so it is measured here; 32 pixels are added beside it
    // and the height is fixed at 22.
    QCOMPARE(title.sizeHint(), QSize(title.fontMetrics().horizontalAdvance(QStringLiteral("Output")) + 32, 22));
    QVERIFY(title.minimumWidth() >= title.sizeHint().width());
    QVERIFY(title.isCheckable());

    title.resize(120, 22);
    // The state is passed as an argument, so both pictures come from the same title without
    // clicking it.
    const QImage expanded = title.renderTitle(QSize(120, 22), true).toImage();
    const QImage collapsed = title.renderTitle(QSize(120, 22), false).toImage();
    QCOMPARE(expanded.size(), QSize(120, 22));
    // Only the arrow differs between the two states.
    QVERIFY(expanded.copy(0, 0, 22, 22) != collapsed.copy(0, 0, 22, 22));
    // From column 25 the copy is 95 wide and so reaches the right edge at 120.
    QCOMPARE(expanded.copy(25, 0, 95, 22), collapsed.copy(25, 0, 95, 22));

    title.resize(150, 22);
    QCOMPARE(title.grab().size(), QSize(150, 22));
}

void TestSideBar::imageButtonShowsPressedPicture()
{
    GImageButton button(QStringLiteral(":/gtools/add_normal.png"), QStringLiteral(":/gtools/add_pressed.png"));
    QCOMPARE(button.minimumSize(), QSize(22, 22));
    QCOMPARE(button.maximumSize(), QSize(22, 22));
    const QImage normal(QStringLiteral(":/gtools/add_normal.png"));
    const QImage pressed(QStringLiteral(":/gtools/add_pressed.png"));
    button.resize(22, 22);
    // A point inside the opaque round face of both pictures.
    const QPoint face(4, 11);
    // The button is drawn anew at each call, so the lambda sees the state of that moment.
    auto shown = [&] { return button.grab().toImage().pixel(face); };

    QCOMPARE(shown(), normal.pixel(face));
    // setDown() changes the look without a click. It is undone before the real click is counted.
    button.setDown(true);
    QCOMPARE(shown(), pressed.pixel(face));
    // If both pictures had the same colour at this point, the two comparisons above would prove
    // nothing.
    QVERIFY(normal.pixel(face) != pressed.pixel(face));
    button.setDown(false);
    QSignalSpy clicks(&button, &GImageButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

void TestSideBar::sideBarHoldsEveryEditorKind()
{
    // Declared before the bar and therefore destroyed after it, so the bound widgets go first.
    Settings settings;
    settings.setDataFileName(GFileName(QStringLiteral("/home/user/game/sheet.plist")));
    GSideBar bar;

    auto* simple = new GSideBarBox(QStringLiteral("Bound editors"));
    auto* simpleForm = new QFormLayout(simple->panel());
    auto* check = new GCheckBox;
    check->connectToProperty(&settings, "premultiplyAlpha");
    simpleForm->addRow(QStringLiteral("Premultiply alpha"), check);
    auto* spin = new GSpinBoxUInt;
    spin->connectToProperty(&settings, "dpi");
    simpleForm->addRow(QStringLiteral("DPI"), spin);
    auto* slider = new GSliderUInt;
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->connectToProperty(&settings, "jpgQuality");
    simpleForm->addRow(QStringLiteral("JPG quality"), slider);
    auto* format = new GEnumComboBox;
    format->addItems(*GEnumInfo<SettingsBase::TextureFormat>::instance());
    format->connectToProperty(&settings, "textureFormatName");
    simpleForm->addRow(QStringLiteral("Texture format"), format);
    auto* scale = new GDoubleComboBox;
    scale->setEditable(true);
    scale->addItem(QStringLiteral("0.5"), 0.5);
    scale->addItem(QStringLiteral("1"), 1.0);
    // The scale belongs to the sprite settings held by the settings object, so this editor is
    // bound to that inner object.
    scale->connectToProperty(settings.globalSpriteSettings(), "scale");
    simpleForm->addRow(QStringLiteral("Scale"), scale);
    auto* subPath = new GLineEdit;
    subPath->connectToProperty(&settings, "textureSubPath");
    simpleForm->addRow(QStringLiteral("Texture sub path"), subPath);

    auto* compound = new GSideBarBox(QStringLiteral("Compound editors"));
    auto* compoundForm = new QFormLayout(compound->panel());
    auto* size = new GSizeWidget;
    size->connectToProperty(&settings, "maxTextureSize");
    compoundForm->addRow(QStringLiteral("Max size"), size);
    auto* fixed = new GSizeWidget;
    fixed->setAllowEmpty(true);
    fixed->connectToProperty(&settings, "fixedTextureSize");
    compoundForm->addRow(QStringLiteral("Fixed size"), fixed);
    auto* dataFile = new GFileNameEdit;
    dataFile->connectToProperty(&settings, "dataFileName");
    compoundForm->addRow(QStringLiteral("Data file"), dataFile);
    auto* folder = new GDirectoryEdit;
    // The folder, path and colour editors are not bound; their values are set directly.
    folder->setValue(GFileName(QStringLiteral("/home/user/exporters")));
    compoundForm->addRow(QStringLiteral("Exporters"), folder);
    auto* chooser = new GPathChooser;
    chooser->setPath(QStringLiteral("/usr/lib/flashplugin.so"));
    compoundForm->addRow(QStringLiteral("Plug-in"), chooser);
    auto* colour = new GColorButton;
    colour->setColor(QColor(0x80, 0xc0, 0xff));
    colour->setMinimumSize(40, 24);
    compoundForm->addRow(QStringLiteral("Grid colour"), colour);

    auto* listBox = new GSideBarBox(QStringLiteral("Variants"));
    auto* listLayout = new QVBoxLayout(listBox->panel());
    auto* list = new RecordList;
    // The first call inserts at position 0 and the second after it, giving Variant 1 above Variant
    // 2.
    list->newItem(-1);
    list->newItem(0);
    list->setMinimumHeight(130);
    listLayout->addWidget(list);

    auto* folded = new GSideBarBox(QStringLiteral("Folded box"));
    new QVBoxLayout(folded->panel());
    folded->panel()->layout()->addWidget(new QLabel(QStringLiteral("hidden content")));

    for (GSideBarBox* box : {simple, compound, listBox, folded})
        bar.addWidget(box);
    bar.resize(380, 900);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    QTest::mouseClick(folded->title(), Qt::LeftButton);
    // insert() replaces the selected text, so the field holds exactly 20000, a width it does not
    // accept.
    size->widthBox()->lineEdit()->selectAll();
    size->widthBox()->lineEdit()->insert(QStringLiteral("20000"));
    QTRY_COMPARE_WITH_TIMEOUT(folded->height(), folded->title()->height(), 2000);
    // A short pause with the event loop running lets remaining layout and drawing work settle
    // before positions are read.
    QTest::qWait(300);

    int top = 0;
    for (GSideBarBox* box : {simple, compound, listBox, folded}) {
        QVERIFY(box->isVisible());
        // A box must start where the one above it ends. The boxes are walked in the order they
        // were added, and the folded one counts with its title height.
        QCOMPARE(box->y(), top);
        top += box->height();
    }
    QVERIFY(!size->widthBox()->isValid());
    // The refused width is shown as an error in the field, but the stored size stays as it was in
    // both directions.
    QCOMPARE(settings.maxTextureSize(), QSize(2048, 2048));

    const QString screenshot = qEnvironmentVariable("ATLASMITH_SCREENSHOT");
    // Without the variable the test is finished here; what follows serves the picture.
    if (screenshot.isEmpty())
        return;
    // With the error message open, as when the mouse rests on the error icon.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(size->widthBox()->errorIcon(), &enter);
    QTest::qWait(300);
    // The message is a window of its own and may reach beyond the bar, so the picture covers both
    // rectangles.
    const QRect area = bar.frameGeometry().united(size->widthBox()->errorIcon()->popup()->frameGeometry());
    // Window id 0 stands for the whole screen. Grabbing the bar's widget would leave out the
    // separate message window. A file that cannot be written fails the test.
    QVERIFY(bar.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(screenshot));
}

QTEST_MAIN(TestSideBar)
#include "tst_sidebar.moc"

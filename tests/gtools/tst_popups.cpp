// The speech-bubble popup's placement and shape, and the fading error icon's hover cycle.
#include "gtools/widgets/simple/GFancyPopup.h"
#include "gtools/widgets/simple/GPopupIcon.h"

#include <QBitmap>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

// Real popup windows and icons are opened on the platform, and their position, mask, visibility
// and signals are compared with values worked out from the chosen side and point. The first tests
// drive GFancyPopup directly; the later ones reach a popup through GPopupIcon, first with
// hand-made enter and leave events, then with mouse and key input sent to a whole window. Widgets
// are built afresh inside each test function, so the tests share no state. QMargins is made a
// metatype here because one test passes it through a data column.
Q_DECLARE_METATYPE(QMargins)

class TestPopups : public QObject
{
    Q_OBJECT

private slots:
    void tipLandsOnPoint_data();
    void tipLandsOnPoint();
    void marginsKeepContentOffArrow_data();
    void marginsKeepContentOffArrow();
    void resizeRedrawsMask();
    void keyPressIsReported();
    void inactiveIconOffersNothing();
    void keyPressSuppressesUntilMouseLeaves();
    void iconWithoutMessage();
    void iconBubbleLeavesInputToTheWindow();
};

// The layout gives the popup a size that comes from its content, so the placement checks work with
// whatever width and height the font produces. Popup and label are tied by parentage, so nothing
// has to be deleted.
static void fillPopup(GFancyPopup& popup)
{
    auto* layout = new QVBoxLayout(&popup);
    layout->addWidget(new QLabel(QStringLiteral("A message of some length"), &popup));
}

void TestPopups::tipLandsOnPoint_data()
{
    QTest::addColumn<int>("direction");
    QTest::newRow("left") << int(GFancyPopup::Left);
    QTest::newRow("right") << int(GFancyPopup::Right);
    QTest::newRow("top") << int(GFancyPopup::Top);
    QTest::newRow("bottom") << int(GFancyPopup::Bottom);
}

void TestPopups::tipLandsOnPoint()
{
    QFETCH(int, direction);
    GFancyPopup popup(direction, nullptr);
    fillPopup(popup);
    const QPoint point(400, 300);

    popup.showAt(point);
    QVERIFY(QTest::qWaitForWindowExposed(&popup));

    // pos() is where the window was moved to, whatever frame a platform may add.
    const QRect frame(popup.pos(), popup.size());
    // Halves are integer divisions, as in the expected positions below. With a height of 41 the
    // arrow row is 20, so a Left popup shown at (400, 300) starts at (400, 280).
    const int w = frame.width();
    const int h = frame.height();
    switch (direction) {
    case GFancyPopup::Left:
        QCOMPARE(frame.topLeft(), point - QPoint(0, h / 2));
        break;
    case GFancyPopup::Right:
        QCOMPARE(frame.topLeft(), point - QPoint(w, h / 2));
        break;
    case GFancyPopup::Top:
        QCOMPARE(frame.topLeft(), point - QPoint(w / 2, 0));
        break;
    default:
        // Above the point, centred on it.
        QCOMPARE(frame.topLeft(), point - QPoint(w / 2, h));
        // QRect::bottom() is top + height - 1, so a window moved up by exactly h ends on row 299
        // when the point is on row 300. The popup therefore does not cover the point itself.
        QVERIFY(frame.bottom() < point.y());
        break;
    }
    // The tip is part of the window's shape, the corner beside the arrow is not.
    const QRegion mask = popup.mask();
    // tipPosition() is in the popup's own coordinates and may lie on the far edge: in a popup 120
    // wide, x = 120 is already outside, as the last column is 119. Stepping back two pixels on the
    // right and bottom, or in by one on the left and top, picks a pixel the arrow really covers.
    const QPoint tipInside = popup.tipPosition() - QPoint(direction == GFancyPopup::Right ? 2 : 0,
                                                          direction == GFancyPopup::Bottom ? 2 : 0)
        + QPoint(direction == GFancyPopup::Left ? 1 : 0, direction == GFancyPopup::Top ? 1 : 0);
    QVERIFY(mask.contains(tipInside));
    QVERIFY(!mask.contains(QPoint(0, 0)));
}

void TestPopups::marginsKeepContentOffArrow_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QMargins>("margins");
    // The arrow takes 10 pixels on the side named by the direction, and the other three sides stay
    // at zero.
    QTest::newRow("left") << int(GFancyPopup::Left) << QMargins(10, 0, 0, 0);
    QTest::newRow("right") << int(GFancyPopup::Right) << QMargins(0, 0, 10, 0);
    QTest::newRow("top") << int(GFancyPopup::Top) << QMargins(0, 10, 0, 0);
    QTest::newRow("bottom") << int(GFancyPopup::Bottom) << QMargins(0, 0, 0, 10);
}

void TestPopups::marginsKeepContentOffArrow()
{
    QFETCH(int, direction);
    QFETCH(QMargins, margins);
    GFancyPopup popup(direction, nullptr);
    QCOMPARE(popup.contentsMargins(), margins);
    QVERIFY(popup.windowFlags() & Qt::Popup);
    QVERIFY(!popup.parentWidget());
}

void TestPopups::resizeRedrawsMask()
{
    GFancyPopup popup(GFancyPopup::Left, nullptr);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    // The popup is visible, so the resize event is delivered inside resize() and the mask can be
    // compared straight away. No content is added, which keeps a layout from imposing a size of
    // its own.
    popup.resize(100, 40);
    QCOMPARE(popup.mask().boundingRect().size(), QSize(100, 40));
    popup.resize(220, 90);
    QCOMPARE(popup.mask().boundingRect().size(), QSize(220, 90));
    // The arrow has to move along with the height: for 90 rows the tip is at 90 / 2 = 45, where
    // for 40 rows it was at 20.
    QVERIFY(popup.mask().contains(QPoint(0, 45)));
}

void TestPopups::keyPressIsReported()
{
    GFancyPopup popup(GFancyPopup::Top, nullptr);
    fillPopup(popup);
    popup.showAt(QPoint(300, 300));
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QSignalSpy reported(&popup, &GFancyPopup::closedByKeypress);

    QTest::keyClick(&popup, Qt::Key_A);
    QCOMPARE(reported.count(), 1);
    // An ordinary key is reported but leaves this popup open; Escape is reported as well and
    // closes it. The spy keeps counting, hence 2 after the second key.
    QVERIFY(popup.isVisible());
    QTest::keyClick(&popup, Qt::Key_Escape);
    QCOMPARE(reported.count(), 2);
    QVERIFY(!popup.isVisible());
}

// sendEvent() delivers before it returns, so callers check the popup on the next line. The real
// pointer is not moved.
static void hover(QWidget* widget, bool enter)
{
    QEvent event(enter ? QEvent::Enter : QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

void TestPopups::inactiveIconOffersNothing()
{
    QWidget host;
    auto* icon = new GPopupIcon(&host);
    icon->setPixmap(QPixmap(16, 16));
    icon->setText(QStringLiteral("Broken"));
    host.show();
    QCOMPARE(icon->iconOpacity(), 0.0f);

    // Full opacity alone does not make the icon active; it answers the mouse after
    // setIconVisible(true).
    icon->setIconOpacity(1.0f);
    hover(icon, true);
    QVERIFY(!icon->popup()->isVisible());

    icon->setIconVisible(true);
    hover(icon, true);
    QVERIFY(icon->popup()->isVisible());
    // The tip belongs 20 pixels right of the 16 pixel wide picture and at half its height, which
    // is (36, 8) in icon coordinates.
    const QPoint anchor = icon->mapToGlobal(QPoint(16 + 20, 8));
    QCOMPARE(icon->popup()->pos(), anchor - icon->popup()->tipPosition());
    hover(icon, false);
    QVERIFY(!icon->popup()->isVisible());
}

void TestPopups::keyPressSuppressesUntilMouseLeaves()
{
    QWidget host;
    auto* icon = new GPopupIcon(&host);
    icon->setPixmap(QPixmap(16, 16));
    icon->setIconVisible(true);
    host.show();

    hover(icon, true);
    QVERIFY(QTest::qWaitForWindowExposed(icon->popup()));
    QTest::keyClick(icon->popup(), Qt::Key_Escape);
    QVERIFY(!icon->popup()->isVisible());
    // A second enter without a leave in between must not bring the bubble back, or it would reopen
    // under a resting mouse. The leave below lifts the block.
    hover(icon, true);
    QVERIFY(!icon->popup()->isVisible());

    hover(icon, false);
    hover(icon, true);
    QVERIFY(icon->popup()->isVisible());
}

void TestPopups::iconWithoutMessage()
{
    GPopupIcon icon;
    QCOMPARE(icon.text(), QStringLiteral("EMPTY!"));
    QCOMPARE(icon.focusPolicy(), Qt::NoFocus);
    icon.setPixmap(QPixmap(16, 16));
    QCOMPARE(icon.minimumSizeHint(), QSize(16, 16));
}

// The error icon's bubble beside a field, driven as the window system would: it must take
// no focus and grab nothing, so typing reaches the field, leaving the icon hides it and
// the next click is not swallowed.
void TestPopups::iconBubbleLeavesInputToTheWindow()
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* icon = new GPopupIcon(&window);
    auto* button = new QPushButton(QStringLiteral("Apply"), &window);
    layout->addWidget(field);
    layout->addWidget(icon);
    layout->addWidget(button);
    icon->setPixmap(QPixmap(16, 16));
    icon->setFixedSize(16, 16);
    icon->setText(QStringLiteral("Must be positive"));
    icon->setIconVisible(true);
    window.show();
    // Focus and typed keys depend on an active window, and windowHandle() has no window to return
    // before the native one exists. The mapped points also need the finished layout.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QWindow* handle = window.windowHandle();
    const QPoint onIcon = icon->mapTo(&window, icon->rect().center());
    const QPoint beside = field->mapTo(&window, field->rect().center());
    GFancyPopup* bubble = icon->popup();

    // Starting beside the icon makes the next move a true entry.
    QTest::mouseMove(handle, beside);
    QTest::mouseMove(handle, onIcon);
    QTRY_VERIFY(bubble->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!QWidget::mouseGrabber());
    QVERIFY(!QWidget::keyboardGrabber());
    QCOMPARE(QApplication::activeWindow(), &window);
    QCOMPARE(QApplication::focusWidget(), field);

    // Typing goes to the field and closes the bubble until the pointer has left the icon.
    QSignalSpy closedByKey(bubble, &GFancyPopup::closedByKeypress);
    // The key goes to the window, and Qt passes it on to the focused field.
    QTest::keyClick(handle, Qt::Key_7);
    QCOMPARE(field->text(), QStringLiteral("7"));
    QCOMPARE(closedByKey.count(), 1);
    QVERIFY(!bubble->isVisible());
    // One pixel further is still inside the icon, so no leave is produced and the bubble has to
    // stay closed.
    QTest::mouseMove(handle, onIcon + QPoint(1, 0));
    QVERIFY(!bubble->isVisible());

    QTest::mouseMove(handle, beside);
    QTest::mouseMove(handle, onIcon);
    QTRY_VERIFY(bubble->isVisible());
    QTest::mouseMove(handle, beside);
    QVERIFY(!bubble->isVisible());

    // A click elsewhere while the bubble shows reaches its target.
    QTest::mouseMove(handle, onIcon);
    QTRY_VERIFY(bubble->isVisible());
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, button->mapTo(&window, button->rect().center()));
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(TestPopups)
#include "tst_popups.moc"

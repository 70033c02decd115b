// The error icon's bubble on a real window system: it shows beside the field while the
// pointer rests on the icon, and the field keeps the keyboard meanwhile.
#include "gtools/widgets/simple/GFancyPopup.h"
#include "gtools/widgets/simple/GPopupIcon.h"
#include "gtools/widgets/simple/GWidgetPictures.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

class ShotErrorBubble : public QObject
{
    Q_OBJECT

private slots:
    void bubbleBesideField();
};

void ShotErrorBubble::bubbleBesideField()
{
    initWidgetPictures();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Error bubble"));
    auto* form = new QFormLayout(&window);
    auto* row = new QHBoxLayout;
    auto* field = new QLineEdit(QStringLiteral("-3"), &window);
    auto* icon = new GPopupIcon(&window);
    icon->setPixmap(QPixmap(QStringLiteral(":/gtools/error16.png")));
    icon->setFixedSize(16, 16);
    icon->setText(QStringLiteral("Scale must be positive"));
    row->addWidget(field);
    row->addWidget(icon);
    form->addRow(QStringLiteral("Scale"), row);
    form->addRow(QStringLiteral("Name"), new QLineEdit(QStringLiteral("hero"), &window));
    window.resize(320, 90);
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow(); // Xvfb runs no window manager that would do it
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    icon->setIconVisible(true);
    QTest::qWait(300); // the fade-in

    QWindow* handle = window.windowHandle();
    QTest::mouseMove(handle, field->mapTo(&window, field->rect().center()));
    QTest::mouseMove(handle, icon->mapTo(&window, icon->rect().center()));
    QTRY_VERIFY(icon->popup()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(icon->popup()));
    QTest::qWait(200);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), field);

    const QRect area = window.frameGeometry().united(icon->popup()->geometry()).adjusted(-10, -10, 10, 10);
    const QPixmap shot = window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    QDir().mkpath(QStringLiteral(ATLASMITH_SCREENSHOT_DIR));
    QVERIFY(shot.save(QStringLiteral(ATLASMITH_SCREENSHOT_DIR "/errorbubble.png")));

    // Typing reaches the field and closes the bubble.
    QTest::keyClick(handle, Qt::Key_End);
    QTest::keyClick(handle, Qt::Key_5);
    QCOMPARE(field->text(), QStringLiteral("-35"));
    QVERIFY(!icon->popup()->isVisible());
}

QTEST_MAIN(ShotErrorBubble)
#include "shot_errorbubble.moc"

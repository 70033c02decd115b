// The library's action with its one-step connection, and the busy spinner.
#include "gtools/widgets/action/GAction.h"
#include "gtools/widgets/action/GSpinner.h"
#include "gtools/widgets/action/GToolResources.h"

#include <QtTest>

// Checks the action class through a counting slot and the busy spinner through off-screen renders
// and its frame counter. The receiver is both parent and slot owner, so a trigger that reaches it
// raises the count. The spinner tests start a spinner, render it through one helper and read
// currentFrame, which moves on one step per paint and is -1 while stopped. Except in the last test
// the spinner is never shown, so it is painted only when the test asks.
class Receiver : public QObject
{
    Q_OBJECT

public:
    int calls = 0;

public slots:
    void record() { ++calls; }
};

class TestActionSpinner : public QObject
{
    Q_OBJECT

private slots:
    void actionWithoutMemberIsNotConnected();
    void actionCallsTheParentsSlot();
    void toolPictureIsRegistered();
    void framesTurnTheBasePicture();
    void stoppedSpinnerPaintsNothing();
    void everyPaintShowsTheNextFrame();
    void startAgainBeginsWithTheFirstFrame();
    void runningSpinnerAnimates();

private:
    static QImage paint(GSpinner& spinner);
};

void TestActionSpinner::actionWithoutMemberIsNotConnected()
{
    // Declared before the actions because locals are destroyed in reverse: each action leaves its
    // parent's child list before the parent would delete its children.
    Receiver receiver;
    GAction plain(&receiver);
    GAction titled("Text", &receiver);
    plain.trigger();
    titled.trigger();
    QCOMPARE(receiver.calls, 0);
    QCOMPARE(titled.text(), QStringLiteral("Text"));
    QCOMPARE(titled.parent(), &receiver);
}

void TestActionSpinner::actionCallsTheParentsSlot()
{
    Receiver receiver;
    GAction action("Record", &receiver, SLOT(record()));
    QPixmap red(16, 16);
    red.fill(Qt::red);
    GAction withIcon(QIcon(red), "Record", &receiver, SLOT(record()));
    QVERIFY(!withIcon.icon().isNull());
    action.trigger();
    action.trigger();
    withIcon.trigger();
    QCOMPARE(receiver.calls, 3);
}

void TestActionSpinner::toolPictureIsRegistered()
{
    initToolResources();
    // The second call checks that registering again leaves the picture loadable.
    initToolResources();
    const QImage picture(":/gtools/spinner24.png");
    QCOMPARE(picture.size(), QSize(24, 24));
    QVERIFY(picture.hasAlphaChannel());
}

void TestActionSpinner::framesTurnTheBasePicture()
{
    GSpinner spinner;
    QCOMPARE(spinner.minimumSize(), QSize(18, 18));
    QCOMPARE(spinner.maximumSize(), QSize(18, 18));
    QCOMPARE(spinner.frames().size(), 18);
    for (const QPixmap& frame : spinner.frames())
        QCOMPARE(frame.size(), QSize(18, 18));
    // Each frame is turned further: no two neighbours are alike.
    for (int i = 1; i < spinner.frames().size(); ++i)
        QVERIFY(spinner.frames().at(i).toImage() != spinner.frames().at(i - 1).toImage());
    QVERIFY(!spinner.isSpinning());
}

QImage TestActionSpinner::paint(GSpinner& spinner)
{
    QImage image(spinner.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawWindowBackground is left out, so pixels the spinner doesn't touch stay transparent and a
    // stopped spinner can equal an empty image. Each render also counts as a paint and advances a
    // running spinner.
    spinner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void TestActionSpinner::stoppedSpinnerPaintsNothing()
{
    GSpinner spinner;
    QImage empty(spinner.size(), QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    QCOMPARE(paint(spinner), empty);
    spinner.start();
    spinner.stop();
    QCOMPARE(spinner.currentFrame(), -1);
    QCOMPARE(paint(spinner), empty);
}

void TestActionSpinner::everyPaintShowsTheNextFrame()
{
    GSpinner spinner;
    spinner.start();
    const QImage first = paint(spinner);
    // QImage's comparison treats different pixel formats as unequal, so the frame is converted to
    // the render's format first.
    QCOMPARE(first, spinner.frames().at(0).toImage().convertToFormat(first.format()));
    QCOMPARE(spinner.currentFrame(), 1);
    paint(spinner);
    QCOMPARE(spinner.currentFrame(), 2);
    // Two paints are done; these sixteen make eighteen, taking the counter from 2 up to 17 and
    // then round to 0.
    for (int i = 2; i < 18; ++i)
        paint(spinner);
    QCOMPARE(spinner.currentFrame(), 0); // wrapped after the last frame
}

void TestActionSpinner::startAgainBeginsWithTheFirstFrame()
{
    GSpinner spinner;
    spinner.start();
    paint(spinner);
    paint(spinner);
    spinner.start(); // already running: nothing changes
    QCOMPARE(spinner.currentFrame(), 2);
    spinner.stop();
    spinner.start();
    QCOMPARE(spinner.currentFrame(), 0);
}

void TestActionSpinner::runningSpinnerAnimates()
{
    GSpinner spinner;
    spinner.show();
    spinner.start();
    QTRY_VERIFY(spinner.currentFrame() >= 3);
    spinner.stop();
    // Leaves time for a late timer tick, which must not move the counter off -1.
    QTest::qWait(80);
    QCOMPARE(spinner.currentFrame(), -1);
}

QTEST_MAIN(TestActionSpinner)
#include "tst_actionspinner.moc"

// The Flash dialog: it plays the built-in test movie with the program's own renderer as
// soon as it opens, says why when a movie cannot be rendered, and keeps the plug-in path
// of earlier versions exactly as the user leaves it on Ok.
#include "../gtools/ModalDriver.h"
#include "../gtools/TestEnvironment.h"

#include "app/dialogs/FindFlashDialog.h"
#include "app/dialogs/FlashMoviePlayer.h"
#include "app/application/AtlasmithApplication.h"
#include "gtools/widgets/compound/GPathChooser.h"
#include "gtools/widgets/lineedit/GLineEdit.h"
#include "packer/flash/FlashToQImage.h"
#include "settings/core/GlobalSettings.h"

#include <QDialogButtonBox>
#include <QTemporaryDir>
#include <QtTest>

// Drives the real dialog and reads the outcome back through its child widgets and the stored
// settings. One temporary folder serves the whole run as isolated home and as the place for a
// broken movie, and it has to exist before the environment is pointed at it. The settings are
// emptied before each test, so a path stored by one case cannot reach the next. The tests cover
// the movie's pixels, playback on opening, the error message and what Ok and Cancel do to the
// stored path.
class TestFlashLocator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void testMovieShowsSpritesPackedOntoASheet();
    void opensPlayingTheTestMovie();
    void failedTestSaysWhy();
    void okStoresThePathAsShown_data();
    void okStoresThePathAsShown();
    void cancelKeepsTheStoredPath();

private:
    // The three helpers find widgets by object name, so renaming one in the dialog gives a null
    // pointer here, not a compile error.
    static FlashMoviePlayer* player(FindFlashDialog& dialog)
    {
        return dialog.findChild<FlashMoviePlayer*>(QStringLiteral("flashTest"));
    }
    static GPathChooser* chooser(FindFlashDialog& dialog)
    {
        return dialog.findChild<GPathChooser*>(QStringLiteral("pathToFlash"));
    }
    static QPushButton* button(FindFlashDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        return dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(which);
    }

    QTemporaryDir home;
};

void TestFlashLocator::initTestCase()
{
    QVERIFY(home.isValid());
    useIsolatedEnvironment(home.path());
    AtlasmithApplication::initResources();
}

void TestFlashLocator::init()
{
    GlobalSettings().clear();
}

void TestFlashLocator::testMovieShowsSpritesPackedOntoASheet()
{
    FlashToQImage movie;
    movie.load(FindFlashDialog::defaultTestMovie());
    QCOMPARE(movie.size(), QSize(240, 120));
    QVERIFY(movie.frameCount() > 10);
    const QRgb sheet = qRgb(0x28, 0x3C, 0x5A);
    const QRgb orange = qRgb(0xF2, 0xA5, 0x41);
    // The same two points are sampled at both ends of the movie. Orange moves from (200, 30) to
    // (30, 30) and the sheet colour goes the other way, which shows a sprite travelling and not
    // merely a change of picture.
    const QImage first = movie.frame(0);
    const QImage last = movie.frame(movie.frameCount() - 1);
    QCOMPARE(first.pixel(30, 30), sheet);   // the first sprite is still waiting on the right
    QCOMPARE(first.pixel(200, 30), orange);
    QCOMPARE(last.pixel(30, 30), orange);   // and lies on the sheet at the end
    QCOMPARE(last.pixel(200, 30), sheet);
}

void TestFlashLocator::opensPlayingTheTestMovie()
{
    FindFlashDialog dialog;
    FlashMoviePlayer* movie = player(dialog);
    QVERIFY(movie->isPlaying());
    QCOMPARE(movie->currentImage().size(), QSize(240, 120));
    const int firstFrame = movie->currentFrame();
    // Waits with the event loop running, so playback can advance. A plain QVERIFY would compare
    // the frame with itself at once.
    QTRY_VERIFY(movie->currentFrame() != firstFrame);
    QCOMPARE(chooser(dialog)->expectedKind(), GPathChooser::File);
}

void TestFlashLocator::failedTestSaysWhy()
{
    const QString broken = QDir(home.path()).filePath(QStringLiteral("broken.swf"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Starts like an uncompressed SWF, signature and version byte, and then breaks off into text.
    // The space after \x08 also ends the hex escape.
    file.write("FWS\x08 this is no movie");
    file.close();

    FindFlashDialog dialog;
    dialog.setTestMovie(broken);
    QString title;
    QString text;
    // Registered before the click, because a modal box keeps click() from returning until someone
    // closes it.
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        clickButton(box, QMessageBox::Ok);
    });
    dialog.findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
    QCOMPARE(title, QStringLiteral("Can't render file"));
    QVERIFY2(text.contains(broken), qPrintable(text));
    // The movie that played since opening must not linger after the failure: playback stops and
    // the image is gone.
    QVERIFY(!player(dialog)->isPlaying());
    QVERIFY(player(dialog)->currentImage().isNull());

    // The built-in movie plays again.
    dialog.setTestMovie(FindFlashDialog::defaultTestMovie());
    QVERIFY(dialog.testFlashPlayer());
    QVERIFY(player(dialog)->isPlaying());
}

void TestFlashLocator::okStoresThePathAsShown_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("a path with blanks around it") << "  /opt/flash/libflashplayer.so ";
    QTest::newRow("an empty path") << "";
}

void TestFlashLocator::okStoresThePathAsShown()
{
    QFETCH(QString, typed);
    // Stored before the dialog is built, since the next check expects the chooser to show it right
    // after construction.
    GlobalSettings().setValue(FindFlashDialog::flashPlayerPathKey, QStringLiteral("/old/plugin.so"));
    FindFlashDialog dialog;
    QCOMPARE(chooser(dialog)->path(), QStringLiteral("/old/plugin.so"));
    // Without this the typed keys would be added to the old path.
    chooser(dialog)->lineEdit()->clear();
    QTest::keyClicks(chooser(dialog)->lineEdit(), typed);
    button(dialog, QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // For the empty row, value() of a missing key would also read as an empty string. Only
    // contains() tells a stored empty path from a removed one.
    QVERIFY(GlobalSettings().contains(FindFlashDialog::flashPlayerPathKey));
    QCOMPARE(GlobalSettings().value(FindFlashDialog::flashPlayerPathKey).toString(), typed);
}

void TestFlashLocator::cancelKeepsTheStoredPath()
{
    GlobalSettings().setValue(FindFlashDialog::flashPlayerPathKey, QStringLiteral("/old/plugin.so"));
    FindFlashDialog dialog;
    // The chooser now differs from the stored value, so a write on Cancel would show up below.
    chooser(dialog)->setPath(QStringLiteral("/new/plugin.so"));
    button(dialog, QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(GlobalSettings().value(FindFlashDialog::flashPlayerPathKey).toString(),
             QStringLiteral("/old/plugin.so"));
}

// Creates a QApplication, which the dialog's widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestFlashLocator)
#include "tst_flashlocator.moc"

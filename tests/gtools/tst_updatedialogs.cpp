// The offer of an update and the download of its installer, against files served on
// 127.0.0.1: release notes load nothing further, skipped versions are remembered, and an
// installer is saved (complete, matching its checksum, beside any file of the same name)
// and shown, never started; one without a checksum is not downloaded.
#include "LocalHttpServer.h"
#include "RecordingServices.h"
#include "TestEnvironment.h"

#include "settings/core/GSettings.h"
#include "gtools/updater/DownloadDialog.h"
#include "gtools/updater/GuardedRequest.h"
#include "gtools/updater/ReleaseNotesBrowser.h"
#include "gtools/updater/UpdaterDialog.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QString sha256Of(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

} // namespace

class TestUpdateDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void offerShowsVersionsAndNotesWithoutRemoteLoads();
    void notesFromRefusedAddressAreNotLoaded();
    void skipVersionRemembersItOnce_data();
    void skipVersionRemembersItOnce();
    void remindMeLaterStoresNothing();
    void installOpensTheDownload();
    void download_data();
    void download();
    void abortMidDownloadLeavesNoFile();
    void existingFilesAreKept();

private:
    QString offeredUrl(const QByteArray& path) const;
    // Hidden files are included so that a partial download under a dot name would be noticed too.
    // A missing folder gives an empty list, as after init().
    QStringList downloadedFiles() const;

    QTemporaryDir home;
    std::unique_ptr<LocalHttpServer> server;
    RecordingServices* services = nullptr;
};

void TestUpdateDialogs::initTestCase()
{
    QVERIFY(home.isValid());
    useIsolatedEnvironment(home.path());
}

void TestUpdateDialogs::init()
{
    GSettings().clear();
    // Removes the folder with its contents: a file left by an earlier row would make the next
    // download take a numbered name.
    QDir(downloadFolder()).removeRecursively();
    services = RecordingServices::install();
    server = std::make_unique<LocalHttpServer>();
    QVERIFY(server->isListening());
    // The image and the style sheet are bait: loading either would send the server a second
    // request, which offerShowsVersionsAndNotesWithoutRemoteLoads() would count.
    server->answer("/notes", CannedAnswer::ok("<h1>Fixed</h1><p>Crash on save.</p>"
                                              "<img src=\"" + server->baseUrl().toLatin1() + "/pixel.png\">"
                                              "<link rel=\"stylesheet\" href=\"/style.css\">"
                                              "<script>document.write('x')</script>",
                                              "text/html; charset=utf-8"));
    server->answer("/files/Atlasmith-3.0.4.run", CannedAnswer::ok("INSTALLER", "application/octet-stream"));
    // The redirect ends at a different file name, so the download test can tell the offered name
    // from the final one.
    server->answer("/files/setup.msi", CannedAnswer::redirect("/cdn/x.bin"));
    server->answer("/cdn/x.bin", CannedAnswer::ok("MSI", "application/octet-stream"));
}

// The download dialog opened by the install button belongs to no test variable, so it is collected
// here, before the server goes away. topLevelWidgets() returns its own list, so deleting widgets
// does not change the one being walked.
void TestUpdateDialogs::cleanup()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog*>(widget))
            delete widget;
    }
    server.reset();
}

QString TestUpdateDialogs::offeredUrl(const QByteArray& path) const
{
    return server->baseUrl() + QString::fromLatin1(path);
}

QStringList TestUpdateDialogs::downloadedFiles() const
{
    return QDir(downloadFolder()).entryList(QDir::Files | QDir::Hidden);
}

void TestUpdateDialogs::offerShowsVersionsAndNotesWithoutRemoteLoads()
{
    UpdaterDialog dialog(UpdaterConfig{}, offeredUrl("/notes"), offeredUrl("/files/a.run"), "3.0.4");
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New version available"));
    QCOMPARE(dialog.findChild<QLabel*>("headerLabel")->text(),
             QStringLiteral("A newer version of Atlasmith is available!"));
    QCOMPARE(dialog.findChild<QLabel*>("detailLabel")->text(),
             QStringLiteral("Atlasmith 3.0.4 is now available - you have 3.0.3. "
                            "Would you like to download it now?"));
    auto* notes = dialog.findChild<ReleaseNotesBrowser*>("notesBrowser");
    QVERIFY(notes);
    QTRY_VERIFY_WITH_TIMEOUT(notes->toPlainText().contains("Crash on save."), 5000);
    // Requests for the image or the style sheet could still follow once the text is there; the
    // pause gives them time to reach the server before the count is taken.
    QTest::qWait(50);
    QCOMPARE(server->requests.size(), 1);
    QCOMPARE(server->requests.first().method, QByteArray("GET"));
    QCOMPARE(server->requests.first().path, QByteArray("/notes"));
}

// A refused address is reported inside the notes area, with the reason. The text need not be there
// as soon as the dialog is built, so it is polled.
void TestUpdateDialogs::notesFromRefusedAddressAreNotLoaded()
{
    UpdaterDialog dialog(UpdaterConfig{}, "ftp://127.0.0.1/notes", offeredUrl("/files/a.run"), "3.0.4");
    auto* notes = dialog.findChild<ReleaseNotesBrowser*>("notesBrowser");
    QTRY_VERIFY_WITH_TIMEOUT(notes->toPlainText().contains("could not be loaded"), 5000);
    QVERIFY(notes->toPlainText().contains("not a secure (https) address"));
}

void TestUpdateDialogs::skipVersionRemembersItOnce_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("new") << QStringList{"3.0.1"} << QStringList{"3.0.1", "3.0.4"};
    // Skipping 3.0.4 again neither adds a second entry nor moves the first: the list keeps its
    // order.
    QTest::newRow("already skipped") << QStringList{"3.0.4", "3.0.1"} << QStringList{"3.0.4", "3.0.1"};
}

void TestUpdateDialogs::skipVersionRemembersItOnce()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    // This is the key the update check reads, so versions stored here are held back from
    // background checks.
    GSettings().setValue("updater/skippedversions", before);
    UpdaterDialog dialog(UpdaterConfig{}, QString(), QString(), "3.0.4");
    dialog.show();
    dialog.findChild<QPushButton*>("skipVersionButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(GSettings().value("updater/skippedversions").toStringList(), after);
}

void TestUpdateDialogs::remindMeLaterStoresNothing()
{
    UpdaterDialog dialog(UpdaterConfig{}, QString(), QString(), "3.0.4");
    dialog.show();
    dialog.findChild<QPushButton*>("remindMeLaterButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // init() cleared the settings, so any key found here was written by the dialog.
    QVERIFY(GSettings().allKeys().isEmpty());
}

void TestUpdateDialogs::installOpensTheDownload()
{
    // The checksum travels through the offer to the download; without it the download would be
    // refused and no file revealed.
    UpdaterDialog dialog(UpdaterConfig{}, QString(), offeredUrl("/files/Atlasmith-3.0.4.run"), "3.0.4",
                         sha256Of("INSTALLER"));
    dialog.show();
    dialog.findChild<QPushButton*>("installUpdateButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    DownloadDialog* download = nullptr;
    // The dialog is created by the button's handler, which hands nothing back, so it is looked up
    // among the open windows.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<DownloadDialog*>(widget))
            download = found;
    }
    QVERIFY(download);
    QVERIFY(download->isModal());
    QCOMPARE(download->windowTitle(), QStringLiteral("Downloading Atlasmith"));
    const QString saved = QDir(downloadFolder()).filePath("Atlasmith-3.0.4.run");
    QTRY_COMPARE_WITH_TIMEOUT(services->revealed, QStringList{saved}, 5000);
}

void TestUpdateDialogs::download_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("sha256");
    QTest::addColumn<QString>("savedAs"); // empty: nothing may be saved
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // "title: part of the text"
    QTest::addColumn<int>("result");

    const QString installerHash = sha256Of("INSTALLER");
    const QString refused = QStringLiteral("Download refused: no valid SHA-256 checksum");
    QTest::newRow("saved and shown") << QByteArray("/files/Atlasmith-3.0.4.run") << installerHash
        << "Atlasmith-3.0.4.run" << QByteArray("INSTALLER") << "Update downloaded: The installer was saved as" << int(QDialog::Accepted);
    QTest::newRow("checksum in capitals") << QByteArray("/files/Atlasmith-3.0.4.run") << installerHash.toUpper()
        << "Atlasmith-3.0.4.run" << QByteArray("INSTALLER") << "Update downloaded: " << int(QDialog::Accepted);
    // Valid in form, so the file is fetched and then rejected on comparison. The next two rows
    // have no usable checksum and are refused before any request is sent.
    QTest::newRow("checksum differs") << QByteArray("/files/Atlasmith-3.0.4.run") << QString(64, QLatin1Char('0'))
        << QString() << QByteArray() << "Download failed: does not match the checksum" << int(QDialog::Rejected);
    QTest::newRow("no checksum") << QByteArray("/files/Atlasmith-3.0.4.run") << QString()
        << QString() << QByteArray() << refused << int(QDialog::Rejected);
    // One digit short of the 64 a SHA-256 needs, although the 63 present are right.
    QTest::newRow("checksum cut short") << QByteArray("/files/Atlasmith-3.0.4.run") << installerHash.left(63)
        << QString() << QByteArray() << refused << int(QDialog::Rejected);
    QTest::newRow("redirect keeps the offered name") << QByteArray("/files/setup.msi") << sha256Of("MSI")
        << "setup.msi" << QByteArray("MSI") << "Update downloaded: " << int(QDialog::Accepted);
    QTest::newRow("not found") << QByteArray("/files/missing.run") << installerHash
        << QString() << QByteArray() << "Download failed: HTTP status 404 Not Found" << int(QDialog::Rejected);
}

void TestUpdateDialogs::download()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, sha256);
    QFETCH(QString, savedAs);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(int, result);

    DownloadDialog dialog(UpdaterConfig{}, offeredUrl(path), sha256);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    // wait() counts signals emitted after it starts, so the dialog must finish from the event loop
    // and not inside show(), even in the rows refused without a request.
    QVERIFY(finished.wait(5000));
    QCOMPARE(dialog.result(), result);

    QCOMPARE(services->messages.size(), 1);
    const ShownMessage& box = services->messages.first();
    // Splits at the first ": ", so "Download failed: HTTP status 404 Not Found" gives the title
    // "Download failed" and the text "HTTP status 404 Not Found". Where nothing follows, as in
    // "Update downloaded: ", the text check accepts anything and the title alone counts.
    const QString title = message.section(": ", 0, 0);
    QCOMPARE(box.title, title);
    QVERIFY2(box.text.contains(message.section(": ", 1)), qPrintable(box.text));
    if (savedAs.isEmpty()) {
        QCOMPARE(downloadedFiles(), QStringList());
        QVERIFY(services->revealed.isEmpty());
        if (message.startsWith(QLatin1String("Download refused")))
            QVERIFY(server->requests.isEmpty());
        return;
    }
    QCOMPARE(downloadedFiles(), QStringList{savedAs});
    QFile saved(QDir(downloadFolder()).filePath(savedAs));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), content);
    QCOMPARE(services->revealed, QStringList{saved.fileName()});
    // The current user must get no execute permission on the file, so saving it does not make it
    // runnable.
    QVERIFY(!(saved.permissions() & QFileDevice::ExeUser));
}

void TestUpdateDialogs::abortMidDownloadLeavesNoFile()
{
    // The body has 64 * 1024 = 65,536 bytes, fewer than the 1,000,000 set below. The test needs an
    // answer that starts but does not complete before the button is clicked.
    CannedAnswer stalled = CannedAnswer::ok(QByteArray(64 * 1024, 'x'), "application/octet-stream");
    stalled.stallAtLength = 1000 * 1000;
    server->answer("/files/big.run", stalled);
    DownloadDialog dialog(UpdaterConfig{}, offeredUrl("/files/big.run"), sha256Of("big"));
    dialog.show();
    // The request appears as a child once the download has begun, and the spy needs it to exist.
    // Waiting for readyRead makes sure that data has arrived, so the abort really falls in
    // mid-download.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.findChild<GuardedRequest*>(), 5000);
    QSignalSpy received(dialog.findChild<GuardedRequest*>(), &GuardedRequest::readyRead);
    QVERIFY(received.wait(5000));

    auto* progress = dialog.findChild<QProgressBar*>("progressBar");
    // QProgressBar counts in int, which ends at 2,147,483,647, so byte counts this large must be
    // scaled: 5,000,000,000 of 10,000,000,000 becomes 500 of 1000.
    dialog.downloadProgress(Q_INT64_C(5000000000), Q_INT64_C(10000000000));
    QCOMPARE(progress->maximum(), 1000);
    QCOMPARE(progress->value(), 500);
    // An unknown total arrives as -1; a maximum of 0 turns the bar into a busy indicator.
    dialog.downloadProgress(5, -1);
    QCOMPARE(progress->maximum(), 0);

    dialog.findChild<QPushButton*>("pushButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    // Gives anything still queued after the abort a chance to leave a file or a message before
    // both are checked.
    QTest::qWait(50);
    QCOMPARE(downloadedFiles(), QStringList());
    QVERIFY(services->messages.isEmpty());
}

// A file of the installer's name is never replaced: the download gets the next number.
void TestUpdateDialogs::existingFilesAreKept()
{
    QDir folder(downloadFolder());
    QVERIFY(folder.mkpath("."));
    // With the plain name and (2) taken, the first free number is 3. Each file holds its own name,
    // so the later check also notices contents that were swapped or overwritten.
    for (const QString& name : {QStringLiteral("Atlasmith-3.0.4.run"), QStringLiteral("Atlasmith-3.0.4 (2).run")}) {
        QFile existing(folder.filePath(name));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("mine: " + name.toUtf8());
    }
    DownloadDialog dialog(UpdaterConfig{}, offeredUrl("/files/Atlasmith-3.0.4.run"), sha256Of("INSTALLER"));
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    QVERIFY(finished.wait(5000));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    const QString saved = folder.filePath("Atlasmith-3.0.4 (3).run");
    QCOMPARE(dialog.targetFilePath(), saved);
    QCOMPARE(services->revealed, QStringList{saved});
    // By name, a space sorts before a dot, so the numbered files precede the plain one.
    QCOMPARE(downloadedFiles(), QStringList({"Atlasmith-3.0.4 (2).run", "Atlasmith-3.0.4 (3).run", "Atlasmith-3.0.4.run"}));
    for (const QString& name : {QStringLiteral("Atlasmith-3.0.4.run"), QStringLiteral("Atlasmith-3.0.4 (2).run")}) {
        QFile existing(folder.filePath(name));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), "mine: " + name.toUtf8());
    }
    QFile download(saved);
    QVERIFY(download.open(QIODevice::ReadOnly));
    QCOMPARE(download.readAll(), QByteArray("INSTALLER"));
    // With no extension the number goes at the end; above it went in front of .run.
    QCOMPARE(DownloadDialog::numberedFileName("setup", 4), QStringLiteral("setup (4)"));
}

QTEST_MAIN(TestUpdateDialogs)
#include "tst_updatedialogs.moc"

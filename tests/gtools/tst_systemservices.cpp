// System inquiry, showing files in the file manager, and the desktop integration files
// that the install step puts in place.
#include "gtools/application/GFileManagerLauncher.h"
#include "gtools/application/RevealInExplorer.h"
#include "gtools/application/SystemInquiry.h"
#include "gtools/application/SystemInquiryLinux.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QtTest>

namespace {

// The sources of the desktop files, found from the test data folder (which need not exist).
const QString DesktopFolder = QDir::cleanPath(QStringLiteral(ATLASMITH_TEST_DATA "/../../src/app/desktop"));

// Records what would have been asked of the file manager.
class RecordingLauncher : public GFileManagerLauncher
{
public:
    // Notes the call before reporting the failure. The handler runs directly from here, so
    // whatever it asks of the launcher is listed after this entry, which makes calls a true record
    // of the order.
    void showItem(const QUrl& file, const FailureHandler& onFailure) override
    {
        calls.append("showItem " + file.toString());
        if (fileManagerMissing)
            onFailure();
    }
    void showFolder(const QUrl& folder, const FailureHandler& onFailure) override
    {
        calls.append("showFolder " + folder.toString());
        if (fileManagerMissing)
            onFailure();
    }
    // Takes no failure handler: this is the last step of the fallback, with nothing left to try
    // after it.
    void openFolder(const QUrl& folder) override { calls.append("openFolder " + folder.toString()); }

    // Makes both show calls report failure. cleanup() sets it back, so a test that needs it must
    // set it itself.
    bool fileManagerMissing = false;
    QStringList calls;
};

} // namespace

// Reveal tests either install m_launcher and compare its record, or leave it out and see what
// reaches openUrl(). cleanup() returns to the second state after each test, so a test that wants
// the recorder has to install it first.
class TestSystemServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void osNameAndVersion();
    void versionText_data();
    void versionText();
    void revealFile();
    void revealFolder();
    void revealFallsBackToTheFolder();
    void revealWithoutSessionBusOpensTheFolder();
    void revealText();
    void projectFilesHaveTheirMimeType();
    void desktopEntryOpensProjectFiles();

public slots:
    // Has to be a slot, since QDesktopServices calls it by name. It is public because Qt Test
    // takes private slots without arguments for test functions.
    void openUrl(const QUrl& url) { m_openedUrls.append(url); }

private:
    QTemporaryDir m_folder;
    RecordingLauncher m_launcher;
    QList<QUrl> m_openedUrls;
};

void TestSystemServices::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // The folder must really exist, as the tests expect a folder to be treated differently from a
    // file. The hero images are never created and are still expected to be shown as items.
    QVERIFY(QDir(m_folder.path()).mkpath("sprites"));
    // The desktop's default handler is not started from a test.
    QDesktopServices::setUrlHandler("file", this, "openUrl");
}

void TestSystemServices::cleanup()
{
    GFileManagerLauncher::setInstance(nullptr);
    m_launcher.calls.clear();
    m_launcher.fileManagerMissing = false;
    m_openedUrls.clear();
}

// Asks twice to check that the same object comes back. The version must be one word, a space and
// the word size in parentheses, such as "12 (64)".
void TestSystemServices::osNameAndVersion()
{
    SystemInquiry* inquiry = SystemInquiry::instance();
    QCOMPARE(inquiry, SystemInquiry::instance());
    QCOMPARE(inquiry->osName(), QStringLiteral("Linux"));
    QVERIFY(QRegularExpression("^\\S+ \\((32|64)\\)$").match(inquiry->osVersion()).hasMatch());
    QVERIFY(inquiry->userEmailAddresses().isEmpty());
}

// The expected text is the distribution version followed by the word size of the architecture. If
// the distribution version is "unknown" or empty, the kernel version takes its place: "unknown"
// with "6.1.0" on x86_64 gives "6.1.0 (64)".
void TestSystemServices::versionText_data()
{
    QTest::addColumn<QString>("productVersion");
    QTest::addColumn<QString>("kernelVersion");
    QTest::addColumn<QString>("architecture");
    QTest::addColumn<QString>("text");

    QTest::newRow("Debian on x86_64") << "12" << "6.1.0-18-amd64" << "x86_64" << "12 (64)";
    QTest::newRow("32-bit system") << "22.04" << "5.15.0" << "i386" << "22.04 (32)";
    QTest::newRow("ARM 64") << "12" << "6.1.0" << "arm64" << "12 (64)";
    QTest::newRow("no distribution version") << "unknown" << "6.1.0" << "x86_64"
                                             << "6.1.0 (64)";
    QTest::newRow("empty distribution version") << "" << "5.10.0" << "arm" << "5.10.0 (32)";
}

void TestSystemServices::versionText()
{
    QFETCH(QString, productVersion);
    QFETCH(QString, kernelVersion);
    QFETCH(QString, architecture);
    QFETCH(QString, text);
    // All inputs are passed in, so the rows give the same result on whatever system the test runs.
    QCOMPARE(SystemInquiryLinux::versionText(productVersion, kernelVersion, architecture), text);
}

// The name contains a space, so the path has to go through a proper file URL. The expected text is
// built the same way as the recorded one.
void TestSystemServices::revealFile()
{
    GFileManagerLauncher::setInstance(&m_launcher);
    revealInExplorer(nullptr, m_folder.filePath("sprites/hero 1.png"));
    const QString url = QUrl::fromLocalFile(m_folder.filePath("sprites/hero 1.png")).toString();
    QCOMPARE(m_launcher.calls, QStringList({"showItem " + url}));
}

void TestSystemServices::revealFolder()
{
    GFileManagerLauncher::setInstance(&m_launcher);
    revealInExplorer(nullptr, m_folder.filePath("sprites"));
    const QString url = QUrl::fromLocalFile(m_folder.filePath("sprites")).toString();
    QCOMPARE(m_launcher.calls, QStringList({"showFolder " + url}));
}

// Both kinds of request fail here. The file falls back to its containing folder, the folder to
// itself, so openFolder appears twice with the same URL, each time right after the failed call.
void TestSystemServices::revealFallsBackToTheFolder()
{
    GFileManagerLauncher::setInstance(&m_launcher);
    m_launcher.fileManagerMissing = true;
    revealInExplorer(nullptr, m_folder.filePath("sprites/hero.png"));
    revealInExplorer(nullptr, m_folder.filePath("sprites"));
    const QString file = QUrl::fromLocalFile(m_folder.filePath("sprites/hero.png")).toString();
    const QString folder = QUrl::fromLocalFile(m_folder.filePath("sprites")).toString();
    QCOMPARE(m_launcher.calls, QStringList({"showItem " + file, "openFolder " + folder,
                                            "showFolder " + folder, "openFolder " + folder}));
}

// No launcher is installed, so the default one runs and can't reach the bus. The folder, not the
// file, must then arrive at openUrl() through the handler set in initTestCase().
void TestSystemServices::revealWithoutSessionBusOpensTheFolder()
{
    // main() points the session bus at an address where nobody listens.
    revealInExplorer(nullptr, m_folder.filePath("sprites/hero.png"));
    // Waits, because the failure may be reported later through the event loop.
    QTRY_COMPARE(m_openedUrls, QList<QUrl>({QUrl::fromLocalFile(m_folder.filePath("sprites"))}));
}

void TestSystemServices::revealText()
{
    QCOMPARE(revealInExplorerText(), QStringLiteral("Show in File Manager"));
}

// Matching goes by extension alone, so the path need not exist.
void TestSystemServices::projectFilesHaveTheirMimeType()
{
    // main() put the package's MIME description into this process's data folder.
    const QMimeType type = QMimeDatabase().mimeTypeForFile("/w/sheet.ams",
                                                           QMimeDatabase::MatchExtension);
    QCOMPARE(type.name(), QStringLiteral("application/x-atlasmith-project"));
    QCOMPARE(type.comment(), QStringLiteral("Atlasmith Sprite Sheet"));
    QCOMPARE(type.iconName(), QStringLiteral("application-x-atlasmith-project"));
    QVERIFY(QFile::exists(DesktopFolder + "/application-x-atlasmith-project.svg"));
}

// The MIME type named here has to be the one that projectFilesHaveTheirMimeType() checks; if one
// changes without the other, the desktop no longer connects project files with the program. The
// entries are compared as whole lines, so an extra space or argument fails.
void TestSystemServices::desktopEntryOpensProjectFiles()
{
    QFile file(DesktopFolder + "/atlasmith.desktop");
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains("Exec=atlasmith --gui %F"));
    QVERIFY(lines.contains("MimeType=application/x-atlasmith-project;"));
    QVERIFY(lines.contains("Icon=atlasmith"));
    QVERIFY(QFile::exists(DesktopFolder + "/atlasmith.svg"));
}

// The environment is prepared before the application object exists, so that the MIME database and
// the session bus connection find these values on first use.
int main(int argc, char** argv)
{
    QTemporaryDir data;
    // QFile::copy() creates no folders, so the target folder must be there first.
    QDir(data.path()).mkpath("mime/packages");
    QFile::copy(DesktopFolder + "/atlasmith-mime.xml", data.path() + "/mime/packages/atlasmith.xml");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    // Points into the new temporary folder at a socket that nobody creates, so connecting to the
    // bus fails on any machine.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(data.path()) + "/no-bus");
    QApplication application(argc, argv);
    TestSystemServices test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_systemservices.moc"

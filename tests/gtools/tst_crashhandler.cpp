// The fatal-signal handler: a child process that crashes on purpose leaves a crash log,
// and the crash-log check of the next start finds it, marks the application object as
// having crashed and asks the user to send the log.
#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "settings/core/GSettings.h"
#include "gtools/feedback/CrashLogCheck.h"
#include "gtools/feedback/FeedbackDialog.h"
#include "gtools/feedback/GCrashHandler.h"
#include "gtools/application/GApplication.h"
#include "gtools/updater/GApplicationServices.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// Both sides of the test use this option: crashChild passes it and main compares it with argv[1],
// so parent and child cannot drift apart.
const char* const crashOption = "--crash-into";

// Runs in the child: installs the handler and dies the way it was told to.
int crashInto(const char* folder, const char* kind)
{
    // Soft and hard limit are both zero, so the deliberate crash leaves no core file behind.
    const rlimit noCoreDumps{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreDumps);
    // The child has no application object, but these static setters work without one. The parent
    // finds both values again in the first two lines of the log.
    QCoreApplication::setApplicationName(QStringLiteral("Atlasmith"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.0.3"));
    if (!GCrashHandler::install(QString::fromLocal8Bit(folder)))
        return 2;
    if (qstrcmp(kind, "segv") == 0) {
        // The volatile target keeps the compiler from dropping a store whose result nobody reads.
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (qstrcmp(kind, "abort") == 0) {
        std::abort();
    } else {
        // Takes whatever is neither "segv" nor "abort", so the row "fpe" ends here. The signal is
        // raised directly instead of by a real division.
        std::raise(SIGFPE);
    }
    // Reached when the signal did not end the process. Like the 2 above, this is a normal exit,
    // which crashChild tells apart from a crash.
    return 3;
}

} // namespace

// Runs its own executable a second time for each crash, because the process running the tests must
// survive. The child leaves its log in a folder the parent names, and the parent then reads the
// file directly or runs checkForCrashLogs on it.
class TestCrashHandler : public QObject
{
    Q_OBJECT

public:
    explicit TestCrashHandler(const QString& home)
        : home(home)
    {
    }

private slots:
    void init();

    void crashLeavesALog_data();
    void crashLeavesALog();
    void nextStartFindsTheCrash();
    void folderThatCannotBeMadeIsRefused();

private:
    // A failed check in here returns from the helper and marks the test as failed, but the calling
    // test still runs on.
    static void crashChild(const QString& folder, const QString& kind);
    static QStringList logFiles(const QString& folder);

    QDir home;
};

void TestCrashHandler::init()
{
    GSettings().clear();
    // Deletes the whole folder, so main must have redirected the environment before the first test
    // runs.
    QDir(GCrashHandler::defaultLogFolder()).removeRecursively();
    // The services the program uses: they mark the application object.
    GApplicationServices::install(nullptr);
    // The application object outlives the single test, so a flag set by one would still be set in
    // the next.
    GApplication::instance()->crashDetected = false;
}

void TestCrashHandler::crashChild(const QString& folder, const QString& kind)
{
    QProcess child;
    // The child inherits the redirected environment, and main branches off on the option before it
    // creates anything.
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(crashOption), folder, kind});
    QVERIFY(child.waitForFinished(30000));
    // Also proves that the handler lets the process die of its signal after writing: a handler
    // that called exit() would give NormalExit.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
}

QStringList TestCrashHandler::logFiles(const QString& folder)
{
    QStringList files;
    // A missing folder gives an empty list, so the caller's file count fails instead of this
    // helper.
    for (const QString& name : QDir(folder).entryList({GCrashHandler::fileNamePattern()}, QDir::Files))
        files.append(QDir(folder).filePath(name));
    return files;
}

void TestCrashHandler::crashLeavesALog_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("signalLine");
    QTest::newRow("invalid memory access") << "segv" << "Signal: 11 SIGSEGV (invalid memory access)";
    QTest::newRow("abort") << "abort" << "Signal: 6 SIGABRT (aborted)";
    QTest::newRow("arithmetic error") << "fpe" << "Signal: 8 SIGFPE (arithmetic error)";
}

void TestCrashHandler::crashLeavesALog()
{
    QFETCH(QString, kind);
    QFETCH(QString, signalLine);
    // One folder per kind, such as "logs-segv": init() does not empty home, and the test expects
    // exactly one file in each folder.
    const QString folder = home.filePath(QStringLiteral("logs-") + kind);
    // The log gives whole seconds.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-2);
    crashChild(folder, kind);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(2);

    const QStringList files = logFiles(folder);
    QCOMPARE(files.size(), 1);
    QFile log(files.first());
    // The mask leaves nothing if neither the group nor others may read the log.
    QCOMPARE(log.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'));
    // value() gives an empty string for a missing line, so a log cut short fails the comparison
    // instead of reading past the list.
    QCOMPARE(lines.value(0), QStringLiteral("Atlasmith crash log"));
    QCOMPARE(lines.value(1), QStringLiteral("Version: 3.0.3"));
    const QRegularExpressionMatch time =
        QRegularExpression(QStringLiteral("^Time: (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) UTC$"))
            .match(lines.value(2));
    QVERIFY2(time.hasMatch(), qPrintable(lines.value(2)));
    QDateTime crashTime = QDateTime::fromString(time.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // fromString() yields local time. Setting the spec keeps the digits and declares them UTC,
    // where a conversion would shift them by the zone's offset.
    crashTime.setTimeSpec(Qt::UTC);
    // A crash at 10:00:05.9 is logged as 10:00:05, which is before a start at 10:00:05.7. With two
    // seconds taken off, the lower bound is 10:00:03.7 and the check holds.
    QVERIFY2(crashTime >= before && crashTime <= after,
             qPrintable(time.captured(1)));
    QVERIFY2(text.contains(signalLine), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("\nProcess: ")));
    // The backtrace names the program that crashed.
    const int backtrace = text.indexOf(QStringLiteral("Backtrace:\n"));
    QVERIFY(backtrace > 0);
    // Searches from the heading onwards, so the program's name higher up in the log does not
    // count.
    QVERIFY2(text.mid(backtrace).contains(QStringLiteral("tst_crashhandler")), qPrintable(text));
}

void TestCrashHandler::nextStartFindsTheCrash()
{
    // The previous start checked a minute ago; then the program crashed.
    GSettings().setValue(QStringLiteral("crashlogger-last-check"),
                         QDateTime::currentDateTimeUtc().addSecs(-60));
    crashChild(GCrashHandler::defaultLogFolder(), QStringLiteral("segv"));

    QString shownLog;
    bool crashMode = false;
    // Must be set up before the check, which does not return while the modal dialog is open.
    onNextModal<FeedbackDialog>([&](FeedbackDialog* dialog) {
        crashMode = dialog->isCrashMode();
        auto* logTabs = dialog->findChild<QTabWidget*>(QStringLiteral("logTabWidget"));
        // Without a tab shownLog stays empty, and the comparison after the check reports it.
        if (logTabs && logTabs->count() > 0)
            shownLog = qobject_cast<QPlainTextEdit*>(logTabs->widget(0))->toPlainText();
        dialog->reject();
    });
    checkForCrashLogs();

    QVERIFY(crashMode);
    QVERIFY2(shownLog.startsWith(QStringLiteral("Atlasmith crash log\n")), qPrintable(shownLog));
    QVERIFY(shownLog.contains(QStringLiteral("SIGSEGV")));
    QVERIFY(GApplication::instance()->crashDetected);
    QCOMPARE(GSettings().value(QLatin1String(crashCounterKey)).toInt(), 1);

    // The start after that has nothing new to report and counts nothing more.
    GApplication::instance()->crashDetected = false;
    // The first check stored its own time, which is later than the crash, so the log still in the
    // folder is not reported again.
    checkForCrashLogs();
    QVERIFY(!GApplication::instance()->crashDetected);
    QCOMPARE(GSettings().value(QLatin1String(crashCounterKey)).toInt(), 1);

    // Two more crashes are both counted.
    crashChild(GCrashHandler::defaultLogFolder(), QStringLiteral("abort"));
    crashChild(GCrashHandler::defaultLogFolder(), QStringLiteral("segv"));
    // One dialog is expected for both logs, while the counter goes from 1 to 1 + 2 = 3.
    onNextModal<FeedbackDialog>([](FeedbackDialog* dialog) { dialog->reject(); });
    checkForCrashLogs();
    QCOMPARE(GSettings().value(QLatin1String(crashCounterKey)).toInt(), 3);
}

void TestCrashHandler::folderThatCannotBeMadeIsRefused()
{
    // A plain file stands where the parent folder of "logs" would have to be, so creating the
    // folder fails whatever rights the user has.
    QFile blocker(home.filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!GCrashHandler::install(QDir(blocker.fileName()).filePath(QStringLiteral("logs"))));
    // The handlers of the earlier tests were installed in child processes, so this one has none
    // unless the refused call left it behind.
    QVERIFY(!GCrashHandler::isInstalled());
}

int main(int argc, char** argv)
{
    // Comes before everything else, so the child neither makes a temporary folder nor starts the
    // application.
    if (argc == 4 && qstrcmp(argv[1], crashOption) == 0)
        return crashInto(argv[2], argv[3]);
    // Declared first and so destroyed last: the folder is still there while the application and
    // the test are torn down.
    QTemporaryDir home;
    useIsolatedEnvironment(home.path());
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toLocal8Bit());
    GApplication application(argc, argv);
    TestCrashHandler test(home.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashhandler.moc"

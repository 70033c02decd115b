// The desktop program's start and end, run as a separate process: no arguments open a
// project window, files on the command line open as if the desktop had asked, a second
// start hands its files to the running program, closing the last window ends with 0 and
// an error at start-up is shown and ends with 1.
#include "../gtools/ModalDriver.h"
#include "AppTestSupport.h"
#include "app/viewer/ImagePreviewWindow.h"
#include "app/window/DesktopProgram.h"
#include "app/window/MainWindow.h"
#include "settings/core/Error.h"

#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QWizard>

#include <cstdio>

namespace {

// The switch under which this test program plays the desktop program.
const char* const ProgramSwitch = "--desktop-program";
// How the program is driven from inside: "quit" closes every window once the first
// window is up; "serve:<file>" waits until the file is shown in a viewer, then quits.
const char* const DriveVariable = "ATLASMITH_TEST_DRIVE";

// The parent process reads these lines through a pipe, where output is buffered in blocks. Without
// the flush, "serving" could stay in the buffer while secondStartHandsItsFilesOver waits for it.
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Counts only main windows, so dialogs and helper widgets do not appear. The list is sorted
// because Qt promises no order for top-level widgets and the tests compare the printed line.
QStringList visibleWindowClasses()
{
    QStringList classes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<GMainWindow*>(widget))
            classes.append(QString::fromLatin1(widget->metaObject()->className()));
    }
    classes.sort();
    return classes;
}

// Compares the path as plain text, so the driver's file name must be spelt just like the one the
// program was given.
bool showsInViewer(const QString& fileName)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* viewer = qobject_cast<ImagePreviewWindow*>(widget);
        if (viewer && viewer->isVisible() && viewer->currentFileName() == fileName)
            return true;
    }
    return false;
}

// Runs inside the program's event loop, polling what the program shows.
void drive(const QString& how)
{
    // A timer and not a loop, because it keeps firing inside the nested event loop of a modal
    // dialog. That is how the dialogs below can be closed from within.
    auto* timer = new QTimer(QCoreApplication::instance());
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, how] {
        // A first start greets with the command-line tool page; the user closes it.
        if (auto* wizard = qobject_cast<QWizard*>(QApplication::activeModalWidget()))
            wizard->close();
        // A message tells what went wrong; the user reads it and closes it.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Line breaks become spaces, so that a message stays on one output line in the form
            // "message: title | text".
            say(QStringLiteral("message: ") + box->windowTitle() + QStringLiteral(" | ")
                + box->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));
            // The dialog's own event loop has to end first, so looking at the windows is left to
            // the next tick.
            box->accept();
            return;
        }
        const QStringList windows = visibleWindowClasses();
        // Nothing is judged before the first main window is up. The time limit further down is not
        // reached in that case either, and the parent's own limit in finishes() applies.
        if (windows.isEmpty())
            return;
        bool done = false;
        if (how == QLatin1String("quit")) {
            say(QStringLiteral("windows: ") + windows.join(QLatin1Char(' ')));
            done = true;
        } else if (how.startsWith(QLatin1String("serve:"))) {
            // Static, so the line is printed on the first tick with a window and not on every
            // later one. It tells the parent that the program is up and its event loop is running.
            static bool serving = false;
            if (!serving)
                say(QStringLiteral("serving"));
            serving = true;
            // Skips the six characters of "serve:", so "serve:/tmp/a.png" gives "/tmp/a.png".
            const QString file = how.mid(6);
            if (showsInViewer(file)) {
                say(QStringLiteral("opened ") + file);
                done = true;
            }
        }
        // Half of the 60 seconds the parent waits, so a stuck program can still report the timeout
        // and end by itself.
        if (!done && clock->elapsed() > 30000) {
            say(QStringLiteral("timeout"));
            done = true;
        }
        if (done) {
            // Stopped before the windows close, so that another tick cannot start a second quit.
            timer->stop();
            GApplication::instance()->closeAllWindowsAndQuit();
        }
    });
    timer->start(50);
}

void installDriver()
{
    const QString how = qEnvironmentVariable(DriveVariable);
    if (!how.isEmpty())
        drive(how);
}
// Qt calls the function when the application object is created, which is the earliest point at
// which a timer can be set up. It happens in the outer test process too, but there the variable is
// normally unset and nothing is installed.
Q_COREAPP_STARTUP_FUNCTION(installDriver)

int runDesktopProgram(int argc, char** argv)
{
    // The program sees its own name followed by the arguments after the switch.
    std::vector<char*> arguments = {argv[0]};
    // Drops the switch at index 1: {program, switch, a, b} with a count of 4 becomes {program, a,
    // b} with 3. The closing null pointer is not counted. main() has already made sure that the
    // switch is there.
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    int count = argc - 1;
    return DesktopProgram::run(count, arguments.data());
}

} // namespace

// Most tests start this same executable again with ProgramSwitch, so that main() runs the desktop
// program in place of the tests. The drive variable tells that process what to wait for, and the
// tests judge it by its printed lines and exit code. desktopOrCommandLine and
// errorsAtStartAreShownAndEndWithOne call DesktopProgram directly instead.
class TestDesktopStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void desktopOrCommandLine_data();
    void desktopOrCommandLine();
    void startWithoutArgumentsAndQuit();
    void filesOnTheCommandLineOpen();
    void secondStartHandsItsFilesOver();
    void errorsAtStartAreShownAndEndWithOne();
    void brokenExporterIsShownAndStartGoesOn();

private:
    QProcess* startProgram(const QStringList& arguments, const QString& drive);
    QString programHome() const;
    static bool finishes(QProcess* program);

    QTemporaryDir m_folder;
    QString m_image;
};

void TestDesktopStartup::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_image = makeSprite(m_folder.filePath("shown.png"), QSize(30, 20), Qt::darkCyan);
    qRegisterMetaType<QProcess::ExitStatus>();
}

// The rows fix the rule that --gui counts only as the first argument: a project name alone, or
// --gui behind another option, is a command-line start. Relative names are resolved against the
// current folder, while absolute ones stay as they are.
void TestDesktopStartup::desktopOrCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<QStringList>("files");
    const QString here = QDir::currentPath();
    QTest::newRow("no arguments") << QStringList() << true << QStringList();
    QTest::newRow("--gui") << QStringList{"--gui"} << true << QStringList();
    QTest::newRow("--gui and files")
        << QStringList{"--gui", "level.ams", "/abs/sheet.pvr"} << true
        << QStringList{here + "/level.ams", "/abs/sheet.pvr"};
    QTest::newRow("a project") << QStringList{"level.ams"} << false << QStringList();
    QTest::newRow("options") << QStringList{"--help"} << false << QStringList();
    QTest::newRow("--gui later") << QStringList{"--verbose", "--gui"} << false << QStringList();
}

void TestDesktopStartup::desktopOrCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, desktop);
    QFETCH(QStringList, files);
    // Owns the bytes that argv points to, so it must outlive argv and must not change once the
    // pointers are taken. That is why it is filled completely before the second loop.
    QList<QByteArray> storage = {QByteArray("atlasmith")};
    for (const QString& argument : arguments)
        storage.append(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : storage)
        argv.push_back(argument.data());
    // Taken before the closing null pointer is added, which does not count as an argument.
    const int argc = int(argv.size());
    argv.push_back(nullptr);
    QCOMPARE(DesktopProgram::isDesktopStart(argc, argv.data()), desktop);
    // The file list is compared only where a desktop start is expected.
    if (desktop)
        QCOMPARE(DesktopProgram::filesToOpen(argc, argv.data()), files);
}

QProcess* TestDesktopStartup::startProgram(const QStringList& arguments, const QString& drive)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // All programs started here share one home. The second start needs it to find the running
    // program, and brokenExporterIsShownAndStartGoesOn stores its preferences there.
    const QString home = programHome();
    const QString runtime = home + "/runtime";
    QDir().mkpath(runtime);
    // A runtime folder is meant to be open to its owner only, and Qt checks its permissions.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    environment.insert("XDG_DATA_HOME", home + "/data");
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Always set, even to an empty text, which leaves the program without a driver.
    environment.insert(DriveVariable, drive);
    auto* program = new QProcess(this);
    program->setProcessEnvironment(environment);
    // Errors and warnings go straight to the test's own error output, so that standard output
    // carries what the tests look for.
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program->start(QCoreApplication::applicationFilePath(),
                   QStringList{ProgramSwitch} + arguments);
    return program;
}

QString TestDesktopStartup::programHome() const
{
    return m_folder.filePath("program-home");
}

// A crash counts as a failure here. Callers check the exit code afterwards, as it means something
// only after a normal exit.
bool TestDesktopStartup::finishes(QProcess* program)
{
    return program->waitForFinished(60000) && program->exitStatus() == QProcess::NormalExit;
}

void TestDesktopStartup::startWithoutArgumentsAndQuit()
{
    QProcess* program = startProgram({}, "quit");
    QVERIFY(finishes(program));
    const QString output = QString::fromLocal8Bit(program->readAllStandardOutput());
    // The line break right after the name matters: a second window would be listed on the same
    // line and make this fail.
    QVERIFY2(output.contains("windows: MainWindow\n"), qPrintable(output));
    QCOMPARE(program->exitCode(), 0);
}

void TestDesktopStartup::filesOnTheCommandLineOpen()
{
    QProcess* program = startProgram({"--gui", m_image}, "serve:" + m_image);
    QVERIFY(finishes(program));
    const QString output = QString::fromLocal8Bit(program->readAllStandardOutput());
    QVERIFY2(output.contains("opened " + m_image), qPrintable(output));
    QCOMPARE(program->exitCode(), 0);
}

void TestDesktopStartup::secondStartHandsItsFilesOver()
{
    // Gets no file itself. Its driver waits until the image is shown, which can only come from the
    // second start.
    QProcess* running = startProgram({}, "serve:" + m_image);
    QElapsedTimer clock;
    clock.start();
    // The second start must not run before the first is up, or it might become the running program
    // itself. The 30 second limit keeps a failed start from blocking the test for good.
    while (!running->readAllStandardOutput().contains("serving") && clock.elapsed() < 30000)
        running->waitForReadyRead(500);

    // Without a driver: a second start that opened a window would never end.
    QProcess* second = startProgram({"--gui", m_image}, QString());
    QVERIFY(finishes(second));
    QCOMPARE(second->exitCode(), 0);

    QVERIFY(finishes(running));
    const QString output = QString::fromLocal8Bit(running->readAllStandardOutput());
    QVERIFY2(output.contains("opened " + m_image), qPrintable(output));
    QCOMPARE(running->exitCode(), 0);
}

void TestDesktopStartup::errorsAtStartAreShownAndEndWithOne()
{
    // Without an error the guarded function's own result is passed through.
    QCOMPARE(DesktopProgram::runGuarded([] { return 0; }), 0);

    QString shown;
    // Has to be set up before the call below, because the message box blocks until it is accepted.
    onNextModal<QMessageBox>([&shown](QMessageBox* box) {
        shown = box->windowTitle() + ": " + box->text();
        box->accept();
    });
    const int status = DesktopProgram::runGuarded([]() -> int {
        throw Error(11, "The exporters folder cannot be read");
    });
    QCOMPARE(status, 1);
    // Title and text only; the error's number 11 does not appear in the message.
    QCOMPARE(shown, "Error: The exporters folder cannot be read");
}

void TestDesktopStartup::brokenExporterIsShownAndStartGoesOn()
{
    // An exporter folder without its description, in the user's own exporter folder.
    const QString exporters = m_folder.filePath("exporters");
    QVERIFY(QDir().mkpath(exporters + "/half-made"));
    // Must match the XDG_CONFIG_HOME that startProgram sets, or the program would not see the
    // stored folder.
    const QString preferences = programHome() + "/config/Atlasmith/Atlasmith.conf";
    {
        // The inner block ends the object's life, which writes the file before the program is
        // started.
        QSettings stored(preferences, QSettings::IniFormat);
        stored.setValue("customExporterPath", exporters);
    }
    QProcess* program = startProgram({}, "quit");
    QVERIFY(finishes(program));
    // The home is shared, so the setting is taken away again; otherwise later starts would show
    // the same message.
    QFile::remove(preferences);
    const QString output = QString::fromLocal8Bit(program->readAllStandardOutput());
    // The part before the bar is the title, in the form the driver prints.
    QVERIFY2(output.contains("message: Failed to scan exporters | "), qPrintable(output));
    QVERIFY2(output.contains("half-made"), qPrintable(output)); // names the folder
    // The start goes on after the message: the project window still opens and the program ends
    // with 0.
    QVERIFY2(output.contains("windows: MainWindow\n"), qPrintable(output));
    QCOMPARE(program->exitCode(), 0);
}

int main(int argc, char** argv)
{
    // Decided before anything else, because a process can have only one application object and
    // DesktopProgram needs to run without the one the tests create below.
    if (argc > 1 && qstrcmp(argv[1], ProgramSwitch) == 0)
        return runDesktopProgram(argc, argv);
    QTemporaryDir folders;
    // Done before the application exists, so that nothing reads the user's own preferences first.
    // The folder is declared first and so is removed last.
    isolatePreferences(folders.path());
    AtlasmithApplication application(argc, argv);
    // Closing the message box in the in-process test could otherwise ask the application to quit
    // in the middle of the run.
    application.setQuitOnLastWindowClosed(false);
    registerEngineServices();
    TestDesktopStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopstartup.moc"

// A second start of the program hands its files to the running one over a per-user
// local socket, in the shell command form [open("path")]; anything else is refused.
#include "GToolsTestSupport.h"
#include "gtools/application/GApplication.h"
#include "gtools/application/GInstanceChannel.h"
#include "gtools/application/GInstanceServer.h"

#include <QDataStream>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

namespace {

// Started as a separate process by the tests: plays the second start of the program.
const char* const SecondStartSwitch = "--second-start";

// Uses a plain QCoreApplication, so no window or server is set up here. arguments() starts with
// the program path and the switch, and mid(2) leaves just the file names. The result becomes the
// exit code that the tests compare: 0 delivered, 1 refused, 2 nobody running.
int runSecondStart(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    switch (GApplicationAddons::handOverToRunningInstance(application.arguments().mid(2))) {
    case GInstanceClient::Result::Delivered:
        return 0;
    case GInstanceClient::Result::Refused:
        return 1;
    case GInstanceClient::Result::NoRunningInstance:
        break;
    }
    return 2;
}

GApplication* application()
{
    return GApplication::instance();
}

// Builds one message as it travels over the socket: a four-byte length, high byte first as
// QDataStream writes by default, then the payload. frame("ok") gives 00 00 00 02 6f 6b. The length
// counts bytes, not characters.
QByteArray frame(const QByteArray& payload)
{
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << quint32(payload.size());
    return bytes + payload;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and some tests lean on that:
// handOverBetweenProcesses() starts the program's server with initDde(), and the three tests after
// it need that server still listening. Keep these four in order when adding tests.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void executeStrings_data();
    void executeStrings();
    void handOverBetweenProcesses();
    void onlyTheUserMayConnect();
    void secondServerIsRefused();
    void oversizedFileNameIsRefused();
    void noRunningProgram();
    void messages_data();
    void messages();
    void messageInPieces();
    void leftoverSocketIsReplaced();

private:
    // Within the class this name hides the free function that main() calls: this one starts the
    // child process, the free one is what the child runs.
    int runSecondStart(const QStringList& files, const QProcessEnvironment& environment);
    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Working folder of the second start as well as the place for the test sockets, so relative
    // names given to the child resolve against it.
    QTemporaryDir m_folder;
};

void TestSingleInstance::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // QSignalSpy stores signal arguments as QVariant, which needs the enum type of
    // QProcess::finished to be registered.
    qRegisterMetaType<QProcess::ExitStatus>();
    // Must come before the first file is opened: the file names in these tests carry this
    // extension.
    GApplication::registerDocumentType("Test.Sheet", "Sprite Sheet", ".ams", "", true, true,
                                       true, ProjectWindow::staticMetaObject);
}

// Runs after each test function and each data row. The load log is shared by all tests, so it is
// emptied here; otherwise a row that expects one entry would also count those of earlier rows.
void TestSingleInstance::cleanup()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        if (qobject_cast<GMainWindow*>(widget))
            delete widget;
    }
    TestDocumentWindow::loadLog().clear();
}

// The column "opened" holds the path expected in the load log and is looked at just for accepted
// rows.
void TestSingleInstance::executeStrings_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("opened");

    QTest::newRow("open") << R"([open("/w/my sheet.ams")])" << true << "/w/my sheet.ams";
    QTest::newRow("command word in capitals") << R"([OPEN("/w/a.ams")])" << true << "/w/a.ams";
    // The path ends at the closing quote, parenthesis and bracket at the very end of the command,
    // so quotes further in belong to the name.
    QTest::newRow("quotes inside the path") << R"([open("/w/"x".ams")])" << true
                                            << R"(/w/"x".ams)";
    QTest::newRow("line break inside the path") << "[open(\"/w/a\nb.ams\")]" << true
                                                << "/w/a\nb.ams";
    // Follows from the same rule: all text between the first opening quote and the last closing
    // one is a single path. The expected name therefore contains the middle part ")][open(" and
    // one document is opened, not two.
    QTest::newRow("two commands form one")
        << R"([open("/w/a.ams")][open("/w/b.ams")])" << true << R"(/w/a.ams")][open("/w/b.ams)";
    QTest::newRow("path not quoted") << "[open(/w/a.ams)]" << false << "";
    QTest::newRow("relative path") << R"([open("a.ams")])" << false << "";
    QTest::newRow("new does nothing") << R"([new("/w/a.ams")])" << false << "";
    QTest::newRow("print does nothing") << R"([print("/w/a.ams")])" << false << "";
    QTest::newRow("other command") << R"([delete("/w/a.ams")])" << false << "";
    QTest::newRow("no brackets") << R"(open("/w/a.ams"))" << false << "";
    // The closing bracket has to be the last character. A regular expression ending in $ would let
    // this row through, because $ also matches before a final line break.
    QTest::newRow("trailing line break") << "[open(\"/w/a.ams\")]\n" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void TestSingleInstance::executeStrings()
{
    QFETCH(QString, command);
    QFETCH(bool, accepted);
    QFETCH(QString, opened);

    // The answer comes back at once, while the document is loaded later; the empty log on the next
    // line proves that order.
    QCOMPARE(application()->ddeExecute(command), accepted);
    QVERIFY(TestDocumentWindow::loadLog().isEmpty()); // opening waits for the event loop
    if (accepted)
        QTRY_COMPARE(TestDocumentWindow::loadLog(), QStringList({opened}));
    // Gives an unwanted load time to show up: a refused command must leave the log at 0 entries,
    // an accepted one at exactly 1.
    QTest::qWait(10);
    QCOMPARE(TestDocumentWindow::loadLog().size(), accepted ? 1 : 0);
}

// Starts this same executable with the switch in front of the files and returns its exit code, or
// -1 if it crashed or took longer than 20 seconds. A -1 can't be mistaken for one of the child's
// own codes 0 to 2.
int TestSingleInstance::runSecondStart(const QStringList& files,
                                       const QProcessEnvironment& environment)
{
    QProcess second;
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(m_folder.path());
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    // The spy is set up before start(), so that a quick end of the child can't be missed.
    // qOverload picks the signal variant that also carries the exit status.
    QSignalSpy finished(&second, qOverload<int, QProcess::ExitStatus>(&QProcess::finished));
    second.start(QCoreApplication::applicationFilePath(),
                 QStringList({SecondStartSwitch}) + files);
    // Wait with the event loop running: this process must answer meanwhile.
    if (!finished.wait(20000) || second.exitStatus() != QProcess::NormalExit)
        return -1;
    return second.exitCode();
}

// The child's working directory is m_folder, so "relative.ams" has to arrive as the full path in
// that folder. The receiving process has another working directory and could not resolve the name
// itself. The order of the files must survive too.
void TestSingleInstance::handOverBetweenProcesses()
{
    QVERIFY(application()->initDde());
    QVERIFY(application()->initDde()); // a second call changes nothing

    const int exitCode = runSecondStart({"relative.ams", path("sub dir/absolute.ams")},
                                        QProcessEnvironment::systemEnvironment());
    QCOMPARE(exitCode, 0);
    QTRY_COMPARE(TestDocumentWindow::loadLog(),
                 QStringList({path("relative.ams"), path("sub dir/absolute.ams")}));
}

// Relies on the server started by the test before. The server name is a full path, so the socket
// can be examined like a file.
void TestSingleInstance::onlyTheUserMayConnect()
{
    const QFileInfo socket(GInstanceChannel::serverName());
    QVERIFY(socket.exists());
    QVERIFY(socket.absolutePath() == QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                      | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Masks out the owner's rights and expects nothing to remain: mode 0600 passes, while 0660
    // would leave ReadGroup and WriteGroup and fail.
    QCOMPARE(socket.permissions() & others, QFile::Permissions());
}

// A name with a live server behind it must not be taken over. leftoverSocketIsReplaced() covers
// the opposite case, where the path exists but nobody listens.
void TestSingleInstance::secondServerIsRefused()
{
    GInstanceServer second(GInstanceChannel::serverName(), [](const QString&) { return true; });
    QVERIFY(!second.listen());
    QVERIFY(!second.isListening());
}

// The file name alone has MaxMessageSize characters; the folder and the command around it push the
// message over the limit. Exit code 1 shows that it was refused, where 2 would mean that no
// program was found.
void TestSingleInstance::oversizedFileNameIsRefused()
{
    const QString longName = path(QString(GInstanceChannel::MaxMessageSize, QLatin1Char('x')));
    QCOMPARE(runSecondStart({longName}, QProcessEnvironment::systemEnvironment()), 1);
    QVERIFY(TestDocumentWindow::loadLog().isEmpty());

    // The running program still serves the next start.
    QCOMPARE(runSecondStart({path("after.ams")}, QProcessEnvironment::systemEnvironment()), 0);
    QTRY_COMPARE(TestDocumentWindow::loadLog(), QStringList({path("after.ams")}));
}

// The child gets an empty runtime folder and so looks for the socket in a place where there is
// none, although the server of this process is still listening in its own folder.
void TestSingleInstance::noRunningProgram()
{
    QTemporaryDir otherRuntime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", otherRuntime.path());
    QCOMPARE(runSecondStart({path("a.ams")}, environment), 2);
}

// "answers" holds one byte per message, A for accepted and R for refused. "handled" lists the
// messages that reached the handler, and "dropped" tells whether the server then closes the
// connection. A refusal by the handler keeps the connection open, a malformed message ends it.
void TestSingleInstance::messages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QStringList>("handled");
    QTest::addColumn<bool>("dropped");

    QTest::newRow("accepted") << frame("ok") << QByteArray("A") << QStringList({"ok"}) << false;
    QTest::newRow("refused by the handler")
        << frame("no") << QByteArray("R") << QStringList({"no"}) << false;
    QTest::newRow("two in one write") << frame("ok") + frame("no") << QByteArray("AR")
                                      << QStringList({"ok", "no"}) << false;
    // The limit itself is still allowed. The R comes from the handler, which accepts nothing but
    // "ok", so the message counts as handled and the connection stays.
    QTest::newRow("largest message") << frame(QByteArray(GInstanceChannel::MaxMessageSize, 'o'))
                                     << QByteArray("R")
                                     << QStringList({QString(GInstanceChannel::MaxMessageSize, 'o')})
                                     << false;
    QTest::newRow("empty message") << frame("") << QByteArray("R") << QStringList() << true;
    QTest::newRow("too long") << frame(QByteArray(GInstanceChannel::MaxMessageSize + 1, 'o'))
                              << QByteArray("R") << QStringList() << true;
    // A length of 4294967295 with no payload behind it. The refusal must come from the length
    // alone, since waiting for the announced bytes would never end.
    QTest::newRow("huge length") << QByteArray("\xff\xff\xff\xff", 4) << QByteArray("R")
                                 << QStringList() << true;
    QTest::newRow("not UTF-8") << frame("\xff\xfe") << QByteArray("R") << QStringList() << true;
    // The explicit size 3 is needed, as a plain C string would end after the "a".
    QTest::newRow("null character") << frame(QByteArray("a\0b", 3)) << QByteArray("R")
                                    << QStringList() << true;
    // The answer to the good message must still reach the client before the connection is closed.
    QTest::newRow("good, then bad") << frame("ok") + frame("") << QByteArray("AR")
                                    << QStringList({"ok"}) << true;
}

void TestSingleInstance::messages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, answers);
    QFETCH(QStringList, handled);
    QFETCH(bool, dropped);

    QStringList received;
    // The handler holds a reference to received, which is declared first and therefore outlives
    // the server.
    GInstanceServer server(path("messages.socket"), [&](const QString& message) {
        received.append(message);
        return message == QLatin1String("ok");
    });
    QVERIFY(server.listen());

    QLocalSocket client;
    client.connectToServer(server.name());
    QTRY_COMPARE(client.state(), QLocalSocket::ConnectedState);
    client.write(bytes);
    QTRY_COMPARE(client.bytesAvailable(), qint64(answers.size()));
    QCOMPARE(client.readAll(), answers);
    // No waiting is needed here: each A or R depends on the handler's result, so the handler has
    // run by the time the answers are in.
    QCOMPARE(received, handled);
    if (dropped)
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
    else
        QCOMPARE(client.state(), QLocalSocket::ConnectedState);
}

// The message has 22 bytes, 4 for the length and 18 for the text. The first piece cuts the length
// in half, the second completes it and adds 5 bytes of text, the third brings the remaining 13.
// The handler may run just once, after the last piece.
void TestSingleInstance::messageInPieces()
{
    QStringList received;
    GInstanceServer server(path("pieces.socket"), [&](const QString& message) {
        received.append(message);
        return true;
    });
    QVERIFY(server.listen());
    QLocalSocket client;
    client.connectToServer(server.name());
    QTRY_COMPARE(client.state(), QLocalSocket::ConnectedState);
    const QByteArray bytes = frame("[open(\"/w/a.ams\")]");
    client.write(bytes.left(2));
    // Lets the server read this piece by itself; without the pauses the pieces could arrive as
    // one.
    QTest::qWait(20);
    client.write(bytes.mid(2, 7));
    QTest::qWait(20);
    QVERIFY(received.isEmpty());
    client.write(bytes.mid(9));
    QTRY_COMPARE(received, QStringList({"[open(\"/w/a.ams\")]"}));
    QTRY_COMPARE(client.bytesAvailable(), qint64(1));
    QCOMPARE(client.readAll(), QByteArray("A"));
}

// An ordinary file occupies the server's path, with no process behind it. listen() has to get past
// it, and a client must then be able to connect.
void TestSingleInstance::leftoverSocketIsReplaced()
{
    const QString name = path("leftover.socket");
    QFile leftover(name);
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    GInstanceServer server(name, [](const QString&) { return true; });
    QVERIFY(server.listen());
    QLocalSocket client;
    client.connectToServer(name);
    QTRY_COMPARE(client.state(), QLocalSocket::ConnectedState);
}

int main(int argc, char** argv)
{
    // The second start leaves before the user folders are isolated, so it keeps the environment
    // its parent passed on and finds the parent's socket.
    if (argc > 1 && qstrcmp(argv[1], SecondStartSwitch) == 0)
        return runSecondStart(argc, argv);

    QTemporaryDir folders;
    isolateUserFolders(folders.path());
    GApplication application(argc, argv);
    // cleanup() deletes the main windows between tests, and the loss of the last window must not
    // end the application while tests are still to run.
    application.setQuitOnLastWindowClosed(false);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"

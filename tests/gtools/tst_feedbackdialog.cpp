// The feedback dialog: when it may send, the report it posts to a loopback server, how
// it takes the server's answer, the mail address, and the crash mode.
#include "LocalHttpServer.h"
#include "RecordingServices.h"
#include "TestEnvironment.h"

#include "settings/core/GSettings.h"
#include "gtools/feedback/FeedbackDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The canned answers in init() and in the tests are set for this same path that makeDialog() puts
// into the service URL, so a posted report always meets the answer the test prepared.
const QByteArray servicePath = "/helper/feedback.php";

// The head shared by the normal reports, compared character by character; reportOfEachKind()
// appends the part for its kind and the closing tag. The additional entries stand in key order,
// because a QVariantMap sorts its keys, and an invalid value becomes a placeholder comment.
const char* const reportStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<feedback version=\"1.0\">\n"
    "\t<os>TestOS 12 (test edition)</os>\n"
    "\t<mail>me@example.org</mail>\n"
    "\t<appName>Atlasmith</appName>\n"
    "\t<appVersion>3.0.3</appVersion>\n"
    "\t<additional>\n"
    "\t\t<key>lastExporter</key>\n"
    "\t\t<value>\n"
    "\t\t\t<!--invalid data-->\n"
    "\t\t</value>\n"
    "\t\t<key>product</key>\n"
    "\t\t<value>Atlasmith</value>\n"
    "\t</additional>\n";

QVariantMap normalAdditional()
{
    // The invalid QVariant is deliberate: it makes every normal report cover the "invalid data"
    // placeholder, which a plain string value would not.
    return {{"product", "Atlasmith"}, {"lastExporter", QVariant()}};
}

} // namespace

class TestFeedbackDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sendButtonFollowsTheCurrentTab_data();
    void sendButtonFollowsTheCurrentTab();
    void reportOfEachKind_data();
    void reportOfEachKind();
    void answersOtherThanOkAreErrors_data();
    void answersOtherThanOkAreErrors();
    void mailAddress_data();
    void mailAddress();
    void mailChoicesStartWithTheStoredOne();
    void unconfiguredServiceSendsNothing();
    void redirects_data();
    void redirects();
    void crashModeSendsTheLogsAsShown();
    void emptyCrashLogStillOpensCrashMode();

private:
    // The default crash log is a null string, which selects the normal dialog. An empty but
    // non-null string selects crash mode, so the two must not be interchanged here.
    std::unique_ptr<FeedbackDialog> makeDialog(const QVariantMap& additional = normalAdditional(),
                                               const QString& crashLog = QString());
    void fillEveryField(FeedbackDialog& dialog);
    // Looks a child widget up by object name and type. The dialog keeps ownership, so the pointer
    // is good only while the dialog lives. A renamed widget or a changed type trips the assertion.
    template<typename T> static T* field(FeedbackDialog& dialog, const char* name)
    {
        T* widget = dialog.findChild<T*>(QLatin1String(name));
        Q_ASSERT(widget);
        return widget;
    }
    bool sendAndWait(FeedbackDialog& dialog);

    QTemporaryDir home;
    std::unique_ptr<LocalHttpServer> server;
    // Set again by init() for each test and not deleted by this class. It keeps the messages the
    // dialog shows and holds the answers and mail addresses the dialog is given.
    RecordingServices* services = nullptr;
};

void TestFeedbackDialog::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so none of them runs without its own
    // settings folder.
    QVERIFY(home.isValid());
    useIsolatedEnvironment(home.path());
}

void TestFeedbackDialog::init()
{
    // Qt Test calls init() before each data row too. A successful send stores the mail address,
    // and without this line the tests that expect no keys at all would depend on which test ran
    // earlier.
    GSettings().clear();
    services = RecordingServices::install();
    server = std::make_unique<LocalHttpServer>();
    QVERIFY(server->isListening());
    // The line ending is part of the default answer, so the success cases also show that white
    // space after OK does not turn it into an error.
    server->answer(servicePath, CannedAnswer::ok("OK\r\n"));
}

void TestFeedbackDialog::cleanup()
{
    // The dialogs are local to the test functions and are already destroyed at this point, so no
    // dialog outlives the server it posts to.
    server.reset();
}

std::unique_ptr<FeedbackDialog> TestFeedbackDialog::makeDialog(const QVariantMap& additional,
                                                               const QString& crashLog)
{
    auto dialog = std::make_unique<FeedbackDialog>(nullptr, additional, crashLog);
    // This has to happen before anything is sent, since a new dialog starts with the built-in
    // address.
    dialog->setServiceUrl(server->url(QString::fromLatin1(servicePath)));
    // Several tests read isVisible() to tell whether the dialog closed or stayed open, which says
    // something only after it was shown.
    dialog->show();
    return dialog;
}

// Fills all three tabs, not just the current one, so a report that picked up a field of another
// tab would differ from the expected text. Choosing the tab is left to the caller.
void TestFeedbackDialog::fillEveryField(FeedbackDialog& dialog)
{
    QTest::keyClicks(field<QLineEdit>(dialog, "supportTopicLineEdit"), "How?");
    field<QPlainTextEdit>(dialog, "questionTextEdit")->setPlainText("Where is it?\nSecond line");
    QTest::keyClicks(field<QLineEdit>(dialog, "featureTopicLineEdit"), "Idea");
    field<QPlainTextEdit>(dialog, "requestTextEdit")->setPlainText("More & <better>");
    // The feature row of reportOfEachKind_data() expects this entry to be written as "Deal
    // breaker"; reordering the choices breaks that row.
    field<QComboBox>(dialog, "importanceComboBox")->setCurrentIndex(2);
    QTest::keyClicks(field<QLineEdit>(dialog, "bugTopicLineEdit"), "Crash");
    field<QPlainTextEdit>(dialog, "expectedTextEdit")->setPlainText("No crash");
    field<QPlainTextEdit>(dialog, "reproduceTextEdit")->setPlainText("Open a file");
    field<QCheckBox>(dialog, "criticalCheckBox")->setChecked(true);
    // The spaces around the address have to be gone both in the report and in the stored setting.
    field<QComboBox>(dialog, "mailComboBox")->setEditText(" me@example.org ");
}

// Presses OK and waits until the server's answer has been handled.
bool TestFeedbackDialog::sendAndWait(FeedbackDialog& dialog)
{
    // Counted before accept(), so the function also works for a second try: with one message
    // already recorded, it waits for the second. The question about a missing address would count
    // as well, so callers either fill in an address or switch it off first.
    const int messagesBefore = services->messages.size();
    dialog.accept();
    return QTest::qWaitFor([&] { return services->messages.size() > messagesBefore; }, 5000);
}

void TestFeedbackDialog::sendButtonFollowsTheCurrentTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");

    // White space alone, line breaks and tabs included, does not count as text, while one visible
    // character in any of the tab's text fields listed here is enough.
    QTest::newRow("support blank") << 0 << "questionTextEdit" << " \n\t" << false;
    QTest::newRow("support topic") << 0 << "supportTopicLineEdit" << "x" << true;
    QTest::newRow("support question") << 0 << "questionTextEdit" << "  ?" << true;
    QTest::newRow("feature blank") << 1 << "featureTopicLineEdit" << "   " << false;
    QTest::newRow("feature request") << 1 << "requestTextEdit" << "a" << true;
    QTest::newRow("bug blank") << 2 << "expectedTextEdit" << "\n" << false;
    QTest::newRow("bug reproduce") << 2 << "reproduceTextEdit" << "b" << true;
    // The text goes into a field of tab 0 while tab 1 is shown, so the button has to stay
    // disabled.
    QTest::newRow("other tab's field") << 1 << "supportTopicLineEdit" << "x" << false;
}

void TestFeedbackDialog::sendButtonFollowsTheCurrentTab()
{
    QFETCH(int, tab);
    QFETCH(QString, fieldName);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    auto dialog = makeDialog();
    QVERIFY(!dialog->isCrashMode());
    auto* tabs = field<QTabWidget>(*dialog, "tabWidget");
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Support Question"));
    tabs->setCurrentIndex(tab);
    QVERIFY(!dialog->sendButton()->isEnabled());

    QWidget* edit = dialog->findChild<QWidget*>(fieldName);
    // Line edits get real key strokes, while the multi-line fields are set as a whole, line breaks
    // included. Both ways must make the dialog look at its button again.
    if (auto* lineEdit = qobject_cast<QLineEdit*>(edit))
        QTest::keyClicks(lineEdit, text);
    else
        qobject_cast<QPlainTextEdit*>(edit)->setPlainText(text);
    QCOMPARE(dialog->sendButton()->isEnabled(), enabled);

    // Switching tabs looks again at the fields of the tab that is now shown.
    tabs->setCurrentIndex((tab + 1) % 3);
    // The next tab is empty in every row. From tab 2 the step leads to (2 + 1) % 3 = 0, and the
    // row for another tab's field goes from tab 1 to tab 2, not to the filled tab 0.
    QVERIFY(!dialog->sendButton()->isEnabled());
    tabs->setCurrentIndex(tab);
    QCOMPARE(dialog->sendButton()->isEnabled(), enabled);
}

// Each row holds the exact text between the shared head and the closing tag, so the order of the
// elements is checked too, with the topic last in its group.
void TestFeedbackDialog::reportOfEachKind_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("support question") << 0
        << QByteArray("\t<type>question</type>\n\t<support>\n"
                      "\t\t<question>Where is it?\nSecond line</question>\n"
                      "\t\t<topic>How?</topic>\n\t</support>\n");
    // The request was typed as "More & <better>", so this row covers the escaping of markup
    // characters.
    QTest::newRow("feature request") << 1
        << QByteArray("\t<type>feature</type>\n\t<feature>\n"
                      "\t\t<request>More &amp; &lt;better&gt;</request>\n"
                      "\t\t<urgency>Deal breaker</urgency>\n"
                      "\t\t<topic>Idea</topic>\n\t</feature>\n");
    QTest::newRow("bug report") << 2
        << QByteArray("\t<type>bug</type>\n\t<bug>\n"
                      "\t\t<expected>No crash</expected>\n"
                      "\t\t<reproduce>Open a file</reproduce>\n"
                      "\t\t<critical>yes</critical>\n"
                      "\t\t<topic>Crash</topic>\n\t</bug>\n");
}

void TestFeedbackDialog::reportOfEachKind()
{
    QFETCH(int, tab);
    QFETCH(QByteArray, kind);
    auto dialog = makeDialog();
    fillEveryField(*dialog);
    field<QTabWidget>(*dialog, "tabWidget")->setCurrentIndex(tab);
    // The spy must be connected before accept(), or it could miss the signal.
    QSignalSpy finished(dialog.get(), &QDialog::finished);

    dialog->accept();
    QVERIFY(!dialog->sendButton()->isEnabled()); // while posting
    // wait() needs a new emission, so this also requires that accept() returns with the dialog
    // still open and that it finishes only later, from the event loop.
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));

    QCOMPARE(server->requests.size(), 1);
    const RecordedRequest& request = server->requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, servicePath);
    QCOMPARE(request.headers.value("content-type"), QByteArray("text/xml"));
    // The whole body is compared as text, so an extra element, a changed indent or a different
    // order fails.
    QCOMPARE(QString::fromUtf8(request.body),
             QString::fromUtf8(reportStart + kind + "</feedback>\n"));
    QCOMPARE(services->messages.size(), 1);
    QCOMPARE(services->messages.first().title, QStringLiteral("Feedback successfully sent"));
    QCOMPARE(services->messages.first().text, QStringLiteral("Thanks for sending feedback!"));
    QCOMPARE(GSettings().value("feedback.mail").toString(), QStringLiteral("me@example.org"));
}

void TestFeedbackDialog::answersOtherThanOkAreErrors_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    // The comparison with OK is case-sensitive.
    QTest::newRow("lower case ok") << 200 << QByteArray("ok") << "ok";
    // The control character and the line break at the end are dropped, while the angle brackets
    // reach the message unchanged.
    QTest::newRow("server message") << 200 << QByteArray("Database <b>down</b>\x01\n") << "Database <b>down</b>";
    QTest::newRow("empty answer") << 200 << QByteArray() << "The feedback server sent an empty answer.";
    // A long answer is cut to 400 characters: 399 of the 5000 plus the ellipsis character.
    QTest::newRow("long answer") << 200 << QByteArray(5000, 'x') << QString(399, QLatin1Char('x')) + QChar(0x2026);
    // The status outranks the body, so an OK sent with status 500 is still an error.
    QTest::newRow("server error") << 500 << QByteArray("OK") << "The server answered with HTTP status 500 Internal Server Error.";
    QTest::newRow("not found") << 404 << QByteArray() << "The server answered with HTTP status 404 Not Found.";
}

void TestFeedbackDialog::answersOtherThanOkAreErrors()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    CannedAnswer answer = CannedAnswer::ok(body);
    answer.status = status;
    // The reason phrase is quoted in the dialog's message, so it has to agree with the expected
    // texts of the rows.
    answer.reason = status == 500 ? "Internal Server Error" : (status == 404 ? "Not Found" : "OK");
    server->answer(servicePath, answer);
    auto dialog = makeDialog();
    fillEveryField(*dialog);

    QVERIFY(sendAndWait(*dialog));
    // sendAndWait() returns at the first message; the extra time lets a second message or a late
    // close show up before the checks.
    QTest::qWait(20);
    QCOMPARE(services->messages.size(), 1);
    QCOMPARE(services->messages.first().title, QStringLiteral("Sending message failed"));
    QCOMPARE(services->messages.first().text, text);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->sendButton()->isEnabled());

    // The user may try again.
    QVERIFY(sendAndWait(*dialog));
    // Two requests show that the second accept() really posted again instead of repeating the
    // earlier result.
    QCOMPARE(server->requests.size(), 2);
}

void TestFeedbackDialog::mailAddress_data()
{
    QTest::addColumn<bool>("include");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("answer"); // to the question about a missing address
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QByteArray>("mailElement");
    QTest::addColumn<QVariant>("stored");

    // The typed address has blanks around it, but the report and the setting hold the trimmed one,
    // and no question is asked.
    QTest::newRow("included") << true << " me@example.org " << int(QMessageBox::Ok) << false << true
                              << QByteArray("<mail>me@example.org</mail>") << QVariant("me@example.org");
    // With the box cleared, the address is neither reported nor stored. The invalid QVariant
    // stands for a key that does not exist.
    QTest::newRow("left out") << false << "me@example.org" << int(QMessageBox::Ok) << false << true
                              << QByteArray("<mail></mail>") << QVariant();
    // Ok means going back to the dialog and No means sending without an address. The empty address
    // is stored in both cases, which differs from the missing key of the row above.
    QTest::newRow("missing, go back") << true << "" << int(QMessageBox::Ok) << true << false
                                      << QByteArray() << QVariant("");
    QTest::newRow("missing, send anyway") << true << "  " << int(QMessageBox::No) << true << true
                                          << QByteArray("<mail></mail>") << QVariant("");
}

void TestFeedbackDialog::mailAddress()
{
    QFETCH(bool, include);
    QFETCH(QString, address);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, sent);
    QFETCH(QByteArray, mailElement);
    QFETCH(QVariant, stored);
    auto dialog = makeDialog();
    fillEveryField(*dialog);
    field<QCheckBox>(*dialog, "includeMailCheckBox")->setChecked(include);
    field<QComboBox>(*dialog, "mailComboBox")->setEditText(address);
    // The reply has to be waiting before accept(), because that call can lead to the question.
    services->answers = {QMessageBox::StandardButton(answer)};

    dialog->accept();
    // qWaitFor() returns whether the dialog closed in time, and that has to equal the expected
    // value. Rows that send nothing get only 50 ms, enough to notice a dialog that closes at once.
    QCOMPARE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, sent ? 5000 : 50), sent);

    // The title is compared because a sent report leaves a message even when no question was
    // asked. If both appear, the question comes first.
    QCOMPARE(!services->messages.isEmpty()
                 && services->messages.first().title == "Please consider adding your mail address",
             asked);
    QCOMPARE(server->requests.size(), sent ? 1 : 0);
    if (sent)
        QVERIFY(server->requests.first().body.contains(mailElement));
    QCOMPARE(GSettings().value("feedback.mail"), stored);
}

void TestFeedbackDialog::mailChoicesStartWithTheStoredOne()
{
    // Both the setting and the address list must be in place before the dialog is made.
    GSettings().setValue("feedback.mail", "b@example.org");
    services->emailAddresses = QStringList{"a@example.org", "b@example.org", "c@example.org"};
    auto dialog = makeDialog();
    auto* mail = field<QComboBox>(*dialog, "mailComboBox");
    QStringList items;
    for (int i = 0; i < mail->count(); ++i)
        items.append(mail->itemText(i));
    // The stored address moves to the front and is not listed a second time; the others keep their
    // order, so a, b, c with b stored becomes b, a, c.
    QCOMPARE(items, QStringList({"b@example.org", "a@example.org", "c@example.org"}));
    QVERIFY(field<QCheckBox>(*dialog, "includeMailCheckBox")->isChecked());
}

void TestFeedbackDialog::unconfiguredServiceSendsNothing()
{
    // Built directly, because makeDialog() would replace the built-in address that the next line
    // checks.
    FeedbackDialog dialog(nullptr, {}, QString());
    QCOMPARE(dialog.serviceUrl(), FeedbackDialog::builtInServiceUrl());
    dialog.setServiceUrl(QUrl()); // as in a build without a feedback address
    field<QPlainTextEdit>(dialog, "questionTextEdit")->setPlainText("?");
    dialog.accept();
    // There is no wait here: the message must be recorded by the time accept() returns.
    QCOMPARE(services->messages.size(), 1);
    QCOMPARE(services->messages.first().title, QStringLiteral("Feedback not configured"));
    // The mail address is not remembered either when there is nowhere to send the report.
    QVERIFY(GSettings().allKeys().isEmpty());
}

void TestFeedbackDialog::redirects_data()
{
    QTest::addColumn<bool>("sameServer");
    QTest::newRow("same server") << true;
    QTest::newRow("other server") << false;
}

void TestFeedbackDialog::redirects()
{
    QFETCH(bool, sameServer);
    // A second server with its own base URL. Both servers would answer OK at the new path, so a
    // failure can only come from the dialog refusing the redirect.
    LocalHttpServer other;
    other.answer("/new", CannedAnswer::ok("OK"));
    server->answer("/new", CannedAnswer::ok("OK"));
    const QByteArray target = (sameServer ? server->baseUrl() : other.baseUrl()).toLatin1() + "/new";
    // Status 308 tells the client to repeat the request with the same method and body, which is
    // why the two bodies are compared below.
    server->answer(servicePath, CannedAnswer::redirect(target, 308));
    auto dialog = makeDialog();
    fillEveryField(*dialog);

    QVERIFY(sendAndWait(*dialog));
    // Holds for both rows: the report must not reach a server other than the configured one.
    QVERIFY(other.requests.isEmpty());
    if (sameServer) {
        QCOMPARE(server->requests.size(), 2);
        QCOMPARE(server->requests.at(1).body, server->requests.at(0).body);
        QCOMPARE(services->messages.first().title, QStringLiteral("Feedback successfully sent"));
    } else {
        QCOMPARE(server->requests.size(), 1);
        QCOMPARE(services->messages.first().title, QStringLiteral("Sending message failed"));
        QVERIFY(services->messages.first().text.contains("another server"));
    }
}

void TestFeedbackDialog::crashModeSendsTheLogsAsShown()
{
    // Twelve logs are needed to tell number order from string order. The map itself sorts them as
    // log-1, log-10, log-11, log-12, log-2 and so on.
    QVariantMap logs;
    for (int i = 1; i <= 12; ++i)
        logs.insert(QStringLiteral("log-%1").arg(i), QStringLiteral("log text %1").arg(i));
    auto dialog = makeDialog(logs, logs.value("log-1").toString());
    QVERIFY(dialog->isCrashMode());
    QVERIFY(!dialog->findChild<QTabWidget*>("tabWidget"));
    QVERIFY(dialog->sendButton()->isEnabled());
    auto* logTabs = field<QTabWidget>(*dialog, "logTabWidget");
    QCOMPARE(logTabs->count(), 12);
    // In the map's string order, index 9 would be log-7; the dialog has to show log-10 there.
    QCOMPARE(logTabs->tabText(9), QStringLiteral("Log 10"));
    QCOMPARE(qobject_cast<QPlainTextEdit*>(logTabs->widget(9))->toPlainText(), QStringLiteral("log text 10"));
    qobject_cast<QPlainTextEdit*>(logTabs->widget(0))->setPlainText("first, edited");
    qobject_cast<QPlainTextEdit*>(logTabs->widget(1))->setPlainText("second, edited");
    field<QPlainTextEdit>(*dialog, "descriptionTextEdit")->setPlainText("Saved a file");
    // Without this the question about the missing address could appear, and an address could be
    // stored, which the last check of this test rules out.
    field<QCheckBox>(*dialog, "includeMailCheckBox")->setChecked(false);

    QVERIFY(sendAndWait(*dialog));
    QCOMPARE(server->requests.size(), 1);
    const QString report = QString::fromUtf8(server->requests.first().body);
    QStringList keys;
    const QRegularExpression key(QStringLiteral("<key>([^<]*)</key>"));
    for (auto match = key.globalMatch(report); match.hasNext();)
        keys.append(match.next().captured(1));
    QStringList expectedKeys;
    for (int i = 1; i <= 12; ++i)
        expectedKeys.append(QStringLiteral("log-%1").arg(i));
    // The report has to follow the number order of the tabs as well, not the order of the map.
    QCOMPARE(keys, expectedKeys);
    QVERIFY(report.contains("<key>log-2</key>\n\t\t<value>second, edited</value>"));
    // The "<" of the closing tag is part of the search text, so that "log text 10" is not taken
    // for the unedited "log text 1".
    QVERIFY(!report.contains("log text 1<") && !report.contains("log text 2<"));
    // The log element carries the edited text of the first tab, not the string handed to the
    // constructor.
    QVERIFY(report.endsWith("\t<type>crash</type>\n\t<crash>\n"
                            "\t\t<description>Saved a file</description>\n"
                            "\t\t<reproduce></reproduce>\n"
                            "\t\t<log>first, edited</log>\n\t</crash>\n</feedback>\n"));
    QVERIFY(GSettings().allKeys().isEmpty());
}

void TestFeedbackDialog::emptyCrashLogStillOpensCrashMode()
{
    // This string is empty but not null. Testing the crash log with isEmpty() instead of isNull()
    // would open the normal dialog here.
    auto dialog = makeDialog({}, QStringLiteral(""));
    QVERIFY(dialog->isCrashMode());
    auto* logTabs = field<QTabWidget>(*dialog, "logTabWidget");
    // Even without any additional entries there is one log tab, and its tab bar is hidden because
    // there is nothing to switch to.
    QCOMPARE(logTabs->count(), 1);
    QVERIFY(logTabs->tabBar()->isHidden());
    QVERIFY(dialog->sendButton()->isEnabled());
}

// The generated moc code is included below because the class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_MAIN(TestFeedbackDialog)
#include "tst_feedbackdialog.moc"

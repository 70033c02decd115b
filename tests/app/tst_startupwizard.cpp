// The start-up wizard with its command-line tool page.
#include "../gtools/TestEnvironment.h"
#include "StartupWizardTestSupport.h"

#include "app/dialogs/ApplicationDialogs.h"
#include "app/dialogs/InstallCommandLineTool.h"
#include "app/dialogs/StartupWizard.h"
#include "settings/core/GSettings.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

namespace {

// Missing until the page is confirmed; Finish then stores "ok". Any other stored text counts as
// confirmed too.
const char* const toolKey = "commandlineToolPath";

// The sub title is HTML. Turning it into plain text lets the tests compare what the user reads,
// with escaped characters such as the less-than sign resolved.
QString plainText(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

void deleteClosedWidgets()
{
    // Widgets that delete themselves on closing wait for the event loop, and a test does not
    // return to it. Sending the pending deletions here makes each QPointer null at once if its
    // wizard is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Opens the wizard in start-up or install mode and works it as a user would, with Finish, Escape
// or closing the window. Two things are then checked: whether the QPointer has become null, which
// means the wizard was deleted, and whether toolKey was stored, which means the page was
// confirmed. The settings are emptied before each test, so the page counts as unconfirmed at
// first.
class TestStartupWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstWindowShowsThePageUntilConfirmed();
    void confirmedPageIsNotShownAtStart_data();
    void confirmedPageIsNotShownAtStart();
    void finishStoresOk();
    void closingAfterThePageWasShownStoresNothing();
    void startupWizardClosesOnlyOnceThePageIsVisible();
    void installWizardClosesOnEscape();
    void pageNamesTheProgramFolderTwice();
    void exportLineKeepsAnyFolderIntact_data();
    void exportLineKeepsAnyFolderIntact();

private:
    QTemporaryDir home;
};

void TestStartupWizard::initTestCase()
{
    QVERIFY(home.isValid());
    useIsolatedEnvironment(home.path());
}

void TestStartupWizard::init()
{
    GSettings().clear();
}

void TestStartupWizard::cleanup()
{
    // A failed check leaves its test early with the wizard still open; without this the next test
    // would find it.
    for (StartupWizard* wizard : openWizards())
        delete wizard;
    deleteClosedWidgets();
}

void TestStartupWizard::firstWindowShowsThePageUntilConfirmed()
{
    // Shows the wizard once per process: the second call below returns null although nothing was
    // confirmed. So no test that runs before this one may call it.
    QPointer<StartupWizard> wizard = StartupWizard::showAtStartIfNeeded();
    QVERIFY(wizard);
    QVERIFY(wizard->isVisible());
    QVERIFY(wizard->isModal());
    QCOMPARE(wizard->pageIds(), QList<int>({StartupWizard::InstallCommandLineToolPage}));
    QCOMPARE(wizard->wizardStyle(), QWizard::MacStyle);
    QVERIFY(wizard->testOption(QWizard::NoCancelButton));
    QVERIFY(wizard->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(wizard->currentPage()->title(), QStringLiteral("Install commandline client (optional)"));
    QVERIFY(!wizard->currentPage()->pixmap(QWizard::BackgroundPixmap).isNull());
    // The line for scripts can be copied.
    QLabel* subTitle = nullptr;
    // QWizard offers no access to the label it builds for the sub title, so it is found by its
    // text. Hidden labels are skipped.
    for (QLabel* label : wizard->findChildren<QLabel*>()) {
        if (label->text().contains(QStringLiteral("export PATH=")) && label->isVisible())
            subTitle = label;
    }
    QVERIFY(subTitle);
    QVERIFY(subTitle->textInteractionFlags() & Qt::TextSelectableByMouse);

    // Closed without confirming: not again in this run (the next start shows it again).
    wizard->close();
    deleteClosedWidgets();
    QVERIFY(!wizard);
    QVERIFY(!StartupWizard::showAtStartIfNeeded());
    // Closing the page does not count as a confirmation.
    QVERIFY(!InstallCommandLineTool::isInstalled());
}

void TestStartupWizard::confirmedPageIsNotShownAtStart_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("confirmed") << "ok";
    // A path is as good as "ok" here: the value itself is not examined.
    QTest::newRow("any other text") << "/usr/local/bin";
}

void TestStartupWizard::confirmedPageIsNotShownAtStart()
{
    QFETCH(QString, stored);
    GSettings().setValue(toolKey, stored);
    QVERIFY(InstallCommandLineTool::isInstalled());
    // Never shown, and without a page once a value is stored.
    StartupWizard wizard(StartupWizard::StartupMode);
    QVERIFY(wizard.pageIds().isEmpty());
}

void TestStartupWizard::finishStoresOk()
{
    QPointer<StartupWizard> wizard = new StartupWizard(StartupWizard::StartupMode);
    wizard->show();
    wizard->button(QWizard::FinishButton)->click();
    deleteClosedWidgets();
    QVERIFY(!wizard);
    QCOMPARE(GSettings().value(toolKey).toString(), QStringLiteral("ok"));
    QVERIFY(InstallCommandLineTool::isInstalled());

    // The installer confirms again.
    GSettings().setValue(toolKey, QString());
    // The stored value was emptied just before, so the "ok" below can only come from this second
    // wizard.
    wizard = ApplicationDialogs::installCommandLineClient();
    wizard->button(QWizard::FinishButton)->click();
    QCOMPARE(GSettings().value(toolKey).toString(), QStringLiteral("ok"));
}

void TestStartupWizard::closingAfterThePageWasShownStoresNothing()
{
    QPointer<StartupWizard> wizard = new StartupWizard(StartupWizard::StartupMode);
    wizard->show();
    QVERIFY(wizard->close());
    deleteClosedWidgets();
    QVERIFY(!wizard);
    // The key must be absent, not merely empty.
    QVERIFY(!GSettings().contains(toolKey));
}

void TestStartupWizard::startupWizardClosesOnlyOnceThePageIsVisible()
{
    QPointer<StartupWizard> wizard = new StartupWizard(StartupWizard::StartupMode);
    // Until its page has been visible, the start-up wizard refuses both close() and Escape.
    // Pending deletions are run before the check below, so a wizard that did close would be
    // noticed.
    QVERIFY(!wizard->isClosable());
    QVERIFY(!wizard->close());
    QTest::keyClick(wizard, Qt::Key_Escape);
    deleteClosedWidgets();
    QVERIFY(wizard);

    wizard->show();
    // Showing the wizard is enough to make it closable; nothing has to be confirmed.
    QVERIFY(wizard->isClosable());
    QTest::keyClick(wizard, Qt::Key_Escape);
    deleteClosedWidgets();
    QVERIFY(!wizard);
}

void TestStartupWizard::installWizardClosesOnEscape()
{
    QPointer<StartupWizard> wizard = new StartupWizard(StartupWizard::InstallMode);
    // In install mode the wizard may be closed even before it is shown, unlike in start-up mode.
    QVERIFY(wizard->isClosable());
    QCOMPARE(wizard->pageIds(), QList<int>({StartupWizard::InstallCommandLineToolPage}));
    wizard->show();
    QTest::keyClick(wizard, Qt::Key_Escape);
    deleteClosedWidgets();
    QVERIFY(!wizard);
    QVERIFY(!GSettings().contains(toolKey));
}

void TestStartupWizard::pageNamesTheProgramFolderTwice()
{
    InstallCommandLineTool page;
    const QString folder = QCoreApplication::applicationDirPath();
    const QString text = plainText(page.subTitle());
    // Once in the sentence for the reader and once in the export line; the two checks below tell
    // them apart.
    QCOMPARE(text.count(folder), 2);
    QVERIFY2(text.contains(QStringLiteral("Simply add %1 to your path variable").arg(folder)),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("export PATH=\"%1:$PATH\"").arg(folder)), qPrintable(text));
}

void TestStartupWizard::exportLineKeepsAnyFolderIntact_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << "/opt/atlasmith/bin" << "export PATH=\"/opt/atlasmith/bin:$PATH\"";
    // Blanks need no escape, because the whole value stands in double quotes.
    QTest::newRow("blanks") << "/home/a b/tools" << "export PATH=\"/home/a b/tools:$PATH\"";
    // Inside double quotes a shell still acts on the dollar sign, the backtick, the double quote
    // and the backslash, so each gets a backslash in front. The dollar sign of PATH at the end
    // stays bare, since the shell has to replace it.
    QTest::newRow("shell characters")
        << "/tmp/$(rm -rf x)/\"q\"/`id`/back\\slash"
        << "export PATH=\"/tmp/\\$(rm -rf x)/\\\"q\\\"/\\`id\\`/back\\\\slash:$PATH\"";
    // The folder must be escaped for HTML, or the tags would vanish from the text. Its own %1 must
    // also not be filled in as a placeholder.
    QTest::newRow("markup and a placeholder") << "/tmp/<b>%1</b>" << "export PATH=\"/tmp/<b>%1</b>:$PATH\"";
}

void TestStartupWizard::exportLineKeepsAnyFolderIntact()
{
    QFETCH(QString, folder);
    QFETCH(QString, line);
    const QString text = plainText(InstallCommandLineTool::subTitleFor(folder));
    QVERIFY2(text.contains(line), qPrintable(text));
    // The sentence for the reader shows the folder as it is, without the shell's backslashes.
    QVERIFY2(text.contains(QStringLiteral("Simply add %1 to").arg(folder)), qPrintable(text));
}

QTEST_MAIN(TestStartupWizard)
#include "tst_startupwizard.moc"

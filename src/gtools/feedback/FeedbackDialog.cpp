/*
 * Collects the user's text, turns it into an XML report and posts it to the feedback server. The
 * constructor builds either three tabbed pages or one crash page, and a null tabWidget marks crash
 * mode from then on. OK leads through accept() and sendFeedback() to a GuardedRequest, whose
 * result arrives in replyFinished() or reportFailure(). While request is set a report is under
 * way: the send button is disabled and accept() does nothing. A failure clears request and keeps
 * the dialog open with its texts, so the user can try again.
 */
#include "FeedbackDialog.h"

#include "FeedbackPage.h"

#include "settings/core/GSettings.h"
#include "gtools/updater/GApplicationServices.h"
#include "gtools/updater/GuardedRequest.h"
#include "gtools/updater/XmlDocumentWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#ifndef ATLASMITH_FEEDBACK_URL
#define ATLASMITH_FEEDBACK_URL ""
#endif

// Q_INIT_RESOURCE may not be used inside a namespace, hence this function at global scope.
static void initFeedbackResources()
{
    Q_INIT_RESOURCE(gtools_feedback);
}

namespace {

// Settings key of the address last used: sendFeedback() writes it and createMailRow() offers it
// first.
const char* const mailKey = "feedback.mail";
// Dynamic property that ties a log editor to its key in additional, so that writeAdditional() can
// put the edited text back under that key.
const char* const logKeyProperty = "logKey";

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Splits without losing a character: "log-10" gives "log-" and "10". An empty text gives no runs,
// so isDigitRun() never sees an empty run.
QStringList runsOfDigitsAndText(const QString& text)
{
    static const QRegularExpression run(QStringLiteral("[0-9]+|[^0-9]+"));
    QStringList runs;
    for (auto match = run.globalMatch(text); match.hasNext();)
        runs.append(match.next().captured());
    return runs;
}

bool isDigitRun(const QString& run)
{
    return run.front().isDigit();
}

// Orders keys as a person reads them: "log-2" before "log-10".
bool naturallyLess(const QString& a, const QString& b)
{
    const QStringList left = runsOfDigitsAndText(a);
    const QStringList right = runsOfDigitsAndText(b);
    // Compares run by run. For "log-2" and "log-10" the first runs are equal, then "2" is shorter
    // than "10" and so comes first.
    for (int i = 0; i < qMin(left.size(), right.size()); ++i) {
        QString x = left.at(i);
        QString y = right.at(i);
        if (isDigitRun(x) && isDigitRun(y)) {
            static const QRegularExpression leadingZeros(QStringLiteral("^0+"));
            // Without leading zeros the longer number is the larger one, and numbers of equal
            // length compare correctly as text. No conversion to an integer is needed, so long
            // digit runs cannot overflow.
            x.remove(leadingZeros);
            y.remove(leadingZeros);
            if (x.size() != y.size())
                return x.size() < y.size();
        }
        if (x != y)
            return x < y;
    }
    // Reached when all shared runs are equal. The key with fewer runs comes first; "log-02" and
    // "log-2" differ just in zeros and fall back to plain text order, so different keys never
    // count as equal.
    return left.size() != right.size() ? left.size() < right.size() : a < b;
}

QStringList naturallySorted(QStringList keys)
{
    std::sort(keys.begin(), keys.end(), naturallyLess);
    return keys;
}

} // namespace

// A null crashLog selects the normal pages; an empty but non-null one still selects the crash
// page. The buttons must exist before updateSendButton() runs, as it uses sendPushButton without a
// check.
FeedbackDialog::FeedbackDialog(QWidget* parent, const QVariantMap& additional,
                               const QString& crashLog)
    : QDialog(parent)
    , manager(new QNetworkAccessManager)
    , additional(additional)
    , service(builtInServiceUrl())
{
    // Must come before the pages are created, because FeedbackPage loads its picture from these
    // resources.
    initFeedbackResources();
    auto* layout = new QVBoxLayout(this);
    if (crashLog.isNull())
        createNormalPages(layout);
    else
        createCrashPage(layout, crashLog);
    createButtons(layout);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    resize(minimumSizeHint());
    updateSendButton();
}

FeedbackDialog::~FeedbackDialog()
{
    // The manager was created without a parent, so the dialog has to delete it itself.
    delete manager;
}

// A blank setting gives an empty URL, which accept() answers with a message instead of a request.
// StrictMode rejects a malformed address rather than repairing it.
QUrl FeedbackDialog::builtInServiceUrl()
{
    const QString server = QStringLiteral(ATLASMITH_FEEDBACK_URL);
    if (server.trimmed().isEmpty())
        return {};
    return QUrl(server + QLatin1String("/helper/feedback.php"), QUrl::StrictMode);
}

// Adds a caption and an editor below it. The editor is returned unconnected: createNormalPages()
// connects its four editors to the send button, while the crash page needs no such check.
QPlainTextEdit* FeedbackDialog::addTextEdit(QVBoxLayout* layout, const QString& caption,
                                            const QString& objectName)
{
    auto* label = new QLabel(caption);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(objectName);
    edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    layout->addWidget(edit);
    return edit;
}

QLineEdit* FeedbackDialog::addTopicEdit(QVBoxLayout* layout, const QString& objectName)
{
    layout->addWidget(new QLabel(tr("Topic:")));
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    layout->addWidget(edit);
    // textEdited is emitted for the user's typing but not for setText(), so code that fills in a
    // topic has to call updateSendButton() itself.
    connect(edit, &QLineEdit::textEdited, this, &FeedbackDialog::updateSendButton);
    return edit;
}

// The order in which the tabs are added is a contract: updateSendButton() and writeKind()
// recognise the page by index, 0 for support, 1 for feature and anything else for bug. A new or
// moved tab needs changes in both.
void FeedbackDialog::createNormalPages(QVBoxLayout* layout)
{
    tabWidget = new QTabWidget;
    tabWidget->setObjectName(QStringLiteral("tabWidget"));

    auto* support = new FeedbackPage(QStringLiteral("question.png"));
    supportTopicLineEdit = addTopicEdit(support->contentLayout, QStringLiteral("supportTopicLineEdit"));
    questionTextEdit = addTextEdit(support->contentLayout, tr("Your question:"),
                                   QStringLiteral("questionTextEdit"));
    tabWidget->addTab(support, tr("Support Question"));

    auto* feature = new FeedbackPage(QStringLiteral("idea.png"));
    featureTopicLineEdit = addTopicEdit(feature->contentLayout, QStringLiteral("featureTopicLineEdit"));
    requestTextEdit =
        addTextEdit(feature->contentLayout,
                    tr("What feature would you like to see added or improved?"),
                    QStringLiteral("requestTextEdit"));
    auto* importanceRow = new QHBoxLayout;
    importanceRow->addWidget(new QLabel(tr("How important is this to you?")));
    importanceComboBox = new QComboBox;
    importanceComboBox->setObjectName(QStringLiteral("importanceComboBox"));
    importanceComboBox->addItems({tr("Nice to have"), tr("Very important"), tr("Deal breaker")});
    importanceRow->addWidget(importanceComboBox);
    feature->contentLayout->addLayout(importanceRow);
    tabWidget->addTab(feature, tr("Feature Request"));

    auto* bug = new FeedbackPage(QStringLiteral("bug.png"));
    bugTopicLineEdit = addTopicEdit(bug->contentLayout, QStringLiteral("bugTopicLineEdit"));
    expectedTextEdit = addTextEdit(bug->contentLayout,
                                   tr("What did you expect to happen? What happened instead?"),
                                   QStringLiteral("expectedTextEdit"));
    reproduceTextEdit = addTextEdit(bug->contentLayout, tr("What steps will reproduce this problem?"),
                                    QStringLiteral("reproduceTextEdit"));
    criticalCheckBox = new QCheckBox(tr("This is a critical bug"));
    criticalCheckBox->setObjectName(QStringLiteral("criticalCheckBox"));
    bug->contentLayout->addWidget(criticalCheckBox);
    tabWidget->addTab(bug, tr("Bug Report"));

    // Connected after all pages are built, since updateSendButton() reads fields from them.
    for (QPlainTextEdit* edit : {questionTextEdit, requestTextEdit, expectedTextEdit, reproduceTextEdit})
        connect(edit, &QPlainTextEdit::textChanged, this, &FeedbackDialog::updateSendButton);
    // Adding the first tab to an empty QTabWidget emits currentChanged. Connecting after the last
    // addTab() keeps updateSendButton() from running before createButtons() has set
    // sendPushButton.
    connect(tabWidget, &QTabWidget::currentChanged, this, &FeedbackDialog::updateSendButton);

    layout->addWidget(tabWidget);
    // Placed below the tabs, so one mail row serves all three pages.
    createMailRow(layout);
}

// Leaves tabWidget null, which is what isCrashMode() tests. The logs come from the log-N entries
// of additional; crashLog itself is shown just when there are none.
void FeedbackDialog::createCrashPage(QVBoxLayout* layout, const QString& crashLog)
{
    auto& services = GApplicationServices::instance();
    auto* page = new FeedbackPage(QStringLiteral("bug.png"));
    descriptionTextEdit = addTextEdit(
        page->contentLayout,
        tr("Seems like %1 crashed. Please describe what you did just before the crash.")
            .arg(services.displayName()),
        QStringLiteral("descriptionTextEdit"));
    crashReproduceTextEdit = addTextEdit(page->contentLayout,
                                         tr("What steps will reproduce the problem? (optional)"),
                                         QStringLiteral("crashReproduceTextEdit"));
    page->contentLayout->addWidget(new QLabel(
        tr("The text below is application's crash log, please leave it unchanged to help us "
           "determine possible cause!")));

    // Every log that is sent is shown here and can be edited; one tab per log.
    logTabWidget = new QTabWidget;
    logTabWidget->setObjectName(QStringLiteral("logTabWidget"));
    logTabWidget->setTabBarAutoHide(true);
    const QStringList keys = logKeys();
    // At least one tab is made even without log keys, because writeKind() reads widget 0
    // unconditionally.
    for (int i = 0; i < qMax(1, keys.size()); ++i) {
        auto* edit = new QPlainTextEdit;
        edit->setObjectName(QStringLiteral("logTextEdit"));
        edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        if (keys.isEmpty()) {
            // This editor gets no key property, so writeAdditional() skips it and its text is sent
            // through writeKind() alone.
            edit->setPlainText(crashLog);
        } else {
            edit->setProperty(logKeyProperty, keys.at(i));
            edit->setPlainText(additional.value(keys.at(i)).toString());
        }
        // The number is the tab's position, not the one in the key: log-3 and log-7 would appear
        // as Log 1 and Log 2.
        logTabWidget->addTab(edit, tr("Log %1").arg(i + 1));
    }
    page->contentLayout->addWidget(logTabWidget);

    // The four values go into one arg() call, which replaces all markers in a single pass; a
    // percent sign within a value is not taken for another marker.
    auto* sentAlso = new QLabel(tr("Sent with your text: %1 %2 on %3 %4.")
                                    .arg(QCoreApplication::applicationName(),
                                         QCoreApplication::applicationVersion(), services.osName(),
                                         services.osVersion()));
    // Keeps names and versions from being interpreted as rich text.
    sentAlso->setTextFormat(Qt::PlainText);
    sentAlso->setWordWrap(true);
    page->contentLayout->addWidget(sentAlso);
    createMailRow(page->contentLayout);
    layout->addWidget(page);
}

// Used by both modes, so includeMailCheckBox and mailComboBox are set whichever page was built;
// sendFeedback() and buildReport() rely on that.
void FeedbackDialog::createMailRow(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    includeMailCheckBox = new QCheckBox(tr("Include my email address"));
    includeMailCheckBox->setObjectName(QStringLiteral("includeMailCheckBox"));
    includeMailCheckBox->setChecked(true);
    row->addWidget(includeMailCheckBox);

    mailComboBox = new QComboBox;
    mailComboBox->setObjectName(QStringLiteral("mailComboBox"));
    mailComboBox->setEditable(true);
    // The stored address is added first, and a combo box selects the first item it receives, so it
    // is preselected. The loop below leaves it out if the system reports it too.
    const QString stored = GSettings().value(QLatin1String(mailKey)).toString();
    if (!stored.isEmpty())
        mailComboBox->addItem(stored);
    const QStringList known = GApplicationServices::instance().userEmailAddresses();
    for (const QString& address : known) {
        if (address != stored)
            mailComboBox->addItem(address);
    }
    row->addWidget(mailComboBox, 1);
    layout->addLayout(row);
}

// OK ends in the overridden accept(), which sends and leaves the dialog open; Abort has the reject
// role and closes it.
void FeedbackDialog::createButtons(QVBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Abort);
    abortPushButton = buttons->button(QDialogButtonBox::Abort);
    sendPushButton = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &FeedbackDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FeedbackDialog::reject);
    layout->addWidget(buttons);
}

// Picks the entries that are shown as editable logs. The pattern is anchored at both ends, so
// "log-1" matches while "mylog-1" and "log-1a" do not; those are still sent, unedited, by
// writeAdditional(). Sorting puts log-2 before log-10, where the map's own order has log-10 first.
QStringList FeedbackDialog::logKeys() const
{
    static const QRegularExpression logKey(QStringLiteral("^log-[0-9]+$"));
    return naturallySorted(additional.keys().filter(logKey));
}

// Has to run whenever request or a text field changes. A running request disables the button;
// otherwise crash mode enables it even with empty fields, and a normal page needs some text.
void FeedbackDialog::updateSendButton()
{
    bool enabled = true;
    if (request) {
        enabled = false;
    } else if (!isCrashMode()) {
        QStringList texts;
        switch (tabWidget->currentIndex()) {
        case 0:
            texts = QStringList{supportTopicLineEdit->text(), questionTextEdit->toPlainText()};
            break;
        case 1:
            texts = QStringList{featureTopicLineEdit->text(), requestTextEdit->toPlainText()};
            break;
        default:
            texts = QStringList{bugTopicLineEdit->text(), expectedTextEdit->toPlainText(),
                     reproduceTextEdit->toPlainText()};
            break;
        }
        // One field with visible text is enough: a topic alone enables sending, while an empty
        // topic with a question of three spaces does not.
        enabled = !std::all_of(texts.cbegin(), texts.cend(), isBlank);
    }
    sendPushButton->setEnabled(enabled);
}

void FeedbackDialog::accept()
{
    // The disabled button is not the only way here, as accept() is a public slot; this keeps a
    // second report from starting while one is under way.
    if (request)
        return;
    if (service.isEmpty()) {
        GApplicationServices::instance().message(
            QMessageBox::Information, this, tr("Feedback not configured"),
            tr("This build of %1 has no feedback server configured, so feedback cannot be sent.")
                .arg(GApplicationServices::instance().displayName()));
        return;
    }
    sendFeedback(service);
}

// Trimmed, so an entry of spaces counts as no address.
QString FeedbackDialog::mailAddress() const
{
    return mailComboBox->currentText().trimmed();
}

// Returns true when the user chooses No, meaning to send without an address. Any other answer
// returns to the dialog so that one can be entered.
bool FeedbackDialog::confirmMissingMail()
{
    const auto answer = GApplicationServices::instance().message(
        QMessageBox::Warning, this, tr("Please consider adding your mail address"),
        tr("Please consider adding your mail address so I can answer your request."),
        QMessageBox::Ok | QMessageBox::No);
    return answer == QMessageBox::No;
}

void FeedbackDialog::sendFeedback(const QUrl& url)
{
    if (includeMailCheckBox->isChecked()) {
        // Stored before the question about a missing address, so an emptied field clears the
        // remembered address even if the user then goes back. With the box unchecked the stored
        // address stays as it was.
        GSettings().setValue(QLatin1String(mailKey), mailAddress());
        if (mailAddress().isEmpty() && !confirmMissingMail())
            return;
    }
    // From here on the dialog counts as sending, until replyFinished() or reportFailure() resets
    // request.
    request = new GuardedRequest(manager, GuardedRequest::Method::Post, url, this);
    // The report is built once, now; text typed while the request runs is not part of it.
    request->setBody(buildReport(), "text/xml");
    // The signals are connected before start(), so that no outcome can be missed. The failure
    // reason passes through serverText() before it is shown.
    connect(request, &GuardedRequest::succeeded, this, &FeedbackDialog::replyFinished);
    connect(request, &GuardedRequest::failed, this, [this](const QString& reason) {
        reportFailure(GApplicationServices::serverText(reason));
    });
    request->start();
    updateSendButton();
}

// A completed transfer is not yet success: after trimming, the answer must be exactly "OK". Any
// other text is shown to the user as the reason for the failure.
void FeedbackDialog::replyFinished(QNetworkReply* reply)
{
    const QString answer = QString::fromUtf8(reply->readAll()).trimmed();
    if (answer != QLatin1String("OK")) {
        reportFailure(answer.isEmpty() ? tr("The feedback server sent an empty answer.")
                                       : GApplicationServices::serverText(answer));
        return;
    }
    // deleteLater() rather than delete, because this slot is called from a signal of that very
    // request.
    request->deleteLater();
    request = nullptr;
    GApplicationServices::instance().message(QMessageBox::Information, this,
                                             tr("Feedback successfully sent"),
                                             tr("Thanks for sending feedback!"));
    // The base class version closes the dialog; the overridden accept() would start sending again.
    QDialog::accept();
}

// Shared end of the failure paths. The request is dropped before updateSendButton(), which would
// otherwise leave the button disabled and prevent another attempt.
void FeedbackDialog::reportFailure(const QString& text)
{
    if (request) {
        request->deleteLater();
        request = nullptr;
    }
    updateSendButton();
    GApplicationServices::instance().message(QMessageBox::Critical, this,
                                             tr("Sending message failed"), text);
}

QByteArray FeedbackDialog::buildReport() const
{
    auto& services = GApplicationServices::instance();
    // The inner block destroys the writer before report is returned, so whatever it still writes
    // at its end is included.
    QByteArray report;
    {
        XmlDocumentWriter writer(&report, QStringLiteral("feedback"), {{"version", "1.0"}});
        writer.writeTextElement(QStringLiteral("os"),
                                services.osName() + QLatin1Char(' ') + services.osVersion());
        // The element is written even when the user withholds the address; it is then empty.
        writer.writeTextElement(QStringLiteral("mail"),
                                includeMailCheckBox->isChecked() ? mailAddress() : QString());
        writer.writeTextElement(QStringLiteral("appName"), QCoreApplication::applicationName());
        writer.writeTextElement(QStringLiteral("appVersion"),
                                QCoreApplication::applicationVersion());
        writeAdditional(writer);
        writeKind(writer);
    }
    return report;
}

void FeedbackDialog::writeAdditional(XmlDocumentWriter& writer) const
{
    // Works on a copy: additional keeps the original texts, and the user's edits replace them in
    // the report alone. A second attempt reads the editors again.
    QVariantMap values = additional;
    if (logTabWidget) {
        for (int i = 0; i < logTabWidget->count(); ++i) {
            const QWidget* edit = logTabWidget->widget(i);
            const QString key = edit->property(logKeyProperty).toString();
            // The cast is valid because createCrashPage() adds nothing but QPlainTextEdit widgets
            // as tabs.
            if (!key.isEmpty())
                values.insert(key, static_cast<const QPlainTextEdit*>(edit)->toPlainText());
        }
    }
    writer.writeStartElement(QStringLiteral("additional"));
    // Keys and values are written as neighbouring elements, so a value belongs to the key just
    // before it: key log-1, its value, key log-2, its value.
    for (const QString& key : naturallySorted(values.keys())) {
        writer.writeTextElement(QStringLiteral("key"), key);
        writer.writeVariant(QStringLiteral("value"), values.value(key));
    }
    writer.writeEndElement();
}

// Writes a type element and then one element with the fields of the page in use. The start element
// differs by branch, but a single writeEndElement() at the bottom closes it, so a new branch must
// open exactly one.
void FeedbackDialog::writeKind(XmlDocumentWriter& writer) const
{
    const auto text = [](const QPlainTextEdit* edit) { return edit->toPlainText(); };
    if (isCrashMode()) {
        writer.writeTextElement(QStringLiteral("type"), "crash");
        writer.writeStartElement(QStringLiteral("crash"));
        writer.writeTextElement(QStringLiteral("description"), text(descriptionTextEdit));
        writer.writeTextElement(QStringLiteral("reproduce"), text(crashReproduceTextEdit));
        // The first tab holds the log with the lowest number, or crashLog if there were no log
        // keys.
        writer.writeTextElement(QStringLiteral("log"),
                                text(static_cast<const QPlainTextEdit*>(logTabWidget->widget(0))));
    } else if (tabWidget->currentIndex() == 0) {
        writer.writeTextElement(QStringLiteral("type"), "question");
        writer.writeStartElement(QStringLiteral("support"));
        writer.writeTextElement(QStringLiteral("question"), text(questionTextEdit));
        writer.writeTextElement(QStringLiteral("topic"), supportTopicLineEdit->text());
    } else if (tabWidget->currentIndex() == 1) {
        writer.writeTextElement(QStringLiteral("type"), "feature");
        writer.writeStartElement(QStringLiteral("feature"));
        writer.writeTextElement(QStringLiteral("request"), text(requestTextEdit));
        writer.writeTextElement(QStringLiteral("urgency"), importanceComboBox->currentText());
        writer.writeTextElement(QStringLiteral("topic"), featureTopicLineEdit->text());
    } else {
        writer.writeTextElement(QStringLiteral("type"), "bug");
        writer.writeStartElement(QStringLiteral("bug"));
        writer.writeTextElement(QStringLiteral("expected"), text(expectedTextEdit));
        writer.writeTextElement(QStringLiteral("reproduce"), text(reproduceTextEdit));
        writer.writeTextElement(QStringLiteral("critical"),
                                criticalCheckBox->isChecked() ? "yes" : "no");
        writer.writeTextElement(QStringLiteral("topic"), bugTopicLineEdit->text());
    }
    writer.writeEndElement();
}

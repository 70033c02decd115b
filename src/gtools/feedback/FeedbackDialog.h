#pragma once

#include <QDialog>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

class GuardedRequest;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class XmlDocumentWriter;

// Sends a support question, a feature request or a bug report to the feedback server
// as an XML report; after a crash (a non-null crash log) it asks about the crash and
// sends the logs, which the user sees and may edit before sending.
class FeedbackDialog : public QDialog
{
    Q_OBJECT

public:
    FeedbackDialog(QWidget* parent, const QVariantMap& additional, const QString& crashLog);
    ~FeedbackDialog() override;

    // The report address this build was configured with; empty when none was set.
    static QUrl builtInServiceUrl();
    QUrl serviceUrl() const { return service; }
    void setServiceUrl(const QUrl& url) { service = url; }

    bool isCrashMode() const { return !tabWidget; }
    QPushButton* sendButton() const { return sendPushButton; }

public slots:
    // Sends the report instead of closing; the dialog closes once the server took it.
    void accept() override;
    void sendFeedback(const QUrl& url);
    void updateSendButton();
    void replyFinished(QNetworkReply* reply);

private:
    void createNormalPages(QVBoxLayout* layout);
    void createCrashPage(QVBoxLayout* layout, const QString& crashLog);
    void createMailRow(QVBoxLayout* layout);
    void createButtons(QVBoxLayout* layout);
    QPlainTextEdit* addTextEdit(QVBoxLayout* layout, const QString& caption,
                                const QString& objectName);
    QLineEdit* addTopicEdit(QVBoxLayout* layout, const QString& objectName);
    QStringList logKeys() const;
    QString mailAddress() const;
    bool confirmMissingMail();
    QByteArray buildReport() const;
    void writeAdditional(XmlDocumentWriter& writer) const;
    void writeKind(XmlDocumentWriter& writer) const;
    void reportFailure(const QString& text);

    QNetworkAccessManager* manager;
    QVariantMap additional;
    QTabWidget* tabWidget = nullptr;
    QComboBox* mailComboBox = nullptr;
    QCheckBox* includeMailCheckBox = nullptr;
    QLineEdit* supportTopicLineEdit = nullptr;
    QPlainTextEdit* questionTextEdit = nullptr;
    QComboBox* importanceComboBox = nullptr;
    QPlainTextEdit* requestTextEdit = nullptr;
    QLineEdit* featureTopicLineEdit = nullptr;
    QLineEdit* bugTopicLineEdit = nullptr;
    QPlainTextEdit* expectedTextEdit = nullptr;
    QPlainTextEdit* reproduceTextEdit = nullptr;
    QCheckBox* criticalCheckBox = nullptr;
    QPlainTextEdit* descriptionTextEdit = nullptr;
    QPlainTextEdit* crashReproduceTextEdit = nullptr;
    QTabWidget* logTabWidget = nullptr;
    QPushButton* abortPushButton = nullptr;
    QPushButton* sendPushButton = nullptr;
    QPointer<GuardedRequest> request;
    QUrl service;
};

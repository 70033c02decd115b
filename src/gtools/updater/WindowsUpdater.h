#pragma once

#include "AutoUpdater.h"

#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// The update checker: posts a check (with the statistics document when the user allows
// it) to the release feed and offers the newest listed version in an UpdaterDialog.
class WindowsUpdater : public QObject, public AutoUpdater
{
    Q_OBJECT

public:
    explicit WindowsUpdater(const UpdaterConfig& config);
    ~WindowsUpdater() override;

    void checkForUpdatesInBackground() override;
    void checkForUpdates() override;

    QUrl checkUrl() const;
    QByteArray requestBody() const;
    static QString platformKey();

public slots:
    void replyFinished(QNetworkReply* reply);
    void parseXML(const QByteArray& data);

signals:
    // Emitted once the answer to a check (or its failure) has been handled.
    void checkFinished();

private:
    struct Offer
    {
        QString version;
        QString notesLink;
        QString downloadUrl;
        QString sha256;
    };

    void sendRequest();
    bool findNewestOffer(const QByteArray& data, Offer* offer);
    void reportFailure(const QString& text);
    static bool isSkipped(const QString& version);

    QNetworkAccessManager* manager;
};

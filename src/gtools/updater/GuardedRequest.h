#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;

// One HTTP exchange under NetworkPolicy: follows permitted redirects itself (a POST
// only within its own server, sending its body again), and ends in exactly one of
// succeeded() or failed(), or in neither when it was aborted. Failures name the network
// error or the HTTP status the server answered with.
class GuardedRequest : public QObject
{
    Q_OBJECT

public:
    enum class Method { Get, Post };

    GuardedRequest(QNetworkAccessManager* manager, Method method, const QUrl& url,
                   QObject* parent = nullptr);

    void setBody(const QByteArray& body, const QByteArray& contentType = {});
    // Starts the exchange; a refused address fails from the event loop, never at once.
    void start();
    void abort();

    QUrl originalUrl() const { return startUrl; }
    bool isAborted() const { return aborted; }
    QNetworkReply* currentReply() const { return reply; }

signals:
    // The final answer's body is ready to read from the reply (redirect answers are skipped).
    void readyRead(QNetworkReply* reply);
    void downloadProgress(qint64 received, qint64 total);
    void succeeded(QNetworkReply* reply);
    void failed(const QString& reason);

private:
    void send(const QUrl& url);
    void onReadyRead();
    void onFinished();
    bool isRedirect() const;
    QString failureOf(QNetworkReply* finished) const;
    void fail(const QString& reason);

    QNetworkAccessManager* manager;
    Method method;
    QUrl startUrl;
    QByteArray body;
    QByteArray contentType;
    QPointer<QNetworkReply> reply;
    int redirects = 0;
    bool aborted = false;
};

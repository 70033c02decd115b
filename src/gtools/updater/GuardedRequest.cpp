/*
 * Runs one GET or POST and follows redirects itself, so that NetworkPolicy can judge the first
 * address and every further hop. start() checks and calls send(); onFinished() either sends again
 * to the redirect target or ends the request with succeeded() or failed(). After abort() neither
 * signal is emitted. Body and content type must be set before start().
 */
#include "GuardedRequest.h"

#include "NetworkPolicy.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

GuardedRequest::GuardedRequest(QNetworkAccessManager* manager, Method method, const QUrl& url,
                               QObject* parent)
    : QObject(parent)
    , manager(manager)
    , method(method)
    , startUrl(url)
{
}

void GuardedRequest::setBody(const QByteArray& requestBody, const QByteArray& type)
{
    body = requestBody;
    contentType = type;
}

void GuardedRequest::start()
{
    const QString refusal = NetworkPolicy::refusalFor(startUrl);
    if (!refusal.isEmpty()) {
        // Reported from the event loop, so failed() does not fire while the caller is still inside
        // start().
        QTimer::singleShot(0, this, [this, refusal] { fail(refusal); });
        return;
    }
    send(startUrl);
}

void GuardedRequest::abort()
{
    // Set first, because aborting a running reply emits finished() at once and onFinished() must
    // already see the flag.
    aborted = true;
    if (reply)
        reply->abort();
}

void GuardedRequest::send(const QUrl& url)
{
    QNetworkRequest request(url);
    // Qt must not follow redirects on its own, or the hops would bypass the check in onFinished().
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    reply = method == Method::Post ? manager->post(request, body) : manager->get(request);
    connect(reply, &QNetworkReply::readyRead, this, &GuardedRequest::onReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (!isRedirect())
            emit downloadProgress(received, total);
    });
    connect(reply, &QNetworkReply::finished, this, &GuardedRequest::onFinished);
}

bool GuardedRequest::isRedirect() const
{
    return reply && reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
}

void GuardedRequest::onReadyRead()
{
    // The body of a redirect answer is withheld, but that of an error page is passed on, so
    // receivers may rely on the data only after succeeded().
    if (!isRedirect())
        emit readyRead(reply);
}

void GuardedRequest::onFinished()
{
    QNetworkReply* finished = reply;
    // Deferred deletion keeps the reply readable during succeeded(); receivers must take what they
    // need before returning to the event loop.
    finished->deleteLater();
    if (aborted)
        return;
    const QUrl target = finished->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    // Must come before failureOf(), which treats every status from 300 up as a failure. A 3xx
    // answer without a target ends there.
    if (!target.isEmpty()) {
        // The target may be relative, so "/b/app.exe" is completed from the address that sent it.
        const QUrl next = finished->url().resolved(target);
        const QString refusal = NetworkPolicy::redirectRefusal(finished->url(), next, redirects,
                                                               method == Method::Post);
        if (!refusal.isEmpty()) {
            fail(refusal);
            return;
        }
        ++redirects;
        send(next);
        return;
    }
    const QString failure = failureOf(finished);
    if (!failure.isEmpty()) {
        fail(failure);
        return;
    }
    emit succeeded(finished);
}

QString GuardedRequest::failureOf(QNetworkReply* finished) const
{
    const int status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Looked at before error(), since Qt reports statuses such as 404 there too and the status
    // says more. Without an HTTP answer the value is 0 and the network error decides.
    if (status >= 300) {
        const QString reason =
            finished->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return QCoreApplication::translate("GuardedRequest",
                                           "The server answered with HTTP status %1 %2.")
            .arg(QString::number(status), reason)
            .simplified();
    }
    if (finished->error() != QNetworkReply::NoError)
        return finished->errorString();
    return {};
}

void GuardedRequest::fail(const QString& reason)
{
    // Also silences a refusal queued by start() when the request was aborted in the meantime.
    if (!aborted)
        emit failed(reason);
}

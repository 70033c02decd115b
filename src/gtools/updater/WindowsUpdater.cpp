/*
 * Runs an update check from request to offer: it posts to the feed address, parses the RSS answer,
 * picks the newest version above the running one and opens a dialog for it. The inherited
 * interactive flag decides whether failures and a negative result are shown or passed over
 * silently. Handled answers, failures and an unconfigured feed all end in checkFinished().
 */
#include "WindowsUpdater.h"

#include "GApplicationServices.h"
#include "GuardedRequest.h"
#include "UpdaterDialog.h"
#include "VersionComparison.h"
#include "XmlDocumentWriter.h"

#include "settings/core/GSettings.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

QByteArray queryItem(const char* key, const QString& value)
{
    // Encoding the value keeps an '&' or '=' inside it from being read as a separator.
    return QByteArray(key) + '=' + QUrl::toPercentEncoding(value);
}

} // namespace

WindowsUpdater::WindowsUpdater(const UpdaterConfig& config)
    : AutoUpdater(config)
    , manager(new QNetworkAccessManager)
{
}

WindowsUpdater::~WindowsUpdater()
{
    // The manager was created without a parent, so nothing else in this class frees it.
    delete manager;
}

void WindowsUpdater::checkForUpdatesInBackground()
{
    interactive = false;
    sendRequest();
}

void WindowsUpdater::checkForUpdates()
{
    interactive = true;
    sendRequest();
}

QString WindowsUpdater::platformKey()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("win");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("mac");
#else
    return QStringLiteral("linux");
#endif
}

QUrl WindowsUpdater::checkUrl() const
{
    QUrl url(config.feedBaseUrl + QLatin1Char('/') + QCoreApplication::applicationName()
                 + QLatin1String("/updatecheck.php"),
             QUrl::TolerantMode);
    const QByteArray query =
        queryItem("o", platformKey()) + '&'
        + queryItem("ov", GApplicationServices::instance().osVersion()) + '&'
        + queryItem("b", enableBetaUpdates() ? QStringLiteral("yes") : QStringLiteral("no")) + '&'
        + queryItem("v", QCoreApplication::applicationVersion());
    // The values are already percent-encoded, hence plain ASCII, and strict mode takes them as
    // they are.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

QByteArray WindowsUpdater::requestBody() const
{
    QByteArray body;
    if (sendStatisticsEnabled()) {
        // The writer's scope must end before the return: its destructor writes the closing root
        // tag into body. Without permission for statistics the body stays empty, but the check is
        // still posted.
        XmlDocumentWriter writer(&body, QStringLiteral("stat"), {{"version", "1.0"}});
        writer.writeMap(config.parameters);
    }
    return body;
}

void WindowsUpdater::sendRequest()
{
    if (!isConfigured()) {
        if (interactive) {
            GApplicationServices::instance().message(
                QMessageBox::Information, nullptr, tr("Updates not configured"),
                tr("This build of %1 has no update server configured, so it cannot check "
                   "for updates.")
                    .arg(GApplicationServices::instance().displayName()));
        }
        // Emitted before the check call returns, so a listener has to be connected before the
        // check starts.
        emit checkFinished();
        return;
    }
    auto* request = new GuardedRequest(manager, GuardedRequest::Method::Post, checkUrl(), this);
    // The server reads the raw body; the type is the one HTTP clients use for posted forms.
    request->setBody(requestBody(), "application/x-www-form-urlencoded");
    // Each request remembers its own mode, since another check may change the shared flag before
    // the answer arrives. If a background check is overtaken by one from the user, its answer is
    // still handled silently.
    const bool requestIsInteractive = interactive;
    connect(request, &GuardedRequest::succeeded, this,
            [this, request, requestIsInteractive](QNetworkReply* reply) {
                // Restored first because parseXML() and reportFailure() read the member, not the
                // captured copy.
                interactive = requestIsInteractive;
                // This path emits checkFinished() through parseXML(); the failure handler below
                // has to emit it itself.
                replyFinished(reply);
                request->deleteLater();
            });
    connect(request, &GuardedRequest::failed, this,
            [this, request, requestIsInteractive](const QString& reason) {
                interactive = requestIsInteractive;
                reportFailure(tr("Can't reach the update server. %1")
                                  .arg(GApplicationServices::serverText(reason)));
                request->deleteLater();
                emit checkFinished();
            });
    request->start();
}

void WindowsUpdater::replyFinished(QNetworkReply* reply)
{
    parseXML(reply->readAll());
}

void WindowsUpdater::parseXML(const QByteArray& data)
{
    Offer offer;
    // On false the failure has already been reported, so only the final signal is left to send.
    if (findNewestOffer(data, &offer)) {
        if (offer.version.isEmpty()) {
            if (interactive) {
                GApplicationServices::instance().message(
                    QMessageBox::Information, nullptr, tr("No new updates available"),
                    tr("There are no new updates available for %1")
                        .arg(GApplicationServices::instance().displayName()));
            }
        } else if (interactive || !isSkipped(offer.version)) {
            // Reached for a skipped version too when the user asked for the check. The dialog has
            // no parent and frees itself on closing.
            auto* dialog = new UpdaterDialog(config, offer.notesLink, offer.downloadUrl,
                                             offer.version, offer.sha256);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->show();
        }
    }
    emit checkFinished();
}

// Fills offer with the newest listed version that is newer than this one (an empty
// version when there is none); reports and returns false when the feed is unreadable.
bool WindowsUpdater::findNewestOffer(const QByteArray& data, Offer* offer)
{
    QDomDocument document;
    // Namespace processing is off, so names such as "sparkle:version" are looked up with their
    // prefix as written.
    if (!document.setContent(data, false)) {
        reportFailure(tr("Can't read app cast feed. (No XML)"));
        return false;
    }
    const QDomElement rss = document.firstChildElement(QStringLiteral("rss"));
    if (rss.isNull()) {
        reportFailure(tr("Can't read app cast feed. (Not RSS)"));
        return false;
    }
    const QDomElement channel = rss.firstChildElement(QStringLiteral("channel"));
    if (channel.isNull()) {
        reportFailure(tr("Can't read app cast feed. (No channel found)"));
        return false;
    }
    // Starting from the running version makes one comparison serve both "newer than ours" and
    // "newest so far". Running 3.0.3 with 3.1.0, 3.0.4 and 3.2.0 listed, the loop takes 3.1.0,
    // passes over 3.0.4 and ends with 3.2.0.
    QString best = QCoreApplication::applicationVersion();
    const QString itemTag = QStringLiteral("item");
    for (QDomElement item = channel.firstChildElement(itemTag); !item.isNull();
         item = item.nextSiblingElement(itemTag)) {
        const QDomElement enclosure = item.firstChildElement(QStringLiteral("enclosure"));
        const QString version = enclosure.attribute(QStringLiteral("sparkle:version")).trimmed();
        // An item without an enclosure yields an empty version and is passed over. Of two equal
        // versions the first listed stays, because only a result of 1 replaces it.
        if (version.isEmpty() || compareVersions(version, best) != 1)
            continue;
        best = version;
        // All four fields are replaced together, so the offer never mixes two items; a missing
        // link or checksum becomes an empty text.
        offer->version = version;
        offer->notesLink =
            item.firstChildElement(QStringLiteral("sparkle:releaseNotesLink")).text().trimmed();
        offer->downloadUrl = enclosure.attribute(QStringLiteral("url")).trimmed();
        offer->sha256 = enclosure.attribute(QStringLiteral("sha256")).trimmed();
    }
    return true;
}

void WindowsUpdater::reportFailure(const QString& text)
{
    if (interactive) {
        GApplicationServices::instance().message(QMessageBox::Critical, nullptr,
                                                 tr("Update check failed"), text);
    }
}

bool WindowsUpdater::isSkipped(const QString& version)
{
    // Matches the exact text, unlike compareVersions(): skipping "3.1" does not skip "3.1.0".
    return GSettings()
        .value(QStringLiteral("updater/skippedversions"))
        .toStringList()
        .contains(version, Qt::CaseSensitive);
}

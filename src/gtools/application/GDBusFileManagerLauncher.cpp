/*
 * Sends show requests to the desktop's file manager over the session bus and reports failure
 * through the caller's handler. Both show methods share one call routine and differ only in the
 * D-Bus method name; opening a folder goes through Qt's desktop services and reports nothing back.
 */
#include "GDBusFileManagerLauncher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QStringList>

namespace {
const char* const Service = "org.freedesktop.FileManager1";
const char* const Path = "/org/freedesktop/FileManager1";
const char* const Interface = "org.freedesktop.FileManager1";
}

void GDBusFileManagerLauncher::showItem(const QUrl& file, const FailureHandler& onFailure)
{
    call(QStringLiteral("ShowItems"), file, onFailure);
}

void GDBusFileManagerLauncher::showFolder(const QUrl& folder, const FailureHandler& onFailure)
{
    call(QStringLiteral("ShowFolders"), folder, onFailure);
}

void GDBusFileManagerLauncher::openFolder(const QUrl& folder)
{
    QDesktopServices::openUrl(folder);
}

void GDBusFileManagerLauncher::call(const QString& method, const QUrl& url,
                                    const FailureHandler& onFailure)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Here the handler runs before call returns; in the other failure case it runs later, from
        // the event loop. Callers must cope with both.
        onFailure();
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        QLatin1String(Service), QLatin1String(Path), QLatin1String(Interface), method);
    // The interface expects a list of URIs and a startup id, which is left empty. URIs must be
    // percent-encoded, so a space travels as %20.
    message << QStringList(url.toString(QUrl::FullyEncoded)) << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message));
    // The lambda keeps its own copy of the handler, so whatever the handler refers to must still
    // be valid when the reply arrives. The watcher has no parent and deletes itself afterwards.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [onFailure](QDBusPendingCallWatcher* finished) {
                         if (finished->isError())
                             onFailure();
                         finished->deleteLater();
                     });
}

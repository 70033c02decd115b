#pragma once

#include <QString>
#include <QUrl>

// The rules every request of the updater and the feedback dialog follows: HTTPS, or
// plain HTTP only to this machine; a bounded number of redirects, none of them to a less
// safe scheme, and a request body is sent on only to the server it was meant for.
class NetworkPolicy
{
public:
    static constexpr int maxRedirects = 5;

    static bool isPermitted(const QUrl& url);
    static bool isLoopback(const QUrl& url);
    static bool isSameOrigin(const QUrl& a, const QUrl& b);

    // Why the address may not be asked at all; empty when it may.
    static QString refusalFor(const QUrl& url);
    // Why a redirect from one address to another may not be followed; empty when it may.
    static QString redirectRefusal(const QUrl& from, const QUrl& to, int redirectsSoFar,
                                   bool carriesBody);
};

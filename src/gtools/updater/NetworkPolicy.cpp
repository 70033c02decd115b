/*
 * Judges requests and redirects from their addresses alone; nothing here resolves a name or keeps
 * state. Refusals come back as translated text and an empty string means permission, so callers
 * test for emptiness. The redirect check reuses the single-address check and adds the rules that
 * need both ends.
 */
#include "NetworkPolicy.h"

#include <QCoreApplication>
#include <QHostAddress>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("NetworkPolicy", text);
}

bool isHttps(const QUrl& url)
{
    return url.scheme() == QLatin1String("https");
}

} // namespace

bool NetworkPolicy::isLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // A host name parses to a null address, so apart from localhost only literal loopback
    // addresses count.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool NetworkPolicy::isPermitted(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (isHttps(url))
        return true;
    return url.scheme() == QLatin1String("http") && isLoopback(url);
}

bool NetworkPolicy::isSameOrigin(const QUrl& a, const QUrl& b)
{
    // An https address without a port thus equals one naming 443. One default serves both sides
    // because the schemes must match anyway.
    const int defaultPort = isHttps(a) ? 443 : 80;
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(defaultPort) == b.port(defaultPort);
}

QString NetworkPolicy::refusalFor(const QUrl& url)
{
    if (isPermitted(url))
        return {};
    if (!url.isValid() || url.host().isEmpty())
        return tr("The address \"%1\" is not a valid web address.").arg(url.toString());
    return tr("The address \"%1\" is not a secure (https) address.").arg(url.toString());
}

QString NetworkPolicy::redirectRefusal(const QUrl& from, const QUrl& to, int redirectsSoFar,
                                       bool carriesBody)
{
    // The count covers redirects already followed: 0 to 4 pass, and at 5 the next one is refused.
    if (redirectsSoFar >= maxRedirects)
        return tr("The server redirected the request more than %1 times.").arg(maxRedirects);
    // Needed besides refusalFor(), which would accept plain http to this machine.
    if (isHttps(from) && !isHttps(to))
        return tr("The server redirected the request to the less secure address \"%1\".")
            .arg(to.toString());
    if (const QString refusal = refusalFor(to); !refusal.isEmpty())
        return refusal;
    if (carriesBody && !isSameOrigin(from, to))
        return tr("The server redirected the request to another server (\"%1\"); "
                  "nothing was sent there.")
            .arg(to.host());
    return {};
}

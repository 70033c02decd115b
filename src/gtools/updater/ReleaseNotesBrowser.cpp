/*
 * Displays size-limited notes and routes link clicks through its own scheme check instead of the
 * browser's navigation.
 */
#include "ReleaseNotesBrowser.h"

#include <QDesktopServices>

ReleaseNotesBrowser::ReleaseNotesBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
    // With both switched off a click only emits anchorClicked, which leaves the decision to
    // openLink().
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &ReleaseNotesBrowser::openLink);
}

QVariant ReleaseNotesBrowser::loadResource(int, const QUrl&)
{
    // An empty answer for each resource keeps the document from fetching anything.
    return {};
}

void ReleaseNotesBrowser::showNotes(const QByteArray& body, const QString& contentType)
{
    const QString text = QString::fromUtf8(body.left(maxNotesSize));
    if (contentType.contains(QLatin1String("html"), Qt::CaseInsensitive))
        setHtml(text);
    else
        setPlainText(text);
}

void ReleaseNotesBrowser::openLink(const QUrl& url)
{
    if (url.scheme() == QLatin1String("https"))
        QDesktopServices::openUrl(url);
}

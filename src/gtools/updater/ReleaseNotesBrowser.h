#pragma once

#include <QTextBrowser>

// Shows release notes that came from a server. It loads nothing by itself (no images,
// style sheets or linked pages) and runs no scripts; a clicked https link opens in the
// user's web browser.
class ReleaseNotesBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit ReleaseNotesBrowser(QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;

    // HTML when the server said so, otherwise plain text.
    void showNotes(const QByteArray& body, const QString& contentType);

    static constexpr int maxNotesSize = 1024 * 1024;

private:
    void openLink(const QUrl& url);
};

#pragma once

#include "UpdaterConfig.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <memory>

namespace Ui {
class DownloadDialog;
}
class GuardedRequest;
class QNetworkAccessManager;
class QNetworkReply;

// Downloads the installer of an update into the user's download folder and shows it in
// the file manager. A download the feed gives no checksum for is refused; the file
// appears only when the download is complete and matches the checksum, under a name no
// other file has; it is never started from here.
class DownloadDialog : public QDialog
{
    Q_OBJECT

public:
    DownloadDialog(const UpdaterConfig& config, const QString& url, const QString& sha256 = {},
                   QWidget* parent = nullptr);
    ~DownloadDialog() override;

    QString targetFilePath() const { return targetPath; }
    // The installer's file name, taken from the offered address.
    static QString installerFileName(const QUrl& offeredUrl);
    // "name.ext" for 1, "name (2).ext" for 2, and so on.
    static QString numberedFileName(const QString& fileName, int number);

    // Installers above this size are refused.
    static constexpr qint64 maxInstallerSize = qint64(512) << 20;

public slots:
    void reject() override;
    void download(const QUrl& fileToLoad);
    void downloadProgress(qint64 received, qint64 total);

private slots:
    void on_pushButton_clicked();

private:
    void start();
    void receive(QNetworkReply* reply);
    void finishDownload(QNetworkReply* reply);
    void failDownload(const QString& title, const QString& text);
    bool saveUnderFreeName(QString* errorMessage);

    std::unique_ptr<Ui::DownloadDialog> ui;
    QPointer<GuardedRequest> request;
    QNetworkAccessManager* manager;
    UpdaterConfig config;
    QString url;
    QByteArray expectedSha256;
    QString targetPath;
    QByteArray installer; // the bytes received so far
    QCryptographicHash hash;
};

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
class QSaveFile;

// Downloads the installer of an update into the user's download folder and shows it in
// the file manager. The file appears only when the download is complete and matches the
// checksum the feed gave; it is never started from here.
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

public slots:
    void reject() override;
    void download(const QUrl& fileToLoad);
    void downloadProgress(qint64 received, qint64 total);

private slots:
    void on_pushButton_clicked();

private:
    void writeAvailable(QNetworkReply* reply);
    void finishDownload(QNetworkReply* reply);
    void failDownload(const QString& title, const QString& text);
    bool openTarget();
    void discardTarget();

    std::unique_ptr<Ui::DownloadDialog> ui;
    QPointer<GuardedRequest> request;
    QNetworkAccessManager* manager;
    UpdaterConfig config;
    QString url;
    QByteArray expectedSha256;
    QString targetPath;
    std::unique_ptr<QSaveFile> file;
    QCryptographicHash hash;
};

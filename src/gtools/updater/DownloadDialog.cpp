#include "DownloadDialog.h"

#include "GApplicationServices.h"
#include "GuardedRequest.h"
#include "ui_DownloadDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr int progressSteps = 1000;

QString downloadFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

} // namespace

DownloadDialog::DownloadDialog(const UpdaterConfig& config, const QString& url,
                               const QString& sha256, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DownloadDialog>())
    , manager(new QNetworkAccessManager(this))
    , config(config)
    , url(url)
    , expectedSha256(sha256.trimmed().toLower().toLatin1())
    , hash(QCryptographicHash::Sha256)
{
    ui->setupUi(this);
    setModal(true);
    const QPixmap icon(config.iconPath);
    if (!icon.isNull())
        ui->iconLabel->setPixmap(icon.scaledToWidth(64, Qt::FastTransformation));
    setWindowTitle(tr("Downloading ") + GApplicationServices::instance().displayName());
    ui->progressBar->setRange(0, 0);
    // Started from the event loop, so that a failure closes a dialog that is already shown.
    QTimer::singleShot(0, this, [this] { download(QUrl(this->url, QUrl::StrictMode)); });
}

DownloadDialog::~DownloadDialog() = default;

QString DownloadDialog::installerFileName(const QUrl& offeredUrl)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    static const QRegularExpression leadingDots(QStringLiteral("^\\.+"));
    QString name = QFileInfo(offeredUrl.path()).fileName();
    name.replace(unsafe, QStringLiteral("_"));
    name.remove(leadingDots);
    if (name.isEmpty())
        name = QCoreApplication::applicationName() + QLatin1String("-update");
    return name;
}

void DownloadDialog::download(const QUrl& fileToLoad)
{
    if (!openTarget())
        return;
    request = new GuardedRequest(manager, GuardedRequest::Method::Get, fileToLoad, this);
    connect(request, &GuardedRequest::readyRead, this, &DownloadDialog::writeAvailable);
    connect(request, &GuardedRequest::downloadProgress, this, &DownloadDialog::downloadProgress);
    connect(request, &GuardedRequest::succeeded, this, &DownloadDialog::finishDownload);
    connect(request, &GuardedRequest::failed, this, [this](const QString& reason) {
        failDownload(tr("Download failed"), GApplicationServices::serverText(reason));
    });
    request->start();
}

void DownloadDialog::downloadProgress(qint64 received, qint64 total)
{
    if (total <= 0) {
        ui->progressBar->setRange(0, 0);
        return;
    }
    ui->progressBar->setRange(0, progressSteps);
    ui->progressBar->setValue(int(qBound<qint64>(0, received * progressSteps / total, progressSteps)));
}

void DownloadDialog::on_pushButton_clicked()
{
    reject();
}

void DownloadDialog::reject()
{
    if (request)
        request->abort();
    discardTarget();
    QDialog::reject();
}

bool DownloadDialog::openTarget()
{
    const QString folder = downloadFolder();
    QDir().mkpath(folder);
    targetPath = QDir(folder).filePath(installerFileName(QUrl(url, QUrl::StrictMode)));
    file = std::make_unique<QSaveFile>(targetPath);
    if (!file->open(QIODevice::WriteOnly)) {
        failDownload(tr("Failed to save update"), tr("Failed to write update to %1").arg(targetPath));
        return false;
    }
    hash.reset();
    return true;
}

void DownloadDialog::writeAvailable(QNetworkReply* reply)
{
    const QByteArray data = reply->readAll();
    hash.addData(data);
    if (file)
        file->write(data);
}

void DownloadDialog::finishDownload(QNetworkReply* reply)
{
    writeAvailable(reply);
    request->deleteLater();
    request = nullptr;
    if (!expectedSha256.isEmpty() && hash.result().toHex() != expectedSha256) {
        failDownload(tr("Download failed"),
                     tr("The downloaded file does not match the checksum published for it, "
                        "so it was discarded."));
        return;
    }
    if (!file->commit()) {
        file.reset();
        failDownload(tr("Failed to save update"), tr("Failed to write update to %1").arg(targetPath));
        return;
    }
    file.reset();
    auto& services = GApplicationServices::instance();
    services.revealFile(targetPath);
    services.message(QMessageBox::Information, this, tr("Update downloaded"),
                     tr("The installer was saved as %1. Quit %2 and run it to install the update.")
                         .arg(QDir::toNativeSeparators(targetPath), services.displayName()));
    QDialog::accept();
}

void DownloadDialog::failDownload(const QString& title, const QString& text)
{
    if (request) {
        request->deleteLater();
        request = nullptr;
    }
    discardTarget();
    GApplicationServices::instance().message(QMessageBox::Critical, nullptr, title, text);
    QDialog::reject();
}

void DownloadDialog::discardTarget()
{
    if (file) {
        file->cancelWriting();
        file.reset();
    }
}

/*
 * Fetches an installer into memory, hashes it as it arrives and writes it to disk only after the
 * digest matches. The constructor queues start(), which checks the expected digest and hands over
 * to download(); the request's signals then drive receive(), downloadProgress() and finally
 * finishDownload() or failDownload(). The request pointer doubles as the state: once it is null,
 * the transfer is over and nothing is left to abort. Every failure goes through failDownload(),
 * which drops the data, tells the user and closes the dialog as rejected.
 */
#include "DownloadDialog.h"

#include "GApplicationServices.h"
#include "GuardedRequest.h"
#include "ui_DownloadDialog.h"

#include "settings/core/AtomicFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr int progressSteps = 1000;
constexpr int maxNumberedNames = 1000;

bool isSha256Digest(const QByteArray& hexDigest)
{
    // Accepts lower case only, which is enough because the constructor has already trimmed and
    // lowered the expected digest.
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
    return digest.match(QString::fromLatin1(hexDigest)).hasMatch();
}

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
    // A range of 0 to 0 shows a busy bar until the total size is known.
    ui->progressBar->setRange(0, 0);
    // Started from the event loop, so that a failure closes a dialog that is already shown.
    QTimer::singleShot(0, this, &DownloadDialog::start);
}

DownloadDialog::~DownloadDialog() = default;

// Keeps only the last part of the decoded path and replaces everything outside a small ASCII set,
// so the result can hold no folder separator: "/dl/My%20App.exe" becomes "My_App.exe". Leading
// dots go too, so "..", which would name a folder, ends up empty and gets the fallback name.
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

QString DownloadDialog::numberedFileName(const QString& fileName, int number)
{
    if (number <= 1)
        return fileName;
    const QFileInfo info(fileName);
    // Only the last extension counts as the suffix: "setup.tar.gz" with number 2 becomes
    // "setup.tar (2).gz".
    const QString numbered = QStringLiteral("%1 (%2)").arg(info.completeBaseName()).arg(number);
    return info.suffix().isEmpty() ? numbered : numbered + QLatin1Char('.') + info.suffix();
}

void DownloadDialog::start()
{
    // Without a checksum a cut-off or altered installer would look like a good one.
    if (!isSha256Digest(expectedSha256)) {
        failDownload(tr("Download refused"),
                     tr("The update feed gives no valid SHA-256 checksum for this installer, so "
                        "a damaged or altered download could not be recognised. Download the "
                        "update from the publisher's web site instead."));
        return;
    }
    download(QUrl(url, QUrl::StrictMode));
}

// Buffer and hash must be reset together, since the digest checked at the end has to cover exactly
// the bytes that will be saved.
void DownloadDialog::download(const QUrl& fileToLoad)
{
    installer.clear();
    hash.reset();
    request = new GuardedRequest(manager, GuardedRequest::Method::Get, fileToLoad, this);
    connect(request, &GuardedRequest::readyRead, this, &DownloadDialog::receive);
    connect(request, &GuardedRequest::downloadProgress, this, &DownloadDialog::downloadProgress);
    connect(request, &GuardedRequest::succeeded, this, &DownloadDialog::finishDownload);
    connect(request, &GuardedRequest::failed, this, [this](const QString& reason) {
        failDownload(tr("Download failed"), GApplicationServices::serverText(reason));
    });
    request->start();
}

void DownloadDialog::downloadProgress(qint64 received, qint64 total)
{
    // A server may not announce a size, and this also keeps the division below from dividing by
    // zero.
    if (total <= 0) {
        ui->progressBar->setRange(0, 0);
        return;
    }
    ui->progressBar->setRange(0, progressSteps);
    // Scaled to thousandths because the bar takes int while sizes are 64-bit: 3 MiB of 12 MiB
    // gives 250.
    ui->progressBar->setValue(int(qBound<qint64>(0, received * progressSteps / total, progressSteps)));
}

void DownloadDialog::on_pushButton_clicked()
{
    reject();
}

// Also reached by the cancel button and the Escape key, so the transfer is stopped here and not in
// the button's slot.
void DownloadDialog::reject()
{
    if (request)
        request->abort();
    installer.clear();
    QDialog::reject();
}

void DownloadDialog::receive(QNetworkReply* reply)
{
    const QByteArray data = reply->readAll();
    // Checked before appending, so the buffer never grows past the limit, whatever size the server
    // announced. Exactly 512 MiB is still accepted.
    if (installer.size() + data.size() > maxInstallerSize) {
        failDownload(tr("Download failed"),
                     tr("The installer is larger than %1 MiB, so it was not downloaded.")
                         .arg(maxInstallerSize >> 20));
        return;
    }
    hash.addData(data);
    installer.append(data);
}

void DownloadDialog::finishDownload(QNetworkReply* reply)
{
    // Picks up bytes that arrived after the last readyRead. This can still exceed the limit, in
    // which case failDownload() has already cleared the request and closed the dialog.
    receive(reply);
    if (!request)
        return; // refused while receiving
    // The request is finished, so it is let go before any message box opens; failDownload() then
    // has nothing to abort. Deletion is deferred because this slot runs inside the request's own
    // signal.
    request->deleteLater();
    request = nullptr;
    if (hash.result().toHex() != expectedSha256) {
        failDownload(tr("Download failed"),
                     tr("The downloaded file does not match the checksum published for it, "
                        "so it was discarded."));
        return;
    }
    QString reason;
    if (!saveUnderFreeName(&reason)) {
        // Both values go into one arg() call, so a "%2" inside the path is not taken for the
        // placeholder of the reason.
        failDownload(tr("Failed to save update"),
                     tr("Failed to write update to %1: %2").arg(QDir::toNativeSeparators(targetPath), reason));
        return;
    }
    // Frees up to 512 MiB before the message box waits for the user.
    installer.clear();
    auto& services = GApplicationServices::instance();
    services.revealFile(targetPath);
    services.message(QMessageBox::Information, this, tr("Update downloaded"),
                     tr("The installer was saved as %1. Quit %2 and run it to install the update.")
                         .arg(QDir::toNativeSeparators(targetPath), services.displayName()));
    QDialog::accept();
}

// Saves the download beside the files already in the download folder, never over one.
bool DownloadDialog::saveUnderFreeName(QString* errorMessage)
{
    const QString folder = downloadFolder();
    QDir().mkpath(folder);
    const QString name = installerFileName(QUrl(url, QUrl::StrictMode));
    for (int number = 1; number <= maxNumberedNames; ++number) {
        targetPath = QDir(folder).filePath(numberedFileName(name, number));
        // exists() follows links and is false for a dangling one, so links are tested separately
        // to count as taken.
        if (QFileInfo::exists(targetPath) || QFileInfo(targetPath).isSymLink())
            continue;
        if (AtomicFileWriter::writeNew(targetPath, installer, errorMessage))
            return true;
        // When the write failed but the name now exists, another program took it after the test
        // above, and the next number is tried. Otherwise, as with a full disk, further names would
        // not help.
        if (!QFileInfo::exists(targetPath))
            return false; // not a name taken meanwhile: a real failure
    }
    *errorMessage = tr("every numbered name up to %1 is taken").arg(maxNumberedNames);
    return false;
}

void DownloadDialog::failDownload(const QString& title, const QString& text)
{
    // The transfer is stopped before the message box opens, because the box runs an event loop in
    // which more data could arrive and fail again.
    if (request) {
        request->abort();
        request->deleteLater();
        request = nullptr;
    }
    installer.clear();
    GApplicationServices::instance().message(QMessageBox::Critical, nullptr, title, text);
    // Calls the base class directly, as the clean-up in the override has already been done here.
    QDialog::reject();
}

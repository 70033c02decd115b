/*
 * Fills the dialog from the offer it is given, then fetches the release notes asynchronously while
 * the user can already decide. Each button ends the dialog; skipping also stores the version in
 * the settings, and installing hands the address and checksum to a separate download dialog.
 */
#include "UpdaterDialog.h"

#include "DownloadDialog.h"
#include "GApplicationServices.h"
#include "GuardedRequest.h"
#include "ui_UpdaterDialog.h"

#include "settings/core/GSettings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>

namespace {

// WindowsUpdater::isSkipped() reads the same key through its own literal, so change both together.
const char* const skippedVersionsKey = "updater/skippedversions";

} // namespace

UpdaterDialog::UpdaterDialog(const UpdaterConfig& config, const QString& notesLink,
                             const QString& downloadUrl, const QString& version,
                             const QString& sha256, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::UpdaterDialog>())
    , notesLink(notesLink)
    , downloadUrl(downloadUrl)
    , config(config)
    , version(version)
    , sha256(sha256)
    , manager(new QNetworkAccessManager(this))
{
    ui->setupUi(this);
    const QPixmap icon(config.iconPath);
    if (!icon.isNull())
        ui->iconLabel->setPixmap(icon.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const QString name = GApplicationServices::instance().displayName();
    const QString shownVersion = GApplicationServices::serverText(version);
    ui->headerLabel->setText(tr("A newer version of %1 is available!").arg(name));
    // The three texts go in with one arg() call, so a %1 or %2 inside the server's version text is
    // not replaced in turn.
    ui->detailLabel->setText(
        tr("%1 %2 is now available - you have %3. Would you like to download it now?")
            .arg(name, shownVersion, QCoreApplication::applicationVersion()));
    loadNotes();
}

UpdaterDialog::~UpdaterDialog() = default;

void UpdaterDialog::loadNotes()
{
    if (notesLink.isEmpty()) {
        ui->notesBrowser->setPlainText(tr("No release notes were published for this version."));
        return;
    }
    ui->notesBrowser->setPlainText(tr("Loading the release notes..."));
    // The request and its manager are children of the dialog, so closing the dialog early also
    // ends the lifetime of a pending request and its handlers.
    auto* request = new GuardedRequest(manager, GuardedRequest::Method::Get,
                                       QUrl(notesLink, QUrl::StrictMode), this);
    connect(request, &GuardedRequest::succeeded, this, [this, request](QNetworkReply* reply) {
        // Reads no more than the browser will show, however long the answer is.
        ui->notesBrowser->showNotes(reply->read(ReleaseNotesBrowser::maxNotesSize),
                                    reply->header(QNetworkRequest::ContentTypeHeader).toString());
        // Deferred, because this handler runs inside a signal of the request itself.
        request->deleteLater();
    });
    connect(request, &GuardedRequest::failed, this, [this, request](const QString& reason) {
        ui->notesBrowser->setPlainText(tr("The release notes could not be loaded: %1")
                                           .arg(GApplicationServices::serverText(reason)));
        request->deleteLater();
    });
    request->start();
}

void UpdaterDialog::on_skipVersionButton_clicked()
{
    GSettings settings;
    QStringList skipped = settings.value(QLatin1String(skippedVersionsKey)).toStringList();
    // Keeps the list free of duplicates when a skipped version is offered again by a check the
    // user started.
    if (!skipped.contains(version, Qt::CaseSensitive)) {
        skipped.append(version);
        settings.setValue(QLatin1String(skippedVersionsKey), skipped);
    }
    done(QDialog::Rejected);
}

void UpdaterDialog::on_remindMeLaterButton_clicked()
{
    done(QDialog::Rejected);
}

void UpdaterDialog::on_installUpdateButton_clicked()
{
    // Created without a parent so that it outlives this dialog, which may be deleted on closing;
    // the attribute below makes it free itself.
    auto* download = new DownloadDialog(config, downloadUrl, sha256);
    download->setAttribute(Qt::WA_DeleteOnClose);
    download->show();
    done(QDialog::Accepted);
}

#pragma once

#include "UpdaterConfig.h"

#include <QDialog>

#include <memory>

namespace Ui {
class UpdaterDialog;
}
class QNetworkAccessManager;

// Offers a newer version: shows its release notes and lets the user skip it, postpone
// the decision or download it.
class UpdaterDialog : public QDialog
{
    Q_OBJECT

public:
    UpdaterDialog(const UpdaterConfig& config, const QString& notesLink,
                  const QString& downloadUrl, const QString& version,
                  const QString& sha256 = {}, QWidget* parent = nullptr);
    ~UpdaterDialog() override;

    QString offeredVersion() const { return version; }
    QString offeredDownloadUrl() const { return downloadUrl; }
    QString offeredNotesLink() const { return notesLink; }

private slots:
    void on_skipVersionButton_clicked();
    void on_remindMeLaterButton_clicked();
    void on_installUpdateButton_clicked();

private:
    void loadNotes();

    std::unique_ptr<Ui::UpdaterDialog> ui;
    QString notesLink;
    QString downloadUrl;
    UpdaterConfig config;
    QString version;
    QString sha256;
    QNetworkAccessManager* manager;
};

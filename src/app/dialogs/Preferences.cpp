/*
 * Loads the stored preferences into the controls when the dialog is built and writes them back in
 * storePreferences() when Ok is clicked. The click handlers in between change only controls and
 * the resetDefaultsOnOk flag, so rejecting the dialog discards their effect. The update options
 * take a separate path: they are read from and written to the AutoUpdater instance instead of
 * GlobalSettings, and written only when configuredUpdater() returns one.
 */
#include "Preferences.h"
#include "ui_Preferences.h"

#include "FindFlashDialog.h"

#include "app/application/AtlasmithApplication.h"
#include "gtools/updater/AutoUpdater.h"
#include "settings/core/GlobalSettings.h"

#include <QIcon>
#include <QMessageBox>

const char* const Preferences::defaultSettingsKey = "defaultSettings";

Preferences::Preferences(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::Preferences)
{
    AtlasmithApplication::initResources();
    ui->setupUi(this);
    ui->gridColor1->setAlphaAllowed(false);
    ui->gridColor2->setAlphaAllowed(false);
    showUpdateOptions();
    showPreferences();
}

Preferences::~Preferences()
{
    delete ui;
}

AutoUpdater* Preferences::configuredUpdater()
{
    AutoUpdater* updater = AutoUpdater::instance();
    // Callers get either a configured updater or null, so one test covers both a missing instance
    // and one without configuration.
    return updater && updater->isConfigured() ? updater : nullptr;
}

void Preferences::showUpdateOptions()
{
    const bool configured = configuredUpdater();
    ui->updatesNotConfiguredLabel->setVisible(!configured);
    for (QWidget* option : {ui->autoUpdatesCheckBox, ui->includeBetaUpdatesCheckBox,
                            ui->sendStatisticsCheckBox})
        option->setEnabled(configured);
    // The instance is taken unfiltered here, so the check boxes show its values even while they
    // are disabled for lack of configuration. Without an instance they keep the state the form
    // gave them.
    const AutoUpdater* updater = AutoUpdater::instance();
    if (!updater)
        return;
    ui->autoUpdatesCheckBox->setChecked(updater->autoUpdatesEnabled());
    ui->includeBetaUpdatesCheckBox->setChecked(updater->enableBetaUpdates());
    ui->sendStatisticsCheckBox->setChecked(updater->sendStatisticsEnabled());
}

void Preferences::showPreferences()
{
    const GlobalSettings settings;
    // Remembered so that switching OpenGL off can be told apart from undoing a tick made in this
    // dialog.
    storedOpenGL = settings.readEnableOpenGL();
    ui->enableOpenGL->setChecked(storedOpenGL);
    ui->exporterDirectory->setValue(GFileName(settings.customExporterPath()));
    ui->publishAutoClose->setChecked(settings.publishAutoClose());
    ui->gridColor1->setColor(QColor::fromRgba(settings.gridColor1()));
    ui->gridColor2->setColor(QColor::fromRgba(settings.gridColor2()));
    showResetState();
}

void Preferences::showResetState()
{
    const bool stored = GlobalSettings().contains(QLatin1String(defaultSettingsKey));
    // After a confirmed reset the entry still exists until Ok, so the stored test alone would
    // leave the button enabled and ask again.
    ui->resetSavedDefaultValues->setEnabled(stored && !resetDefaultsOnOk);
    ui->resetPendingLabel->setVisible(resetDefaultsOnOk);
}

void Preferences::storePreferences()
{
    GlobalSettings settings;
    settings.setGridColor1(ui->gridColor1->color().rgba());
    settings.setGridColor2(ui->gridColor2->color().rgba());
    settings.setCustomExporterPath(ui->exporterDirectory->text());
    settings.setPublishAutoClose(ui->publishAutoClose->isChecked());
    settings.setEnableOpenGL(ui->enableOpenGL->isChecked());
    // A confirmed reset takes effect only here. Removing the key, instead of writing an empty
    // value, makes contains() report false the next time the dialog opens.
    if (resetDefaultsOnOk)
        settings.remove(QLatin1String(defaultSettingsKey));
    // Without a configured updater the check boxes are disabled, and their state must not
    // overwrite the update options.
    if (AutoUpdater* updater = configuredUpdater()) {
        updater->setAutoUpdatesEnabled(ui->autoUpdatesCheckBox->isChecked());
        updater->setEnableBetaUpdates(ui->includeBetaUpdatesCheckBox->isChecked());
        updater->setSendStatisticsEnabled(ui->sendStatisticsCheckBox->isChecked());
    }
}

void Preferences::on_okButton_clicked()
{
    storePreferences();
    accept();
}

void Preferences::on_cancelButton_clicked()
{
    reject();
}

void Preferences::on_flashPlayerPlugin_clicked()
{
    FindFlashDialog dialog(this);
    dialog.exec();
}

// The box shows what Ok would store: it stays checked only when the user confirms.
void Preferences::on_enableOpenGL_clicked(bool checked)
{
    if (checked) {
        // The click has already ticked the box, so answering No unticks it again. setChecked()
        // does not emit clicked(), so this handler is not entered a second time.
        ui->enableOpenGL->setChecked(askToEnableOpenGL());
        return;
    }
    // The restart notice appears only if OpenGL was stored as on when the dialog opened. If it was
    // off, ticking and unticking the box changes nothing and needs no message.
    if (storedOpenGL) {
        QMessageBox::information(this, tr("Warning"),
                                 tr("Please restart Atlasmith to deactivate OpenGL rendering!"));
    }
}

bool Preferences::askToEnableOpenGL()
{
    return QMessageBox::information(
               this, tr("Warning"),
               tr("<html>Enabling OpenGL rendering improves the rendering speed but might lead to "
                  "crashes on some systems. Please turn it off if you encounter unstable system "
                  "behavior.<br/><br/>Changing this option requires a restart of "
                  "Atlasmith.<br/><br/>Do you really want to enable OpenGL?</html>"),
               QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void Preferences::on_resetSavedDefaultValues_clicked()
{
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, tr("Reset saved defaults?"),
        tr("Do you really want to reset your saved default values to factory settings?"),
        QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    // Nothing in the dialog clears this flag again; only leaving without Ok drops the reset.
    resetDefaultsOnOk = true;
    showResetState();
}

void Preferences::on_sendStatisticsCheckBox_clicked(bool checked)
{
    // Only switching off asks; switching on is accepted silently. Yes restores the tick, and any
    // other answer leaves the box off.
    if (!checked && askToKeepStatistics())
        ui->sendStatisticsCheckBox->setChecked(true);
}

bool Preferences::askToKeepStatistics()
{
    QMessageBox box(this);
    box.setIconPixmap(QPixmap(QStringLiteral(":/resources/Icon.png"))
                          .scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    box.setText(tr("Please help to improve Atlasmith!"));
    box.setInformativeText(tr(
        "<html><p>I'd like to improve Atlasmith - making it a better tool for all users. To do "
        "this I need some more information about how people are using my tools.</p><p>By "
        "clicking yes you agree to transmit the following with the update checks.As you see no "
        "private or personal data is transferred:<ul><li>Atlasmith version</li><li>Operating "
        "system and version</li><li>Number of crashes since last update</li><li>The last data "
        "format used</li><li>A random number (UUID)</li></ul><p>You can enable / disable this "
        "feature from the preferences dialog.</p><p><b>Do you want to help me making a better "
        "Atlasmith?</b></p></html>"));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Pressing Enter therefore keeps the statistics switched on.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

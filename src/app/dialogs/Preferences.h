#pragma once

#include <QDialog>

class AutoUpdater;

namespace Ui {
class Preferences;
}

// The application-wide preferences: Flash, the custom exporter folder, the preview's grid
// colours, the publish dialog, OpenGL, the saved default settings and the update options.
// Every change waits for "Ok", which stores all of them; Cancel, Escape and the window's
// close button keep the preferences as they were. Only the Flash dialog, which has its
// own Ok and Cancel, stores its choice itself.
class Preferences : public QDialog
{
    Q_OBJECT

public:
    explicit Preferences(QWidget* parent = nullptr);
    ~Preferences() override;

    static const char* const defaultSettingsKey;

private slots:
    void on_okButton_clicked();
    void on_cancelButton_clicked();
    void on_flashPlayerPlugin_clicked();
    void on_enableOpenGL_clicked(bool checked);
    void on_resetSavedDefaultValues_clicked();
    void on_sendStatisticsCheckBox_clicked(bool checked);

private:
    void showPreferences();
    void showUpdateOptions();
    void showResetState();
    void storePreferences();
    bool askToEnableOpenGL();
    bool askToKeepStatistics();
    // The update checker, when this build can check for updates.
    static AutoUpdater* configuredUpdater();

    Ui::Preferences* ui;
    bool storedOpenGL = false;
    bool resetDefaultsOnOk = false;
};

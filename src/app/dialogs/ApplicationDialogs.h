#pragma once

#include <QVariantMap>

class GAction;
class QObject;
class QWidget;
class StartupWizard;

// The dialogs the application object opens for every window: preferences, feedback, the
// manual update check and the command-line tool page. The application object's hooks
// (showPreferences, showFeedbackDialog, updateCheck) and its action call these.
class ApplicationDialogs
{
public:
    // The product name sent with update checks and feedback reports.
    static QString productName();

    // Runs the preferences modally; the caller announces the preferences as changed
    // afterwards, however the dialog was closed.
    static void runPreferences(QWidget* parent);

    // What every feedback report carries: "product", "lastExporter", "version".
    static QVariantMap feedbackInformation();
    static void showFeedbackDialog(QWidget* parent);

    // An interactive update check, which reports every outcome.
    static void updateCheck(QWidget* parent);

    // Shows the command-line tool page in a wizard of its own, without blocking.
    static StartupWizard* installCommandLineClient();

    // "Install Command Line Tool", triggering installCommandLineClient(); owned by parent.
    static GAction* createInstallCommandLineToolAction(QObject* parent);
};

/*
 * Opens the application-wide dialogs and builds the menu action for the command line tool.
 * Preferences and feedback are modal and block until closed, while the install wizard is shown and
 * returned at once. The functions share no state, so they can be called in any order.
 */
#include "ApplicationDialogs.h"

#include "Preferences.h"
#include "StartupWizard.h"

#include "gtools/feedback/FeedbackDialog.h"
#include "gtools/updater/AutoUpdater.h"
#include "gtools/widgets/action/GAction.h"
#include "settings/core/GlobalSettings.h"

#include <QCoreApplication>

namespace {

// These functions have no QObject class behind them, so the translation context is given by hand;
// changing it would lose the existing translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("ApplicationDialogs", text);
}

} // namespace

QString ApplicationDialogs::productName()
{
    return QStringLiteral("Atlasmith");
}

void ApplicationDialogs::runPreferences(QWidget* parent)
{
    Preferences preferences(parent);
    preferences.exec();
}

QVariantMap ApplicationDialogs::feedbackInformation()
{
    // The exporter is read from the global settings on each call and is empty when none has been
    // stored.
    return {{QStringLiteral("product"), productName()},
            {QStringLiteral("lastExporter"),
             GlobalSettings().value(QStringLiteral("lastExporter"), QString()).toString()},
            {QStringLiteral("version"), QCoreApplication::applicationVersion()}};
}

void ApplicationDialogs::showFeedbackDialog(QWidget* parent)
{
    FeedbackDialog dialog(parent, feedbackInformation(), QString());
    dialog.exec();
}

void ApplicationDialogs::updateCheck(QWidget*)
{
    // The checker's boxes have no parent; it reports "not configured" itself.
    if (AutoUpdater* updater = AutoUpdater::instance())
        updater->checkForUpdates();
}

StartupWizard* ApplicationDialogs::installCommandLineClient()
{
    auto* wizard = new StartupWizard(StartupWizard::InstallMode);
    // show() returns immediately, so the caller gets a wizard that is still open.
    wizard->show();
    return wizard;
}

GAction* ApplicationDialogs::createInstallCommandLineToolAction(QObject* parent)
{
    auto* action = new GAction(tr("Install Command Line Tool"), parent);
    action->setStatusTip(tr("Install command line client"));
    // On macOS this role moves the entry into the application menu.
    action->setMenuRole(QAction::ApplicationSpecificRole);
    // With the action as context, the connection ends when the action is deleted.
    QObject::connect(action, &QAction::triggered, action, [] { installCommandLineClient(); });
    return action;
}

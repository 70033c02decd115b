/*
 * Sets up the desktop program's application object and passes its dialog requests on to
 * ApplicationDialogs. Only the about box is built here.
 */
#include "AtlasmithApplication.h"

#include "app/dialogs/ApplicationDialogs.h"
#include "gtools/widgets/action/GAction.h"

#include <QIcon>
#include <QMessageBox>

AtlasmithApplication::AtlasmithApplication(int& argc, char** argv)
    : GApplication(argc, argv)
{
    // The resources must be registered before the window icon is loaded from them below.
    initResources();
    initDde();
    setWindowIcon(QIcon(QStringLiteral(":/resources/Icon.png")));
    m_installCommandLineToolAction = ApplicationDialogs::createInstallCommandLineToolAction(this);
}

AtlasmithApplication* AtlasmithApplication::instance()
{
    // Null when no application object exists or when it is of another class, as in a program that
    // only borrows the widgets.
    return qobject_cast<AtlasmithApplication*>(QCoreApplication::instance());
}

void AtlasmithApplication::initResources()
{
    Q_INIT_RESOURCE(atlasmith);
}

void AtlasmithApplication::about(QWidget* parent)
{
    const QString product = QStringLiteral("Atlasmith");
    // The product name fills both places marked %1, and the version fills %2.
    const QString text =
        tr("<p><b>%1 %2</b></p>"
           "<p><small>Corona SDK is a trademark of its owner.</small><br/>"
           "<small>Icons and pictures drawn for %1.</small></p>")
            .arg(product, applicationVersion());
    QMessageBox::about(parent, tr("About %1").arg(product), text);
}

void AtlasmithApplication::showPreferences(QWidget* parent)
{
    ApplicationDialogs::runPreferences(parent);
    emit syncSettings();
}

void AtlasmithApplication::showFeedbackDialog(QWidget* parent)
{
    ApplicationDialogs::showFeedbackDialog(parent);
}

void AtlasmithApplication::updateCheck(QWidget* parent)
{
    ApplicationDialogs::updateCheck(parent);
}

void AtlasmithApplication::installCommandLineClient()
{
    ApplicationDialogs::installCommandLineClient();
}

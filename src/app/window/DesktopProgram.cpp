/*
 * Takes the desktop program from its arguments to its exit status. run() prepares the engine, then
 * keeps the application object in an inner scope, where runApplication() either hands the files to
 * a running program or opens a main window and enters the event loop. An exception on that way
 * becomes a message box and status 1. The end goes backwards: windows and their controllers first,
 * then the start-up services, the application object and finally the Flash server.
 */
#include "DesktopProgram.h"
#include "MainWindow.h"
#include "ProgramDocumentTypes.h"

#include "app/application/AtlasmithApplication.h"
#include "app/startup/StartupServices.h"
#include "exporters/DataExporterRegistry.h"
#include "gtools/widgets/action/GToolResources.h"
#include "packer/algorithms/AlgorithmRegistry.h"
#include "jobs/PackerJob.h"
#include "packer/flash/FlashServer.h"
#include "packer/results/PackedResult.h"
#include "packer/tree/SpriteTreeNode.h"
#include "settings/Settings.h"
#include "settings/core/Error.h"

#include <QDir>
#include <QMessageBox>
#include <QTime>

#include <cstdlib>
#include <cstring>

namespace {

const char* const GuiSwitch = "--gui";

// DesktopProgram is no QObject and so has no tr() of its own; this one looks texts up under its
// name.
QString tr(const char* text)
{
    return QCoreApplication::translate("DesktopProgram", text);
}

} // namespace

bool DesktopProgram::isDesktopStart(int argc, char** argv)
{
    // The count is tested first, so argv[1] is read only when it exists. The switch counts only as
    // the first argument.
    return argc < 2 || std::strcmp(argv[1], GuiSwitch) == 0;
}

QStringList DesktopProgram::filesToOpen(int argc, char** argv)
{
    QStringList files;
    // Starts behind the program name and the switch. Paths are made absolute because a running
    // program that receives them may have another current folder.
    for (int i = 2; i < argc; ++i)
        files.append(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[i])));
    return files;
}

void DesktopProgram::registerEngineServices()
{
    registerSettingsClasses(); // GFileName, GFileNameList, Error and the settings classes
    qRegisterMetaType<PackedResult>("PackedResult");
    qRegisterMetaType<PackerJob*>("PackerJob*");
    qRegisterMetaType<SpriteTreeNode::ErrorClass>("SpriteTreeNode::ErrorClass");
    DataExporterRegistry::installAsDataFormatCatalog();
    AlgorithmRegistry::installAsAlgorithmCatalog();
}

void DesktopProgram::seedRandomGenerator()
{
    const QTime now = QTime::currentTime();
    // The seed lies between 0 and 59999: at 12:34:05.250 it is 5250.
    std::srand(unsigned(now.second() * 1000 + now.msec()));
}

int DesktopProgram::run(int& argc, char** argv)
{
    // Read before the application object takes the arguments it knows (-style, ...).
    const QStringList files = filesToOpen(argc, argv);
    registerEngineServices();
    initToolResources();
    seedRandomGenerator();
    int status = 0;
    {
        AtlasmithApplication application(argc, argv);
        status = runApplication(application, files);
    }
    // Last, once nothing that could still ask for a movie is left.
    FlashServer::destroyInstance();
    return status;
}

int DesktopProgram::runApplication(AtlasmithApplication& application, const QStringList& files)
{
    // Kept until the windows are gone: their menus reach the update checker.
    StartupServices services;
    const int status = runGuarded([&application, &files, &services] {
        ProgramDocumentTypes::registerAll();
        application.GApplicationAddons::setApplicationName(QStringLiteral("Atlasmith"));
        // A QSettings created without arguments finds its storage by these two names, so they are
        // set before the services, exporters and windows are created.
        QCoreApplication::setApplicationName(QStringLiteral("Atlasmith"));
        QCoreApplication::setOrganizationName(QStringLiteral("Atlasmith"));

        // Another running program serves the single-instance channel: it opens the files.
        if (!files.isEmpty() && !application.initDde()) {
            const int handOverStatus = handOverFiles(files);
            // 0 and 1 end this start without a window; -1 falls through to a normal start.
            if (handOverStatus >= 0)
                return handOverStatus;
        }

        services.checkForCrashes();
        FlashServer::instance(); // it must live on this thread
        services.createUpdateChecker();
        loadExporters();
        services.startBackgroundUpdateCheck();
        auto* window = new MainWindow;
        window->show();
        // From here Qt does not end exec() by itself when the last window closes; it takes a call
        // to quit() or exit().
        QApplication::setQuitOnLastWindowClosed(false);
        for (const QString& file : files)
            application.openFile(file);
        return application.exec();
    });
    // Also reached after a hand-over or a caught error. It has to run here, while the services and
    // the application object still exist.
    destroyWindows();
    return status;
}

int DesktopProgram::runGuarded(const std::function<int()>& body)
{
    QString problem;
    try {
        return body();
    } catch (const Error& error) {
        problem = error.message;
    } catch (const std::exception& exception) {
        problem = QString::fromLocal8Bit(exception.what());
    } catch (...) {
        problem = tr("Atlasmith could not start because of an unexpected error.");
    }
    // A message box needs the application object, so runGuarded() may only be used while one
    // exists.
    QMessageBox::critical(nullptr, tr("Error"), problem);
    return 1;
}

// -1 when no program runs any more, so that this one opens the files itself.
int DesktopProgram::handOverFiles(const QStringList& files)
{
    switch (GApplicationAddons::handOverToRunningInstance(files)) {
    case GInstanceClient::Result::Delivered:
        return 0;
    case GInstanceClient::Result::Refused:
        QMessageBox::warning(nullptr, tr("Atlasmith"),
                             tr("The running Atlasmith refused to open %1.")
                                 .arg(files.join(QStringLiteral(", "))));
        return 1;
    case GInstanceClient::Result::NoRunningInstance:
        break;
    }
    return -1;
}

void DesktopProgram::loadExporters()
{
    QStringList problems;
    DataExporterRegistry::loadExporterDirectories(
        [&problems](DataExporterRegistry::ScanSeverity, const QString& message) {
            // Collected rather than shown one by one, so that several broken descriptions give a
            // single box. The severity is not looked at.
            problems.append(message);
        });
    // A broken exporter description costs only its own format: start-up goes on.
    if (!problems.isEmpty()) {
        QMessageBox::critical(nullptr, tr("Failed to scan exporters"),
                              tr("Some data formats could not be loaded:\n\n%1")
                                  .arg(problems.join(QLatin1Char('\n'))));
    }
}

void DesktopProgram::destroyWindows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        if (qobject_cast<GMainWindow*>(widget))
            delete widget;
    }
    // Closed windows are waiting for their deferred deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A deleted main window leaves its controller behind until the worker thread ends, so the wait
    // comes after the deletions.
    MainWindow::waitForClosedProjects();
}

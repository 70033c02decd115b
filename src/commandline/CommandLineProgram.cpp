#include "CommandLineProgram.h"

#include "packer/algorithms/AlgorithmRegistry.h"
#include "CommandLineSequencer.h"
#include "ConsoleStream.h"
#include "exporters/DataExporterRegistry.h"
#include "packer/results/PackedResult.h"
#include "packer/PackerConsole.h"
#include "packer/tree/SpriteTreeNode.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QLoggingCategory>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <memory>

void CommandLineProgram::initialize()
{
    registerSettingsClasses();
    qRegisterMetaType<PackedResult>("PackedResult");
    qRegisterMetaType<SpriteTreeNode::ErrorClass>("SpriteTreeNode::ErrorClass");
    DataExporterRegistry::installAsDataFormatCatalog();
    AlgorithmRegistry::installAsAlgorithmCatalog();
    PackerConsole::install([](int level, const QString& text) { ConsoleStream::instance()->print(level, text); });
}

int CommandLineProgram::run(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // Flash import renders into images, which needs a GUI application object; it runs
    // on the offscreen platform, so no display is needed.
    std::unique_ptr<QCoreApplication> application;
    if (arguments.contains(QStringLiteral("--enable-swf-import"))) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Atlasmith"));
    QCoreApplication::setOrganizationName(QStringLiteral("Atlasmith"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ATLASMITH_VERSION));
    // Qt loads every image plug-in to say what it reads, which the folder scan asks
    // first; that takes about ten milliseconds, here spent beside the start-up.
    if (!arguments.contains(QStringLiteral("--version")))
        QtConcurrent::run([] { QImageReader::supportedImageFormats(); });
    initialize();

    if (arguments.contains(QStringLiteral("--quiet")))
        ConsoleStream::instance()->setVerbosity(-1);
    else if (arguments.contains(QStringLiteral("--verbose")))
        ConsoleStream::instance()->setVerbosity(2);
    // The engine's diagnostics (the PNG optimiser's trial log among them) are for
    // --verbose runs only.
    if (!arguments.contains(QStringLiteral("--verbose")))
        QLoggingCategory::setFilterRules(QStringLiteral("atlasmith.*.debug=false"));

    // Template formats must be known before the options are parsed ("--format", "--help").
    int scanErrors = 0;
    DataExporterRegistry::loadExporterDirectories([&scanErrors](DataExporterRegistry::ScanSeverity severity, const QString& message) {
        if (severity == DataExporterRegistry::ScanSeverity::Error) {
            ++scanErrors;
            ConsoleStream::instance()->printError(message);
        } else {
            ConsoleStream::instance()->printWarning(message);
        }
    });

    CommandLineSequencer sequencer(arguments);
    QTimer::singleShot(0, &sequencer, &CommandLineSequencer::init);
    application->exec();
    return scanErrors > 0 ? std::max(1, sequencer.exitCode()) : sequencer.exitCode();
}

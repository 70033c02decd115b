/*
 * Publishes one job at a time on a worker thread: init() separates the project files from the
 * options, startJob() queues a job to the engine living on m_packerThread, and the job's done
 * signal leads back through onJobDone() to processNextAms(). Parse failures and job errors both
 * reach onError(), whose count becomes the exit status unless finishBatch() is given one.
 * finishBatch() stops the worker before it asks the event loop to exit, so init() has to be called
 * while that loop is running.
 */
#include "CommandLineSequencer.h"

#include "jobs/Atlasmith.h"
#include "ConsoleStream.h"
#include "packer/flash/FlashServer.h"
#include "jobs/PackerJob.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

// Keeps the engine left to the process exit reachable, so leak checkers do not count it.
Atlasmith* engineLeftToExit = nullptr;

CommandLineSequencer::CommandLineSequencer(const QStringList& arguments, QObject* parent)
    : QObject(parent)
    , m_processArguments(arguments)
{
    m_jobQueue = new Atlasmith();
    m_jobQueue->moveToThread(&m_packerThread);
    connect(&m_packerThread, &QThread::finished, m_jobQueue, &QObject::deleteLater);
    // Queued, so addJob() and shutDown() run on the engine's thread in the order they were
    // emitted; a shutdown cannot overtake a job.
    connect(this, &CommandLineSequencer::newJob, m_jobQueue, &Atlasmith::addJob, Qt::QueuedConnection);
    connect(this, &CommandLineSequencer::shutDown, m_jobQueue, &Atlasmith::shutDown, Qt::QueuedConnection);
    m_packerThread.start();
}

CommandLineSequencer::~CommandLineSequencer()
{
    // Still running here means finishBatch() was not reached. Destroying a running QThread aborts
    // the program, hence the wait.
    if (m_packerThread.isRunning()) {
        emit shutDown();
        m_packerThread.wait();
    }
    delete m_settings;
}

void CommandLineSequencer::init()
{
    FlashServer::instance(); // on this (the main) thread, before any job needs it
    m_arguments = CommandLine(m_processArguments.mid(1));
    m_projectFiles = m_arguments.takeProjectFiles();
    if (!m_projectFiles.isEmpty()) {
        QTimer::singleShot(0, this, &CommandLineSequencer::processNextAms);
        return;
    }
    try {
        m_settings = new Settings();
        CommandLine::parseArguments(m_settings, m_arguments);
        if (m_settings->fileList().isEmpty()) {
            CommandLine::printUsage();
            // Counted before processNextAms() finds no project file and ends the batch, so the
            // status becomes 1.
            onError(QStringLiteral("No files specified for processing."));
            processNextAms();
            return;
        }
        startJob(m_settings);
    } catch (const Error& error) {
        onError(error.message);
        processNextAms();
    } catch (const CommandLineFinished& finished) {
        finishBatch(finished.exitCode);
    }
}

void CommandLineSequencer::processNextAms()
{
    if (m_projectFiles.isEmpty()) {
        finishBatch();
        return;
    }
    delete m_settings;
    // Cleared because loadFromFile() may throw, and the destructor would then delete the old
    // settings a second time.
    m_settings = nullptr;
    const QString projectFile = m_projectFiles.takeFirst();
    QTextStream out(stdout);
    out << "Processing " << projectFile << "...\n";
    out.flush();
    try {
        m_settings = Settings::loadFromFile(projectFile);
        // Parsed over the loaded project, so the command line's options override what the file
        // says.
        CommandLine::parseArguments(m_settings, m_arguments);
        if (m_settings->textureFileName().isEmpty() || m_settings->dataFileName().isEmpty())
            throw Error(38, QStringLiteral("Filenames for texture and data file must be set inside ams file for batch processing."));
        startJob(m_settings);
    } catch (const Error& error) {
        onError(error.message);
        // Goes through the event loop instead of calling itself, so a long row of failing files
        // does not nest calls.
        QTimer::singleShot(0, this, &CommandLineSequencer::processNextAms);
    } catch (const CommandLineFinished& finished) {
        // Ends the whole batch: project files still in the list are not processed.
        finishBatch(finished.exitCode);
    }
}

void CommandLineSequencer::finishBatch(int exitCode)
{
    m_exitCode = exitCode;
    // The process ends with the batch: the engine's caches (every decoded sprite, every
    // layout the search ran) are left to the operating system, which frees them at once,
    // where destroying them object by object takes longer than the rest of the exit.
    // Every output file is committed by now.
    engineLeftToExit = m_jobQueue;
    // Has to precede shutDown(), since the thread's end would otherwise trigger the deletion.
    disconnect(&m_packerThread, &QThread::finished, m_jobQueue, &QObject::deleteLater);
    emit shutDown();
    m_packerThread.wait();
    QCoreApplication::exit(this->exitCode());
}

void CommandLineSequencer::startJob(Settings* settings)
{
    // The job gets its own copy, because processNextAms() deletes m_settings before the next file.
    auto* job = new PackerJob(m_jobQueue, PackerJob::Publish, static_cast<Settings*>(settings->clone()));
    connect(job, &PackerJob::error, this, &CommandLineSequencer::onError);
    connect(job, &PackerJob::warning, this, &CommandLineSequencer::onWarning);
    connect(job, &PackerJob::activity, this, &CommandLineSequencer::onActivity);
    connect(job, &PackerJob::done, this, &CommandLineSequencer::onJobDone);
    connect(job, &PackerJob::sheetUpdated, this, &CommandLineSequencer::onSheetUpdated);
    emit newJob(job);
}

void CommandLineSequencer::onActivity(int verbosity, const QString& activity)
{
    ConsoleStream::instance()->print(verbosity, activity);
}

void CommandLineSequencer::onWarning(const QString& err)
{
    ++m_warningCount;
    ConsoleStream::instance()->printWarning(err);
}

void CommandLineSequencer::onError(const QString& err)
{
    ++m_errorCount;
    ConsoleStream::instance()->printError(err);
}

void CommandLineSequencer::onSheetUpdated(const PackedResult&)
{
}

void CommandLineSequencer::onJobDone(PackerJob* job)
{
    // Queued, so the deletion runs from the job's own event loop and not inside this slot.
    QMetaObject::invokeMethod(job, &PackerJob::deleteJob, Qt::QueuedConnection);
    processNextAms();
}

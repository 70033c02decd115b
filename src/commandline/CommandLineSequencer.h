#pragma once

#include "CommandLine.h"
#include "packer/results/PackedResult.h"

#include <QObject>
#include <QStringList>
#include <QThread>

class Atlasmith;
class PackerJob;
class Settings;

// Publishes the project files of the command line one after another (or one job made
// from the options alone) on the worker thread's job queue, printing what the jobs
// report and counting errors and warnings.
class CommandLineSequencer : public QObject
{
    Q_OBJECT

public:
    explicit CommandLineSequencer(const QStringList& arguments, QObject* parent = nullptr);
    ~CommandLineSequencer() override;

    int errorCount() const { return m_errorCount; }
    int warningCount() const { return m_warningCount; }
    // The exit status of the run: 0 when no error was counted.
    int exitCode() const { return m_exitCode >= 0 ? m_exitCode : (m_errorCount > 0 ? 1 : 0); }

signals:
    void shutDown();
    void newJob(PackerJob* job);

public slots:
    void processNextAms();
    void init();
    void onActivity(int verbosity, const QString& activity);
    void onWarning(const QString& err);
    void onError(const QString& err);
    void onSheetUpdated(const PackedResult& result);
    void onJobDone(PackerJob* job);

private:
    void startJob(Settings* settings);
    void finishBatch(int exitCode = -1);

    QStringList m_processArguments;
    QStringList m_projectFiles;
    CommandLine m_arguments;
    Atlasmith* m_jobQueue = nullptr;
    QThread m_packerThread;
    Settings* m_settings = nullptr;
    int m_errorCount = 0;
    int m_warningCount = 0;
    int m_exitCode = -1;
};

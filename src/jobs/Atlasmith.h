#pragma once

#include "imagelib/ThreadHandOver.h"

#include <QList>
#include <QObject>

class PackerCore;
class PackerJob;

// The job queue on the worker thread: runs one job at a time, first in first out,
// against the one packing engine it owns, so that the engine's sprites and layout cache
// persist from job to job. Reached from other threads through queued calls only.
class Atlasmith : public QObject
{
    Q_OBJECT

public:
    Atlasmith();
    ~Atlasmith() override;

    PackerCore* engine() const { return m_engine; }

signals:
    void idle();
    void terminated();

public slots:
    void addJob(PackerJob* job);
    void shutDown();
    void onJobFinished(PackerJob* job);
    void nextJob();

private:
    PackerCore* m_engine;
    PackerJob* m_currentJob = nullptr;
    QList<PackerJob*> m_pendingJobs;
    // Built on one thread, then moved to the worker and reached through queued calls.
    ThreadHandOver m_handOver;
};

/*
 * Feeds queued jobs to the shared engine one by one. addJob() and onJobFinished() both end in
 * nextJob(), which starts a job only when none is current and emits idle() when the list is empty.
 */
#include "Atlasmith.h"

#include "packer/PackerCore.h"
#include "PackerJob.h"

#include <QLoggingCategory>
#include <QThread>

namespace {
Q_LOGGING_CATEGORY(jobQueueLog, "atlasmith.jobqueue", QtWarningMsg)
}

Atlasmith::Atlasmith()
    : m_engine(new PackerCore(this))
{
    m_handOver.give();
}

Atlasmith::~Atlasmith()
{
    qCDebug(jobQueueLog) << "Atlasmith::~Atlasmith" << this;
    delete m_engine;
}

void Atlasmith::addJob(PackerJob* job)
{
    m_handOver.take();
    m_pendingJobs.append(job);
    nextJob();
}

void Atlasmith::shutDown()
{
    m_handOver.take();
    emit terminated();
    if (QThread* thread = this->thread())
        thread->exit(0);
}

void Atlasmith::onJobFinished(PackerJob* job)
{
    // Only the current job's end frees the slot; for another job, nextJob() finds the queue still
    // busy and returns.
    if (job == m_currentJob)
        m_currentJob = nullptr;
    nextJob();
}

void Atlasmith::nextJob()
{
    if (m_currentJob) {
        qCDebug(jobQueueLog) << "Atlasmith::nextJob - still processing" << this;
        return;
    }
    if (m_pendingJobs.isEmpty()) {
        emit idle();
        return;
    }
    m_currentJob = m_pendingJobs.takeFirst();
    connect(m_currentJob, &PackerJob::done, this, &Atlasmith::onJobFinished);
    m_currentJob->start(m_engine);
}

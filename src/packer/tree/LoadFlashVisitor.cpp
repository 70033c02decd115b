/*
 * Hands changed Flash movies to the FlashServer and receives their frames, errors and completion
 * through reserve(), setImage(), setError() and done(). A set of pending nodes tells when the last
 * movie is finished; the visitor then reports it and deletes itself. While a job is given, a timer
 * polls it for an abort.
 */
#include "LoadFlashVisitor.h"

#include "packer/Abortable.h"
#include "packer/flash/FlashServer.h"
#include "SpriteFlashNode.h"
#include "SpriteImageNode.h"

#include <QTimer>

namespace {

constexpr int abortCheckIntervalMsecs = 50;

} // namespace

LoadFlashVisitor::LoadFlashVisitor(const Abortable* job, QObject* parent)
    : QObject(parent)
    , m_job(job)
{
    // Queued signals can carry these types only once they are registered.
    qRegisterMetaType<SpriteFlashNode*>("SpriteFlashNode*");
    qRegisterMetaType<SpriteTreeNode::ErrorClass>("SpriteTreeNode::ErrorClass");
    FlashServer* server = FlashServer::instance();
    connect(this, &LoadFlashVisitor::newFlashLoader, server, &FlashServer::newFlashLoader);
    connect(this, &LoadFlashVisitor::abortFlashLoaders, server, &FlashServer::abortLoaders);
}

void LoadFlashVisitor::visit(SpriteFlashNode* node)
{
    FileData data = node->fileData();
    if (!data.update())
        return;
    // Inserted before the signal, so that done() finds the node even if it is called during the
    // emit.
    m_pending.insert(node);
    emit newFlashLoader(node->absoluteFileName(), node, this);
    if (m_job && !m_abortCheck) {
        // The job's abort flag is only polled: the job cannot reach this object.
        m_abortCheck = new QTimer(this);
        connect(m_abortCheck, &QTimer::timeout, this, &LoadFlashVisitor::checkAborted);
        m_abortCheck->start(abortCheckIntervalMsecs);
    }
}

void LoadFlashVisitor::checkAborted()
{
    // The timer exists only when there is a job, so m_job is not null here. The flag limits the
    // abort request to one.
    if (m_abortRequested || !m_job->isAborted())
        return;
    m_abortRequested = true;
    m_abortCheck->stop();
    emit abortFlashLoaders(this);
}

void LoadFlashVisitor::reserve(SpriteFlashNode* node, int count)
{
    node->resizeFrames(count);
    // The movie loaded: an earlier failure of it no longer holds.
    node->clearError(SpriteTreeNode::Failure);
}

void LoadFlashVisitor::setImage(SpriteFlashNode* node, int index, const QImage& image)
{
    if (index < 0 || index >= node->childCount())
        return;
    auto* frame = dynamic_cast<SpriteImageNode*>(node->children().at(index));
    if (!frame)
        return;
    frame->setImage(image);
    frame->clearError(SpriteTreeNode::Failure);
}

void LoadFlashVisitor::setError(SpriteFlashNode* node, int index, SpriteTreeNode::ErrorClass errorClass,
                                const QString& message)
{
    Q_UNUSED(index)
    node->setError(errorClass, message);
    node->resizeFrames(-1);
    if (m_abortRequested) {
        // Not loaded because of the abort: the next job loads the movie again.
        FileData data = node->fileData();
        // The copy shares the node's file record, so forgetting here makes the next update() of
        // that record report a change.
        data.forget();
    }
}

void LoadFlashVisitor::done(SpriteFlashNode* node)
{
    m_pending.remove(node);
    if (!m_pending.isEmpty())
        return;
    if (m_abortCheck)
        m_abortCheck->stop();
    // Emitted before the deferred deletion, so receivers still find a live sender.
    emit allFlashLoaded();
    deleteLater();
}

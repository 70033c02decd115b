/*
 * Keeps movie loaders in a first-in, first-out queue and runs one at a time. A request creates a
 * loader, wires its signals to the receiver and appends it; the done() signal of the running
 * loader leads back to loadNext(), which takes the next one. A mutex guards creating and deleting
 * the single instance, but not the queue, which belongs to the server's thread.
 */
#include "FlashServer.h"

#include "FlashLoader.h"
#include "packer/tree/SpriteFlashNode.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QTimer>

FlashServer::FlashServer()
{
    // Queued connections copy their arguments by registered type name, so both types must be known
    // before a loader's signals cross threads.
    qRegisterMetaType<SpriteFlashNode*>("SpriteFlashNode*");
    qRegisterMetaType<SpriteTreeNode::ErrorClass>("SpriteTreeNode::ErrorClass");
}

namespace {

QMutex serverMutex;
FlashServer* server = nullptr;

} // namespace

FlashServer* FlashServer::instance()
{
    QMutexLocker lock(&serverMutex);
    if (!server) {
        server = new FlashServer();
        QCoreApplication* application = QCoreApplication::instance();
        // An object can only be pushed away from its current thread, which here is the calling one
        // that has just created it.
        if (application && server->thread() != application->thread())
            server->moveToThread(application->thread());
    }
    return server;
}

void FlashServer::destroyInstance()
{
    QMutexLocker lock(&serverMutex);
    delete server;
    server = nullptr;
}

void FlashServer::newFlashLoader(const QString& fileName, SpriteFlashNode* node, QObject* receiver)
{
    auto* loader = new FlashLoader(node, fileName, receiver, m_timeLimitMsecs, this);
    // The receiver is any object with the slots of a tree's Flash visitor.
    connect(loader, SIGNAL(reserve(SpriteFlashNode*,int)), receiver, SLOT(reserve(SpriteFlashNode*,int)));
    connect(loader, SIGNAL(setImage(SpriteFlashNode*,int,QImage)), receiver, SLOT(setImage(SpriteFlashNode*,int,QImage)));
    connect(loader, SIGNAL(setError(SpriteFlashNode*,int,SpriteTreeNode::ErrorClass,QString)), receiver,
            SLOT(setError(SpriteFlashNode*,int,SpriteTreeNode::ErrorClass,QString)));
    connect(loader, SIGNAL(done(SpriteFlashNode*)), receiver, SLOT(done(SpriteFlashNode*)));
    connect(loader, SIGNAL(activity(int,QString)), receiver, SIGNAL(activity(int,QString)));
    // Connected after the receiver's done slot: direct connections run in the order they were
    // made, so such a receiver hears of the finished movie before the next one starts.
    connect(loader, &FlashLoader::done, this, &FlashServer::loadNext);
    m_queue.append(loader);
    // m_current stays set until loadNext() finds the queue empty, so a null value means that
    // nothing runs.
    if (!m_current)
        loadNext();
}

void FlashServer::loadNext()
{
    // A loader that fails to start reports done at once, which calls this again: the
    // loop below takes over instead of nesting one call per failing movie.
    if (m_startingLoaders) {
        m_startRequested = true;
        return;
    }
    m_startingLoaders = true;
    do {
        m_startRequested = false;
        if (m_queue.isEmpty()) {
            m_current = nullptr;
            break;
        }
        // With three failing movies ahead of a good one, each failing start() sets
        // m_startRequested through its done() signal, and the loop runs four times at the same
        // call depth.
        m_current = m_queue.takeFirst();
        if (m_current->start())
            QTimer::singleShot(0, m_current, &FlashLoader::waitLoaded);
    } while (m_startRequested);
    m_startingLoaders = false;
}

void FlashServer::abortLoaders(QObject* receiver)
{
    // Iterates over a copy, because the loop removes entries from m_queue.
    const QList<FlashLoader*> queued = m_queue;
    for (FlashLoader* loader : queued) {
        if (loader->receiver() != receiver)
            continue;
        m_queue.removeOne(loader);
        // Its done() must not start another loader while the current one runs.
        disconnect(loader, &FlashLoader::done, this, &FlashServer::loadNext);
        loader->abort();
    }
    // The running loader keeps its connection to loadNext(), so its done() moves the queue on.
    if (m_current && m_current->receiver() == receiver)
        m_current->abort();
}

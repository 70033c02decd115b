/*
 * Takes one movie through a chain of zero-delay timers: start() loads it, waitLoaded() announces
 * the frame count, and next() delivers a frame and schedules itself again until none is left. Each
 * step first asks stopIfAbortedOrLate(). Success and failure both end in finish(), whose flag
 * turns any later step into a no-op.
 */
#include "FlashLoader.h"

#include "FlashToQImage.h"
#include "packer/tree/SpriteFlashNode.h"
#include "settings/core/Error.h"

#include <QFileInfo>
#include <QTimer>

FlashLoader::FlashLoader(SpriteFlashNode* node, const QString& fileName, QObject* receiver, int timeLimitMsecs,
                         QObject* parent)
    : QObject(parent)
    , m_converter(new FlashToQImage(this))
    , m_node(node)
    , m_fileName(fileName)
    , m_receiver(receiver)
    , m_timeLimitMsecs(timeLimitMsecs)
{
}

FlashLoader::~FlashLoader() = default;

bool FlashLoader::start()
{
    m_started = true;
    // The clock starts here and not in the constructor, so time spent waiting in a queue does not
    // count.
    m_deadline = QDeadlineTimer(m_timeLimitMsecs);
    m_converter->setDeadline(m_deadline);
    if (stopIfAbortedOrLate())
        return false;
    try {
        m_converter->load(m_fileName);
    } catch (const Error& error) {
        fail(error.message);
        return false;
    }
    emit activity(2, QStringLiteral("Loading %1...").arg(QFileInfo(m_fileName).fileName()));
    return true;
}

void FlashLoader::abort()
{
    m_aborted = true;
    // Before start() no step is scheduled that could notice the flag, so the failure is reported
    // right here.
    if (!m_started)
        stopIfAbortedOrLate();
}

void FlashLoader::waitLoaded()
{
    if (stopIfAbortedOrLate())
        return;
    if (m_converter->isLoaded()) {
        emit reserve(m_node, m_converter->frameCount());
        QTimer::singleShot(0, this, &FlashLoader::next);
    } else {
        QTimer::singleShot(0, this, &FlashLoader::waitLoaded);
    }
}

void FlashLoader::next()
{
    if (stopIfAbortedOrLate())
        return;
    // The index starts at -1, so the first turn renders frame 0; a movie of three frames finishes
    // on the fourth turn.
    ++m_index;
    if (m_index >= m_converter->frameCount()) {
        finish();
        return;
    }
    const QImage image = m_converter->frame(m_index);
    if (stopIfAbortedOrLate())
        return; // a frame cut short by the deadline is not delivered
    emit setImage(m_node, m_index, image);
    QTimer::singleShot(0, this, &FlashLoader::next);
}

bool FlashLoader::stopIfAbortedOrLate()
{
    if (m_finished)
        return true;
    // Tested before the deadline, which is not set until start(), so a loader aborted while
    // waiting reports the abort.
    if (m_aborted) {
        fail(QStringLiteral("Loading %1 was aborted").arg(m_fileName));
        return true;
    }
    if (m_deadline.hasExpired() || m_converter->timedOut()) {
        fail(QStringLiteral("Loading %1 took longer than %2 seconds").arg(m_fileName).arg(m_timeLimitMsecs / 1000.0));
        return true;
    }
    return false;
}

void FlashLoader::fail(const QString& message)
{
    emit setError(m_node, -1, SpriteTreeNode::Failure, message);
    finish();
}

void FlashLoader::finish()
{
    // Set before done() goes out, because directly connected slots run inside the emit and may
    // call back. Deletion is deferred since callers further up the stack still use this object.
    m_finished = true;
    emit done(m_node);
    deleteLater();
}

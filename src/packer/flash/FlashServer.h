#pragma once

#include <QList>
#include <QObject>
#include <QString>

class FlashLoader;
class SpriteFlashNode;

// The process-wide queue of movie loaders. It lives on the main thread and runs one
// loader at a time, in the order the requests arrived; sprite trees on worker threads
// reach it through queued signals only.
class FlashServer : public QObject
{
    Q_OBJECT

public:
    // How long loading one movie may take, unless changed.
    static constexpr int defaultTimeLimitMsecs = 5 * 60 * 1000;

    // The server, created on the first call. Call it first on the main thread; a server
    // created elsewhere moves itself there.
    static FlashServer* instance();
    // Deletes the server at the program's end; a later instance() makes a new one.
    static void destroyInstance();

    // Applies to loaders created afterwards.
    void setTimeLimit(int msecs) { m_timeLimitMsecs = msecs; }
    int timeLimit() const { return m_timeLimitMsecs; }

public slots:
    // Queues a loader whose results go to the receiver's slots reserve, setImage,
    // setError and done, and its activity signal; starts it when nothing runs.
    void newFlashLoader(const QString& fileName, SpriteFlashNode* node, QObject* receiver);
    void loadNext();
    // Stops every loader that works for the receiver: queued ones at once, the running
    // one at its next step. Each reports its movie as failed and done.
    void abortLoaders(QObject* receiver);

private:
    FlashServer();

    QList<FlashLoader*> m_queue;
    FlashLoader* m_current = nullptr;
    int m_timeLimitMsecs = defaultTimeLimitMsecs;
    bool m_startingLoaders = false;
    bool m_startRequested = false;
};

#pragma once

#include "packer/tree/SpriteTreeNode.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QObject>
#include <QString>

class FlashToQImage;
class SpriteFlashNode;

// Renders the frames of one movie for a movie node of a sprite tree, one step per turn of
// the event loop of its thread: load, wait until loaded, then one frame per step. Reports
// through its signals only; the node is passed on, never touched. Emits done() exactly
// once and deletes itself afterwards.
class FlashLoader : public QObject
{
    Q_OBJECT

public:
    FlashLoader(SpriteFlashNode* node, const QString& fileName, QObject* receiver, int timeLimitMsecs,
                QObject* parent = nullptr);
    ~FlashLoader() override;

    // Loads the movie. False when that failed; setError() and done() were emitted then.
    bool start();
    // Stops the loader: before start() at once, afterwards at its next step. The movie
    // fails with an abort message.
    void abort();

    SpriteFlashNode* node() const { return m_node; }
    // The object the results go to.
    QObject* receiver() const { return m_receiver; }

signals:
    void reserve(SpriteFlashNode* node, int count);
    void setImage(SpriteFlashNode* node, int index, const QImage& image);
    void setError(SpriteFlashNode* node, int index, SpriteTreeNode::ErrorClass errorClass, const QString& message);
    void done(SpriteFlashNode* node);
    void activity(int level, const QString& message);

public slots:
    void waitLoaded();
    void next();

private:
    // Fails the movie when it was aborted or ran out of time; true when it did.
    bool stopIfAbortedOrLate();
    void fail(const QString& message);
    void finish();

    int m_index = -1;
    FlashToQImage* m_converter;
    SpriteFlashNode* m_node;
    QString m_fileName;
    QObject* m_receiver;
    int m_timeLimitMsecs;
    QDeadlineTimer m_deadline;
    bool m_started = false;
    bool m_aborted = false;
    bool m_finished = false;
};

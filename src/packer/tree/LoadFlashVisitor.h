#pragma once

#include "SpriteTreeNode.h"
#include "SpriteTreeVisitor.h"

#include <QImage>
#include <QObject>
#include <QSet>

class Abortable;
class QTimer;
class SpriteFlashNode;

// Loads the frames of every Flash movie whose file changed. Lives on the engine's thread
// and asks the process-wide FlashServer for one loader per movie; the results come back
// as queued calls of its slots. Reports allFlashLoaded() when the last pending movie is
// done and then deletes itself. When the job it loads for is aborted, it asks the server
// to stop its loaders.
class LoadFlashVisitor : public QObject, public SpriteTreeVisitor
{
    Q_OBJECT

public:
    explicit LoadFlashVisitor(const Abortable* job = nullptr, QObject* parent = nullptr);

    using SpriteTreeVisitor::visit;
    void visit(SpriteFlashNode* node) override;

    bool hasPending() const { return !m_pending.isEmpty(); }

signals:
    void newFlashLoader(const QString& fileName, SpriteFlashNode* node, QObject* receiver);
    void abortFlashLoaders(QObject* receiver);
    void allFlashLoaded();
    void activity(int level, const QString& message);

public slots:
    void reserve(SpriteFlashNode* node, int count);
    void setImage(SpriteFlashNode* node, int index, const QImage& image);
    void setError(SpriteFlashNode* node, int index, SpriteTreeNode::ErrorClass errorClass, const QString& message);
    void done(SpriteFlashNode* node);

private:
    void checkAborted();

    QSet<SpriteFlashNode*> m_pending;
    const Abortable* m_job;
    QTimer* m_abortCheck = nullptr;
    bool m_abortRequested = false;
};

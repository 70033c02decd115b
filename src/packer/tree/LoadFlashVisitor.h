#pragma once

#include "SpriteTreeVisitor.h"

#include <QObject>
#include <QSet>

class SpriteFlashNode;

// Loads the frames of every Flash movie whose file changed. Lives on the engine's
// thread; reports allFlashLoaded() when the last pending movie is done.
class LoadFlashVisitor : public QObject, public SpriteTreeVisitor
{
    Q_OBJECT

public:
    explicit LoadFlashVisitor(QObject* parent = nullptr);

    using SpriteTreeVisitor::visit;
    void visit(SpriteFlashNode* node) override;

    bool hasPending() const { return !m_pending.isEmpty(); }

signals:
    void allFlashLoaded();
    void activity(int level, const QString& message);

private:
    QSet<SpriteFlashNode*> m_pending;
};

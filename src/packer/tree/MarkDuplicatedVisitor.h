#pragma once

#include "SpriteTreeVisitor.h"

#include <QHash>
#include <QString>

// Warns on every image leaf whose name another leaf has too, and clears the warning
// of leaves whose name became unique.
class MarkDuplicatedVisitor : public SpriteTreeVisitor
{
public:
    using SpriteTreeVisitor::visit;
    void visit(SpriteImageNode* node) override;

private:
    QHash<QString, SpriteImageNode*> m_byName;
};

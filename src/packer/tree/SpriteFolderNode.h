#pragma once

#include "SpriteBranchNode.h"

// A scanned directory (a smart folder, or a folder found inside one).
class SpriteFolderNode : public SpriteBranchNode
{
public:
    SpriteFolderNode(const QString& name, const QString& displayName, const FileData& fileData,
                     const QString& folderPath, bool nested);

    void accept(SpriteTreeVisitor* visitor) override;
    QString absoluteFileName() const override { return m_folderPath; }
    QImage icon() const override;

    bool isNested() const { return m_nested; }

private:
    QString m_folderPath;
    bool m_nested;
};

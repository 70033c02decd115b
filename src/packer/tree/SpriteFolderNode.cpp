/*
 * Lets a folder take part in tree walks and picks its icon from the nested flag, which is fixed at
 * construction.
 */
#include "SpriteFolderNode.h"

#include "SpriteTreeVisitor.h"

SpriteFolderNode::SpriteFolderNode(const QString& name, const QString& displayName, const FileData& fileData,
                                   const QString& folderPath, bool nested)
    : SpriteBranchNode(name, displayName, fileData)
    , m_folderPath(folderPath)
    , m_nested(nested)
{
}

void SpriteFolderNode::accept(SpriteTreeVisitor* visitor)
{
    visitor->visit(this);
}

QImage SpriteFolderNode::icon() const
{
    // Function statics, so each picture is loaded once, on the first call.
    static const QImage smartFolder(QStringLiteral(":resources/SmartFolder.png"));
    static const QImage folder(QStringLiteral(":resources/Folder.png"));
    return m_nested ? smartFolder : folder;
}

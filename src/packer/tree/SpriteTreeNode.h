#pragma once

#include "packer/results/FileData.h"

#include <QImage>
#include <QString>

class SpriteTreeVisitor;

// A node of the sprite source tree: an image file, a folder, a Flash movie or a frame.
class SpriteTreeNode
{
public:
    enum ErrorClass
    {
        None = 0,
        Warning = 1,
        Failure = 2
    };

    SpriteTreeNode(const QString& name, const QString& displayName, const FileData& fileData);
    virtual ~SpriteTreeNode();

    virtual void accept(SpriteTreeVisitor* visitor);
    virtual void setSeen(bool seen);
    virtual QString absoluteFileName() const;
    virtual QImage icon() const;

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& displayName() const { return m_displayName; }
    FileData fileData() const { return m_fileData; }
    const QString& errorMessage() const { return m_errorMessage; }
    ErrorClass errorClass() const { return m_errorClass; }
    bool isSeen() const { return m_seen; }
    bool isInFileList() const { return m_inFileList; }
    void setInFileList(bool inFileList) { m_inFileList = inFileList; }
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    // Keeps the first message of the highest class seen so far.
    void setError(ErrorClass errorClass, const QString& message);
    // Clears the message when it is of this class.
    void clearError(ErrorClass errorClass);

private:
    bool m_inFileList = false;
    QString m_name;
    FileData m_fileData;
    QString m_errorMessage;
    ErrorClass m_errorClass = None;
    QString m_displayName;
    bool m_seen = true;
    bool m_changed = true;

    Q_DISABLE_COPY(SpriteTreeNode)
};

Q_DECLARE_METATYPE(SpriteTreeNode::ErrorClass)

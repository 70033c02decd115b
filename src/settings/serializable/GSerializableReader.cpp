/*
 * Parses the document in the constructor and makes the reader itself a cursor on <data>, so the
 * functions it inherits start from there.
 */
#include "GSerializableReader.h"

#include <QDomDocument>
#include <QIODevice>

GSerializableReader::GSerializableReader(const QDir& baseDirectory, QIODevice* device)
    : m_baseDirectory(baseDirectory)
{
    parse(device->readAll());
}

GSerializableReader::GSerializableReader(const QDir& baseDirectory, const QByteArray& data)
    : m_baseDirectory(baseDirectory)
{
    parse(data);
}

void GSerializableReader::parse(const QByteArray& data)
{
    QDomDocument document;
    QString message;
    if (!document.setContent(data, &message))
        throw Error(39, message);
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("data"))
        throw Error(39, QStringLiteral("No <data> element found at the top-level of the file (%1)!").arg(root.tagName()));
    // Assigns the node part alone and leaves the base directory as it is. Passing this lets the
    // cursors made from here find that directory.
    static_cast<GSerializableNode&>(*this) = GSerializableNode(root, this);
}

GSerializable* GSerializableReader::readRoot() const
{
    // An empty <data> gives a null cursor, for which readStruct() throws Error 39.
    return firstChild().readStruct<GSerializable>();
}

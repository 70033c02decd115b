/*
 * Spreads the modified flag through the QObject tree, and renders a settings object as XML text by
 * way of a memory buffer.
 */
#include "GSerializable.h"

#include "GSerializableWriter.h"

#include <QBuffer>
#include <QDir>

GSerializable::GSerializable(QObject* parent)
    : QObject(parent)
{
}

void GSerializable::setModified(bool modified)
{
    m_modified = modified;
    if (modified) {
        // Going up before emitting makes the outermost ancestor signal first, when the flags below
        // it are already set. A parent of another type ends the climb.
        if (auto* ancestor = qobject_cast<GSerializable*>(parent()))
            ancestor->setModified(true);
        emit propertyChanged();
        return;
    }
    const QObjectList children = this->children();
    for (QObject* child : children) {
        if (auto* settingsChild = qobject_cast<GSerializable*>(child))
            settingsChild->setModified(false);
    }
}

QString GSerializable::toXml(const GSerializable* object)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        GSerializableWriter writer(QDir::current(), &buffer);
        writer.beginDocument();
        writer << object;
        writer.endDocument();
    }
    return QString::fromLatin1(buffer.data());
}

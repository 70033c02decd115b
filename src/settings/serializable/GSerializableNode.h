/*
 * Turns a parsed project document back into settings objects. readStruct() has the factory make an
 * object from the type name, then hands the object's load() a cursor on the struct's first child,
 * from where load() reads its members. Cursors are cheap values that point to the reader without
 * owning it, so the reader must outlive them. When reading throws, the struct functions delete
 * what they have created before passing the exception on.
 */
#pragma once

#include "settings/model/GEnumInfo.h"
#include "GFileName.h"
#include "GSerializable.h"
#include "GSerializableFactory.h"
#include "settings/core/Error.h"

#include <QDomElement>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QStringList>

// Declared here rather than included, because the reader derives from the node and its header
// includes this one.
class GSerializableReader;

// A cursor on one element of a parsed project XML document. Value readers check the
// element's name and throw Error 39 (55 for unknown enum keys) on malformed input.
class GSerializableNode
{
public:
    // Makes a null cursor: its name is empty, so the name checks throw for it.
    GSerializableNode() = default;
    GSerializableNode(const QDomElement& element, const GSerializableReader* reader);

    bool isNull() const { return m_element.isNull(); }
    QString name() const { return m_element.tagName(); }
    QString text() const { return m_element.text(); }
    int line() const { return m_element.isNull() ? -1 : m_element.lineNumber(); }

    GSerializableNode firstChild() const;
    GSerializableNode nextSibling() const;

    void expectName(const QString& name) const;
    // Throws "<key> missign in <context>" unless this is a key element.
    void expectKey(const QString& context) const;

    // In these overloads a read that throws leaves value as it was.
    void read(QString& value) const;
    void read(double& value) const;
    void read(int& value) const;
    void read(uint& value) const;
    void read(bool& value) const;
    void read(GFileName& value) const;
    void read(QSize& value) const;
    void read(GFileNameList& value) const;
    void read(QStringList& value) const;

    QString resolveFileName(const QString& text) const;
    QString readEnumKey(const QString& expectedType) const;

    template<typename T>
    void readEnum(T& value) const
    {
        // Checks the element and its type attribute first, then looks up the key; value is
        // assigned after both succeed.
        value = GEnumInfo<T>::valueFromKey(readEnumKey(QString::fromLatin1(GEnumTable<T>::typeName())));
    }

    // Creates the object named by this struct element's type and loads it. The caller
    // owns the result.
    template<typename T>
    T* readStruct() const
    {
        if (name() != QLatin1String("struct"))
            throw Error(39, QStringLiteral("Trying to parse a node of type %1 as struct").arg(name()));
        const QString type = m_element.attribute(QStringLiteral("type"));
        QObject* created = GSerializableFactory::instance().create(type);
        T* object = qobject_cast<T*>(created);
        // Null for a name the factory does not know and also for an object that is not a T. In the
        // second case the object exists and must be deleted; in the first the delete does nothing.
        if (!object) {
            delete created;
            throw Error(39, QStringLiteral("Can't create instance of %1").arg(type));
        }
        // Nobody else owns the object until it is returned, so a failing load() must delete it
        // here.
        try {
            GSerializableNode body = firstChild();
            object->load(body);
        } catch (...) {
            delete object;
            throw;
        }
        return object;
    }

    template<typename T>
    QList<T*> readStructArray() const
    {
        expectArray();
        QList<T*> objects;
        try {
            for (GSerializableNode item = firstChild(); !item.isNull(); item = item.nextSibling())
                objects.append(item.readStruct<T>());
        } catch (...) {
            // Frees the objects finished before the failing one, which readStruct() has already
            // deleted itself.
            qDeleteAll(objects);
            throw;
        }
        return objects;
    }

private:
    void expectArray() const;

    template<typename Item>
    QList<Item> readItems() const
    {
        expectArray();
        QList<Item> items;
        for (GSerializableNode node = firstChild(); !node.isNull(); node = node.nextSibling()) {
            Item item;
            // The type of Item picks the read() overload, and with it the element name that each
            // entry must have.
            node.read(item);
            items.append(item);
        }
        return items;
    }

    QDomElement m_element;
    // Not owned. When null, file names resolve against the current directory.
    const GSerializableReader* m_reader = nullptr;
};

/*
 * Defines the XML writer whose output the node class reads back. The C++ type of a value picks the
 * operator, and with it the element name, so a member's type is part of the file format: an int
 * becomes <int>, which the reader for uint rejects.
 */
#pragma once

#include "settings/model/GEnumInfo.h"
#include "GFileName.h"

#include <QDir>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

class GSerializable;
class QIODevice;

// Writes settings objects as project XML. File names are written relative to the base
// directory.
class GSerializableWriter
{
public:
    GSerializableWriter(const QDir& baseDirectory, QIODevice* device);
    ~GSerializableWriter();

    GSerializableWriter(const GSerializableWriter&) = delete;
    GSerializableWriter& operator=(const GSerializableWriter&) = delete;

    void beginDocument();
    void endDocument();

    void beginStruct(const QString& type);
    void endStruct();
    void beginArray();
    void endArray();
    void writeKey(const QString& name);
    void writeEnum(const QString& type, const QString& key);

    template<typename T>
    void writeEnum(T value)
    {
        // A number outside the enum has no key and is written with empty text.
        writeEnum(QString::fromLatin1(GEnumTable<T>::typeName()), GEnumInfo<T>::keyFromValue(value));
    }

    QString relativeFileName(const QString& path) const;
    // True when the device refused data.
    bool hasError() const { return m_stream.hasError(); }

    GSerializableWriter& operator<<(const QString& text);
    GSerializableWriter& operator<<(const GFileName& fileName);
    GSerializableWriter& operator<<(double value);
    GSerializableWriter& operator<<(int value);
    GSerializableWriter& operator<<(uint value);
    // Pass text as a QString: a plain literal converts to bool more readily and would land in this
    // overload.
    GSerializableWriter& operator<<(bool value);
    GSerializableWriter& operator<<(const QSize& size);
    GSerializableWriter& operator<<(const GSerializable* object);
    GSerializableWriter& operator<<(const GFileNameList& fileNames);
    GSerializableWriter& operator<<(const QStringList& texts);

    // Writes the objects as one array in list order, the layout readStructArray() reads. Entries
    // must not be null.
    template<typename T>
    GSerializableWriter& operator<<(const QList<T*>& objects)
    {
        beginArray();
        for (const T* object : objects)
            *this << static_cast<const GSerializable*>(object);
        endArray();
        return *this;
    }

private:
    // Writes to the caller's device without owning it.
    QXmlStreamWriter m_stream;
    QDir m_baseDirectory;
    // True between beginDocument() and endDocument().
    bool m_documentBegun = false;
};

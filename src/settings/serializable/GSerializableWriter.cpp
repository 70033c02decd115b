/*
 * Streams settings as indented XML in the element names that GSerializableNode expects.
 * beginDocument() opens <data>, the calls that follow add elements in the order they are made, and
 * endDocument() closes it. An object writes itself through save(), which receives this writer, so
 * the nesting in the file follows the nesting of the calls. Nothing here checks the balance: a
 * begin call needs its matching end call before the document ends.
 */
#include "GSerializableWriter.h"

#include "GSerializable.h"

GSerializableWriter::GSerializableWriter(const QDir& baseDirectory, QIODevice* device)
    : m_stream(device)
    , m_baseDirectory(baseDirectory)
{
}

GSerializableWriter::~GSerializableWriter()
{
    // Closes a document the caller left open and does nothing after an explicit endDocument(). The
    // device must therefore still exist at this point.
    endDocument();
}

void GSerializableWriter::beginDocument()
{
    m_stream.setAutoFormatting(true);
    m_stream.setAutoFormattingIndent(4);
    m_stream.writeStartDocument();
    m_stream.writeStartElement(QStringLiteral("data"));
    m_stream.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    m_documentBegun = true;
}

void GSerializableWriter::endDocument()
{
    // Lets endDocument() run twice, or without a document, and write nothing extra.
    if (!m_documentBegun)
        return;
    m_stream.writeEndElement();
    m_stream.writeEndDocument();
    m_documentBegun = false;
}

void GSerializableWriter::beginStruct(const QString& type)
{
    m_stream.writeStartElement(QStringLiteral("struct"));
    // This is the name the factory is asked for when the struct is read back.
    m_stream.writeAttribute(QStringLiteral("type"), type);
}

void GSerializableWriter::endStruct()
{
    m_stream.writeEndElement();
}

void GSerializableWriter::beginArray()
{
    m_stream.writeStartElement(QStringLiteral("array"));
}

void GSerializableWriter::endArray()
{
    m_stream.writeEndElement();
}

void GSerializableWriter::writeKey(const QString& name)
{
    // The value must be written straight after its key, because the reader takes the next element
    // as the value.
    m_stream.writeTextElement(QStringLiteral("key"), name);
}

void GSerializableWriter::writeEnum(const QString& type, const QString& key)
{
    m_stream.writeStartElement(QStringLiteral("enum"));
    m_stream.writeAttribute(QStringLiteral("type"), type);
    m_stream.writeCharacters(key);
    m_stream.writeEndElement();
}

QString GSerializableWriter::relativeFileName(const QString& path) const
{
    // An empty name stays empty: it must not come back as the project's folder.
    if (path.isEmpty())
        return path;
    // With base /proj, "/img/a.png" becomes "../img/a.png". A path on another Windows drive cannot
    // be made relative and stays absolute.
    return m_baseDirectory.relativeFilePath(path);
}

GSerializableWriter& GSerializableWriter::operator<<(const QString& text)
{
    m_stream.writeTextElement(QStringLiteral("string"), text);
    return *this;
}

GSerializableWriter& GSerializableWriter::operator<<(const GFileName& fileName)
{
    m_stream.writeTextElement(QStringLiteral("filename"), relativeFileName(fileName.toString()));
    return *this;
}

GSerializableWriter& GSerializableWriter::operator<<(double value)
{
    // Keeps six significant digits and a point as decimal mark whatever the locale: 0.1234567 is
    // written as 0.123457 and 1234567 as 1.23457e+06.
    m_stream.writeTextElement(QStringLiteral("double"), QString::asprintf("%g", value));
    return *this;
}

GSerializableWriter& GSerializableWriter::operator<<(int value)
{
    m_stream.writeTextElement(QStringLiteral("int"), QString::number(value));
    return *this;
}

GSerializableWriter& GSerializableWriter::operator<<(uint value)
{
    m_stream.writeTextElement(QStringLiteral("uint"), QString::number(value));
    return *this;
}

GSerializableWriter& GSerializableWriter::operator<<(bool value)
{
    // The value is the element's name, with no text inside, which is how read(bool&) takes it.
    m_stream.writeEmptyElement(value ? QStringLiteral("true") : QStringLiteral("false"));
    return *this;
}

GSerializableWriter& GSerializableWriter::operator<<(const QSize& size)
{
    // Laid out like a struct, with keys and int values, but the element is named after the type,
    // and read(QSize&) checks for that name.
    m_stream.writeStartElement(QStringLiteral("QSize"));
    writeKey(QStringLiteral("width"));
    *this << size.width();
    writeKey(QStringLiteral("height"));
    *this << size.height();
    m_stream.writeEndElement();
    return *this;
}

GSerializableWriter& GSerializableWriter::operator<<(const GSerializable* object)
{
    // The pointer is used unchecked, so it must not be null.
    object->save(*this);
    return *this;
}

GSerializableWriter& GSerializableWriter::operator<<(const GFileNameList& fileNames)
{
    // An empty list still writes an array element, which reads back as an empty list.
    beginArray();
    for (const GFileName& fileName : fileNames)
        *this << fileName;
    endArray();
    return *this;
}

GSerializableWriter& GSerializableWriter::operator<<(const QStringList& texts)
{
    beginArray();
    for (const QString& text : texts)
        *this << text;
    endArray();
    return *this;
}

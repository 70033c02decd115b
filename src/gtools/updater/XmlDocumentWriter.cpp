/*
 * Adds attribute lists and variant values to Qt's stream writer. The constructor opens the
 * document and its root element, calls in between append content, and the destructor closes both.
 * Maps and variants call each other, so nested maps become nested elements.
 */
#include "XmlDocumentWriter.h"

#include <QDebug>

XmlDocumentWriter::XmlDocumentWriter(QByteArray* target, const QString& rootName,
                                     const AttributeList& rootAttributes)
    : QXmlStreamWriter(target)
{
    setAutoFormatting(true);
    // A negative indent counts tabs, here one per level.
    setAutoFormattingIndent(-1);
    writeStartDocument();
    writeStartElement(rootName, rootAttributes);
}

XmlDocumentWriter::~XmlDocumentWriter()
{
    if (!closed) {
        // Closes the root, provided callers have ended each element they started.
        writeEndElement();
        writeEndDocument();
        closed = true;
    }
}

void XmlDocumentWriter::writeStartElement(const QString& name, const AttributeList& attributes)
{
    QXmlStreamWriter::writeStartElement(name);
    // Attributes must follow the start tag directly, before any content is written.
    writeAttributeList(attributes);
}

void XmlDocumentWriter::writeTextElement(const QString& name, const QString& text,
                                         const AttributeList& attributes)
{
    writeStartElement(name, attributes);
    writeCharacters(text);
    writeEndElement();
}

void XmlDocumentWriter::writeTextElement(const QString& name, const char* text)
{
    writeTextElement(name, QString::fromLatin1(text));
}

void XmlDocumentWriter::writeVariant(const QString& key, const QVariant& value)
{
    // The key becomes the tag name, so it has to be a valid XML name.
    QXmlStreamWriter::writeStartElement(key);
    if (!value.isValid()) {
        writeComment(QStringLiteral("invalid data"));
    } else if (value.userType() == QMetaType::QVariantMap) {
        writeMap(value.toMap());
    } else if (value.userType() == QMetaType::QString) {
        writeCharacters(value.toString());
    } else {
        // Kept visible for whoever reads the document, instead of failing the whole report.
        qDebug() << "can't serialize value for key" << key << " = " << value;
        // A number such as 5 ends up here: its element holds two comments, this one and "5", and
        // no text.
        writeComment(QStringLiteral("unknown value type"));
        writeComment(value.toString());
    }
    writeEndElement();
}

void XmlDocumentWriter::writeMap(const QVariantMap& map)
{
    // QVariantMap iterates in key order, so equal maps give the same element order.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        writeVariant(it.key(), it.value());
}

void XmlDocumentWriter::writeAttributeList(const AttributeList& attributes)
{
    for (const auto& attribute : attributes)
        writeAttribute(attribute.first, attribute.second);
}

#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QXmlStreamWriter>

// Writes one small XML document into a byte array the caller owns: a root element with
// attributes, text elements and variant values (texts and nested maps). The document is
// complete only once the writer is destroyed, so keep it in a scope of its own.
class XmlDocumentWriter : public QXmlStreamWriter
{
public:
    using AttributeList = QVector<QPair<QString, QString>>;

    XmlDocumentWriter(QByteArray* target, const QString& rootName,
                      const AttributeList& rootAttributes = {});
    ~XmlDocumentWriter();

    XmlDocumentWriter(const XmlDocumentWriter&) = delete;
    XmlDocumentWriter& operator=(const XmlDocumentWriter&) = delete;

    void writeStartElement(const QString& name, const AttributeList& attributes = {});
    void writeTextElement(const QString& name, const QString& text,
                          const AttributeList& attributes = {});
    void writeTextElement(const QString& name, const char* text);
    void writeVariant(const QString& key, const QVariant& value);
    void writeMap(const QVariantMap& map);

private:
    void writeAttributeList(const AttributeList& attributes);

    bool closed = false;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

// An XML data file built in memory: UTF-8, elements indented by four blanks, and every
// text checked first, because the stream writer silently drops characters that XML
// cannot hold and would so change a sprite's name without a word.
class XmlDataFile
{
public:
    // Starts the document; fileName is named in error messages and by save().
    explicit XmlDataFile(const QString& fileName);

    void startElement(const QString& name);
    void emptyElement(const QString& name);
    void endElement();
    void comment(const QString& text);
    // Throws Error 11 when value holds a character that XML cannot carry.
    void attribute(const QString& name, const QString& value);
    void attribute(const QString& name, int value);

    // Ends the document and returns it.
    QByteArray finish();
    // Ends the document and writes it atomically; throws Error 11 with failureMessage.
    void save(const QString& failureMessage);

private:
    QString m_fileName;
    QByteArray m_bytes;
    QXmlStreamWriter m_writer;
};

/*
 * Builds an XML document in a byte array through QXmlStreamWriter and hands it over as bytes or
 * saves it to the named file. The constructor opens the document, the element and attribute calls
 * add to it in document order, and finish() closes it. save() calls finish() itself, so a caller
 * uses one or the other.
 */
#include "XmlDataFile.h"

#include "DataFileContent.h"
#include "DataFileText.h"
#include "settings/core/Error.h"

namespace {

// The first UTF-16 unit that XML 1.0 does not allow as character data, or -1.
int firstCharacterOutsideXml(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const ushort unit = text.at(i).unicode();
        // A high and a low surrogate together encode a code point from U+10000 up, which XML
        // allows, so both units are skipped. An unpaired surrogate falls through and is reported,
        // as the ranges below leave out 0xd800 to 0xdfff.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        const bool allowed = unit == 0x09 || unit == 0x0a || unit == 0x0d || (unit >= 0x20 && unit <= 0xd7ff)
            || (unit >= 0xe000 && unit <= 0xfffd);
        if (!allowed)
            return i;
    }
    return -1;
}

} // namespace

XmlDataFile::XmlDataFile(const QString& fileName)
    : m_fileName(fileName)
    , m_writer(&m_bytes)
{
    m_writer.setAutoFormatting(true);
    m_writer.setAutoFormattingIndent(4);
    m_writer.writeStartDocument();
}

void XmlDataFile::startElement(const QString& name)
{
    m_writer.writeStartElement(name);
}

void XmlDataFile::emptyElement(const QString& name)
{
    m_writer.writeEmptyElement(name);
}

void XmlDataFile::endElement()
{
    m_writer.writeEndElement();
}

void XmlDataFile::comment(const QString& text)
{
    m_writer.writeComment(text);
}

// Has to follow startElement() or emptyElement() before other content is written, while the tag is
// still open.
void XmlDataFile::attribute(const QString& name, const QString& value)
{
    const int bad = firstCharacterOutsideXml(value);
    if (bad >= 0) {
        throw Error(11, QStringLiteral("Cannot write \"%1\" into the XML file %2: XML cannot hold the character U+%3")
                            .arg(printableText(value), m_fileName)
                            .arg(value.at(bad).unicode(), 4, 16, QLatin1Char('0')));
    }
    m_writer.writeAttribute(name, value);
}

void XmlDataFile::attribute(const QString& name, int value)
{
    m_writer.writeAttribute(name, QString::number(value));
}

QByteArray XmlDataFile::finish()
{
    m_writer.writeEndDocument();
    return m_bytes;
}

void XmlDataFile::save(const QString& failureMessage)
{
    DataFileContent::save(m_fileName, finish(), failureMessage);
}

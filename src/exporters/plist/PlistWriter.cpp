/*
 * Serialises a variant tree to XML by recursion: writeDocument opens the plist element, writeValue
 * picks an element by the variant's type, and writeDictionary and writeArray call back into it for
 * their contents. The output collects in m_bytes, to which m_writer is bound, and write() hands it
 * to AtomicFileWriter after the whole tree is done. Nothing clears m_bytes, so one object serves
 * one write() call.
 */
#include "PlistWriter.h"

#include "settings/core/AtomicFileWriter.h"
#include "settings/core/Error.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace {

QString bracePair(const QString& first, const QString& second)
{
    return QStringLiteral("{%1,%2}").arg(first, second);
}

QString bracePair(int first, int second)
{
    return bracePair(QString::number(first), QString::number(second));
}

} // namespace

PlistWriter::PlistWriter(const QString& fileName)
    : m_fileName(fileName)
{
}

bool PlistWriter::write(const QVariant& root)
{
    // A value without a notation throws here, before the target file is touched.
    writeDocument(root);
    return AtomicFileWriter::write(m_fileName, m_bytes, &m_errorString);
}

QByteArray PlistWriter::document(const QVariant& root)
{
    PlistWriter writer;
    writer.writeDocument(root);
    return writer.m_bytes;
}

void PlistWriter::writeDocument(const QVariant& root)
{
    // The codec is set before the document starts because the XML declaration names the encoding.
    m_writer.setCodec("UTF-8");
    m_writer.setAutoFormatting(true);
    m_writer.writeStartDocument(QStringLiteral("1.0"));
    m_writer.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    m_writer.writeStartElement(QStringLiteral("plist"));
    m_writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writeValue(root);
    m_writer.writeEndElement();
    m_writer.writeEndDocument();
}

void PlistWriter::writeValue(const QVariant& value)
{
    // The type is matched exactly, with no conversion: a 64-bit integer, a float or an invalid
    // variant reaches the default case and throws.
    switch (value.userType()) {
    case QMetaType::Bool:
        m_writer.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
        m_writer.writeTextElement(QStringLiteral("integer"), value.toString());
        return;
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3.
        m_writer.writeTextElement(QStringLiteral("real"), QString::number(value.toDouble(), 'g', 15));
        return;
    case QMetaType::QVariantMap:
        writeDictionary(value.toMap());
        return;
    case QMetaType::QVariantHash:
        writeDictionary(value.toHash());
        return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        // A QStringList is converted to a list of string variants, so its entries come back
        // through the QString case.
        writeArray(value.toList());
        return;
    case QMetaType::QString:
        m_writer.writeTextElement(QStringLiteral("string"), value.toString());
        return;
    case QMetaType::QRect: {
        const QRect rect = value.toRect();
        // QRect(2, 3, 10, 20) gives "{{2,3},{10,20}}", position first and then size.
        m_writer.writeTextElement(QStringLiteral("string"),
                                  QStringLiteral("{%1,%2}").arg(bracePair(rect.x(), rect.y()), bracePair(rect.width(), rect.height())));
        return;
    }
    case QMetaType::QSize:
        m_writer.writeTextElement(QStringLiteral("string"), bracePair(value.toSize().width(), value.toSize().height()));
        return;
    case QMetaType::QPoint:
        m_writer.writeTextElement(QStringLiteral("string"), bracePair(value.toPoint().x(), value.toPoint().y()));
        return;
    case QMetaType::QPointF: {
        const QPointF point = value.toPointF();
        m_writer.writeTextElement(QStringLiteral("string"),
                                  bracePair(QString::number(point.x(), 'g', 6), QString::number(point.y(), 'g', 6)));
        return;
    }
    default:
        throw Error(11, QStringLiteral("Unknown format for export : %1 (%2)")
                            .arg(QString::fromLatin1(value.typeName()))
                            .arg(value.userType()));
    }
}

template<typename Map>
void PlistWriter::writeDictionary(const Map& map)
{
    m_writer.writeStartElement(QStringLiteral("dict"));
    // An explicit iterator is needed because a range-based loop over a Qt map or hash yields
    // values without keys. A QVariantMap comes out in key order, a QVariantHash in no defined
    // order.
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        m_writer.writeTextElement(QStringLiteral("key"), entry.key());
        writeValue(entry.value());
    }
    m_writer.writeEndElement();
}

void PlistWriter::writeArray(const QVariantList& list)
{
    m_writer.writeStartElement(QStringLiteral("array"));
    for (const QVariant& item : list)
        writeValue(item);
    m_writer.writeEndElement();
}

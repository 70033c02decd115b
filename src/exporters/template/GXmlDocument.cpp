/*
 * Parses a whole file into a DOM tree and hands out GXmlElement wrappers that carry the file name
 * for their error messages.
 */
#include "GXmlDocument.h"

#include "settings/core/Error.h"

#include <QFile>

GXmlDocument GXmlDocument::load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(45, QStringLiteral("Can't read %1").arg(fileName));
    GXmlDocument document;
    document.m_fileName = fileName;
    QString message;
    int line = 0;
    int column = 0;
    // Namespace processing is off, so a prefixed tag keeps its full name. On failure, line and
    // column hold the parser's position for the message.
    if (!document.m_document.setContent(file.readAll(), false, &message, &line, &column)) {
        throw Error(45, QStringLiteral("Can't read %1: (%2,%3) %4 ")
                            .arg(fileName, QString::number(line), QString::number(column), message));
    }
    return document;
}

QString GXmlDocument::rootAttribute(const QString& name) const
{
    return m_document.documentElement().attribute(name);
}

GXmlElement GXmlDocument::child(const QString& name) const
{
    return GXmlElement(m_document.firstChildElement(name), m_fileName);
}

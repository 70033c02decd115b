#pragma once

#include "GXmlElement.h"

#include <QDomDocument>
#include <QString>

// A small XML file read whole, whose elements report errors with the file name and line.
class GXmlDocument
{
public:
    // Throws Error 45 when the file cannot be read or is not well-formed XML.
    static GXmlDocument load(const QString& fileName);

    const QString& fileName() const { return m_fileName; }
    // The root element's attribute, whatever the root's name; empty when missing.
    QString rootAttribute(const QString& name) const;
    // The root element when it has that name; a null element otherwise.
    GXmlElement child(const QString& name) const;

private:
    QString m_fileName;
    QDomDocument m_document;
};

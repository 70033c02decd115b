#pragma once

#include <QDomElement>
#include <QMap>
#include <QString>

// One element of a description file read through GXmlDocument. Every error it raises
// names the file and the element's line (Error 51, "file:line: message").
class GXmlElement
{
public:
    GXmlElement() = default;
    GXmlElement(const QDomElement& element, const QString& fileName);

    bool isNull() const { return m_element.isNull(); }
    // The first child element with that name; a null element when there is none.
    GXmlElement child(const QString& name) const;
    // The next sibling element with that name; a null element when there is none.
    GXmlElement nextSibling(const QString& name) const;
    // All text inside the element; empty for a null element.
    QString text() const;
    int lineNumber() const;

    // The first child's text; a missing child gives defaultValue when optional, else an error.
    QString childText(const QString& name, const QString& defaultValue = QString(), bool optional = false) const;
    QString requiredChildText(const QString& name) const;
    // yes/true/1 and no/false/0 in any case; an empty text gives defaultValue.
    bool boolValue(const QString& name, bool defaultValue, bool optional) const;
    // The value of the child's exact text in values.
    int enumValue(const QString& name, const QMap<QString, int>& values, int defaultValue, bool optional) const;

    // "<exporter>/<files>/<file>": the element and its ancestors; "<>" for a null element.
    QString path() const;
    [[noreturn]] void error(int code, const QString& message) const;

private:
    QDomElement m_element;
    QString m_fileName;
};

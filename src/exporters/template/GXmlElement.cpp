/*
 * Wraps a DOM element so that reads can be chained without null checks: child() and nextSibling()
 * on a null element give another null element, and the first required read throws. The typed
 * readers go through childText, and their failures end in error(), which is marked noreturn, so
 * those paths need no return value.
 */
#include "GXmlElement.h"

#include "settings/core/Error.h"

#include <QStringList>

GXmlElement::GXmlElement(const QDomElement& element, const QString& fileName)
    : m_element(element)
    , m_fileName(fileName)
{
}

GXmlElement GXmlElement::child(const QString& name) const
{
    return GXmlElement(m_element.firstChildElement(name), m_fileName);
}

GXmlElement GXmlElement::nextSibling(const QString& name) const
{
    return GXmlElement(m_element.nextSiblingElement(name), m_fileName);
}

QString GXmlElement::text() const
{
    return m_element.text();
}

int GXmlElement::lineNumber() const
{
    // An element that doesn't exist reports -1, as when the document's root has another name than
    // the one asked for.
    return m_element.isNull() ? -1 : m_element.lineNumber();
}

QString GXmlElement::childText(const QString& name, const QString& defaultValue, bool optional) const
{
    const GXmlElement found = child(name);
    if (!found.isNull())
        return found.text();
    if (optional)
        return defaultValue;
    error(51, QStringLiteral("Missing value for %1 as subelement of %2").arg(name, path()));
}

QString GXmlElement::requiredChildText(const QString& name) const
{
    return childText(name, QString(), false);
}

bool GXmlElement::boolValue(const QString& name, bool defaultValue, bool optional) const
{
    const QString value = childText(name, QString(), optional).toLower();
    // An empty child and a missing optional one both arrive here as an empty text. Spaces are not
    // trimmed, so " yes " is illegal.
    if (value.isEmpty())
        return defaultValue;
    if (value == QLatin1String("yes") || value == QLatin1String("true") || value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("no") || value == QLatin1String("false") || value == QLatin1String("0"))
        return false;
    error(51, QStringLiteral("Illegal value for %1: %2, expected bool (yes,no,true,false,0,1)").arg(name, value));
}

int GXmlElement::enumValue(const QString& name, const QMap<QString, int>& values, int defaultValue, bool optional) const
{
    // Only a missing child gives the default; an empty one is looked up like other text and throws
    // unless values has an empty key.
    if (optional && child(name).isNull())
        return defaultValue;
    const QString value = requiredChildText(name);
    const auto found = values.constFind(value);
    if (found != values.constEnd())
        return found.value();
    const QStringList keys = values.keys();
    error(51, QStringLiteral("Illegal value %1 for <%2>. Possible values are: %3").arg(value, name, keys.join(QStringLiteral(", "))));
}

QString GXmlElement::path() const
{
    QString result;
    QDomElement element = m_element;
    // Names are put in front while climbing: file, then files/file, then exporter/files/file, each
    // in angle brackets. The document node above the root is no element, which ends the loop.
    do {
        const QString tag = QStringLiteral("<%1>").arg(element.tagName());
        result = result.isEmpty() ? tag : QStringLiteral("%1/%2").arg(tag, result);
        element = element.parentNode().toElement();
    } while (!element.isNull());
    return result;
}

void GXmlElement::error(int code, const QString& message) const
{
    throw Error(code, QStringLiteral("%1:%2: %3").arg(m_fileName, QString::number(lineNumber()), message));
}

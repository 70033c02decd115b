/*
 * Reads typed values out of a parsed project document. Moving to a child or sibling makes a new
 * cursor that carries the same reader pointer, so file names at any depth resolve against that
 * reader's base directory. Keyed values are laid out as a key element followed by its value
 * element, and a null cursor marks the end of a run of siblings.
 */
#include "GSerializableNode.h"

#include "GSerializableReader.h"

#include <QDir>

GSerializableNode::GSerializableNode(const QDomElement& element, const GSerializableReader* reader)
    : m_element(element)
    , m_reader(reader)
{
}

GSerializableNode GSerializableNode::firstChild() const
{
    // Looks at elements alone, so whitespace and comments between them are passed over.
    return GSerializableNode(m_element.firstChildElement(), m_reader);
}

GSerializableNode GSerializableNode::nextSibling() const
{
    return GSerializableNode(m_element.nextSiblingElement(), m_reader);
}

void GSerializableNode::expectName(const QString& expected) const
{
    if (name() != expected) {
        throw Error(39, QStringLiteral("Trying to parse a node of type %1 as %2 (line %3)")
                            .arg(name(), expected)
                            .arg(line()));
    }
}

void GSerializableNode::expectKey(const QString& context) const
{
    if (name() != QLatin1String("key"))
        throw Error(39, QStringLiteral("<key> missign in <%1>").arg(context));
}

void GSerializableNode::expectArray() const
{
    if (name() != QLatin1String("array"))
        throw Error(39, QStringLiteral("Trying to parse a node of type %1 as array").arg(name()));
}

void GSerializableNode::read(QString& value) const
{
    expectName(QStringLiteral("string"));
    value = text();
}

void GSerializableNode::read(double& value) const
{
    expectName(QStringLiteral("double"));
    value = text().toDouble(); // C locale; not a number gives 0
}

void GSerializableNode::read(int& value) const
{
    expectName(QStringLiteral("int"));
    // Text that is not a number, or does not fit, gives 0.
    value = text().toInt();
}

void GSerializableNode::read(uint& value) const
{
    expectName(QStringLiteral("uint"));
    value = text().toUInt();
}

void GSerializableNode::read(bool& value) const
{
    // The element's name is the value here, so nothing is checked: a name other than "true" reads
    // as false.
    value = name() == QLatin1String("true");
}

void GSerializableNode::read(GFileName& value) const
{
    expectName(QStringLiteral("filename"));
    value = GFileName(resolveFileName(text()));
}

void GSerializableNode::read(QSize& value) const
{
    expectName(QStringLiteral("QSize"));
    // A dimension missing from the file stays -1, which makes the QSize invalid.
    int width = -1;
    int height = -1;
    GSerializableNode cursor = firstChild();
    while (!cursor.isNull()) {
        cursor.expectKey(QStringLiteral("QSize"));
        const QString key = cursor.text();
        // Steps from the key to its value. If the value is missing, the cursor is null and reading
        // a width or height throws Error 39.
        cursor = cursor.nextSibling();
        if (key == QLatin1String("width"))
            cursor.read(width);
        else if (key == QLatin1String("height"))
            cursor.read(height);
        // Steps past the value, also for an unknown key, whose value is thereby ignored.
        cursor = cursor.nextSibling();
    }
    value = QSize(width, height);
}

void GSerializableNode::read(GFileNameList& value) const
{
    // The list is built in full before the assignment, so a bad item leaves value unchanged.
    value = readItems<GFileName>();
}

void GSerializableNode::read(QStringList& value) const
{
    value = readItems<QString>();
}

QString GSerializableNode::resolveFileName(const QString& text) const
{
    // An empty name stays empty rather than turning into the project's folder.
    if (text.isEmpty())
        return text;
    const QDir base = m_reader ? m_reader->baseDirectory() : QDir::current();
    // With base /proj, "../img/a.png" becomes "/img/a.png"; a name that is already absolute keeps
    // its place.
    return QDir::cleanPath(base.absoluteFilePath(text));
}

QString GSerializableNode::readEnumKey(const QString& expectedType) const
{
    expectName(QStringLiteral("enum"));
    const QString type = m_element.attribute(QStringLiteral("type"));
    if (type != expectedType) {
        throw Error(39, QStringLiteral("Trying to parse node of enum type %1 as %2 (line %3)")
                            .arg(type, expectedType)
                            .arg(line()));
    }
    // The key lookup needs an exact match, so surrounding whitespace has to go first.
    return text().trimmed();
}

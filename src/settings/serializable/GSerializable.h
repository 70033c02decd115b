#pragma once

#include <QObject>

class GSerializableNode;
class GSerializableWriter;

// Base of every settings class: a modified flag that travels through the object tree,
// the propertyChanged() signal, and the reset and clone operations.
class GSerializable : public QObject
{
    Q_OBJECT

public:
    explicit GSerializable(QObject* parent = nullptr);

    bool isModified() const { return m_modified; }

    // true: marks this object and every settings ancestor, each emitting propertyChanged(),
    // outermost first. false: clears this object and its whole settings subtree silently.
    virtual void setModified(bool modified);

    // Writes the object as one struct element.
    virtual void save(GSerializableWriter& writer) const = 0;
    // Reads the key/value pairs starting at the struct's first child, straight into the
    // members: no setter runs and nothing is marked modified.
    virtual void load(GSerializableNode& node) = 0;
    virtual void reset() = 0;
    virtual GSerializable* clone() const = 0;

    // The object as a whole XML document (file names relative to the current directory),
    // each byte of its UTF-8 text taken as one character.
    static QString toXml(const GSerializable* object);

signals:
    void propertyChanged();

private:
    bool m_modified = false;
};

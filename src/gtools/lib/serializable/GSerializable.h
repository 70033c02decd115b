#pragma once

#include <QObject>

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

    virtual void reset() = 0;
    virtual GSerializable* clone() const = 0;

signals:
    void propertyChanged();

private:
    bool m_modified = false;
};

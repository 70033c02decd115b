#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class QObject;

// Connects the notify signal of the property to the slot of the widget, both found by
// name (the slot by its normalized signature). An invalid connection, with a warning
// naming both, when either is missing or their arguments do not match.
QMetaObject::Connection bindPropertyToSlot(const char* propertyName, QObject* object,
                                           QObject* widget, const char* slotSignature);

// The tie between an editor widget and one property of one object: the widget shows the
// property's value, follows its notify signal and writes edits back through
// setProperty. The object is watched, so a destroyed object is never written to, and
// binding again drops the connection to the earlier object.
class GPropertyBinding
{
public:
    GPropertyBinding(QObject* widget, const char* receivingSlot);
    ~GPropertyBinding();

    GPropertyBinding(const GPropertyBinding&) = delete;
    GPropertyBinding& operator=(const GPropertyBinding&) = delete;

    // Stores the object and property, hands the current value to show, then connects
    // the property's notify signal to the widget's receiving slot.
    void bind(QObject* object, const char* propertyName,
              const std::function<void(const QVariant&)>& show);

    bool isBound() const { return !m_object.isNull(); }
    QObject* object() const { return m_object.data(); }
    const char* propertyName() const { return m_propertyName.constData(); }
    // The property's current value; invalid while unbound.
    QVariant value() const;

    // Writes the value to the bound property; does nothing while unbound. A setter that
    // refuses the value by throwing Error leaves the property as it was: the result is
    // false and errorMessage receives the error's text.
    bool write(const QVariant& value, QString* errorMessage = nullptr) const;
    // The same for widgets without an error display: a refusal is logged as a warning.
    void writeOrWarn(const QVariant& value) const;

private:
    QObject* m_widget;
    const char* m_receivingSlot;
    QPointer<QObject> m_object;
    QByteArray m_propertyName;
    QMetaObject::Connection m_connection;
};

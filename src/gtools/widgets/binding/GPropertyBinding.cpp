/*
 * Ties a widget to an object's property through Qt's meta-object system, with signal and slot
 * looked up by name at run time. bind() pushes the current value into the widget and then connects
 * the notify signal to the widget's slot, while write() carries edits the other way through
 * setProperty. Both directions share one watched object pointer, so after the object is destroyed
 * value() is invalid and write() does nothing.
 */
#include "GPropertyBinding.h"

#include "settings/core/Error.h"

#include <QDebug>
#include <QMetaProperty>
#include <QObject>

QMetaObject::Connection bindPropertyToSlot(const char* propertyName, QObject* object,
                                           QObject* widget, const char* slotSignature)
{
    const QMetaObject* objectMeta = object->metaObject();
    const int propertyIndex = objectMeta->indexOfProperty(propertyName);
    const QMetaMethod notifySignal = propertyIndex >= 0
        ? objectMeta->property(propertyIndex).notifySignal() : QMetaMethod();

    const QMetaObject* widgetMeta = widget->metaObject();
    // indexOfSlot compares signature text, so the signature must be normalized first:
    // "setValue(const QString&)" is found as "setValue(QString)".
    const int slotIndex = widgetMeta->indexOfSlot(QMetaObject::normalizedSignature(slotSignature));
    const QMetaMethod slot = slotIndex >= 0 ? widgetMeta->method(slotIndex) : QMetaMethod();

    // A property declared without NOTIFY has an invalid notify signal too, so it ends here just
    // like an unknown name.
    if (!notifySignal.isValid() || !slot.isValid()
        || !QMetaObject::checkConnectArgs(notifySignal, slot)) {
        qWarning().nospace() << "Can't bind property " << objectMeta->className()
                             << "::" << propertyName << " to slot "
                             << widgetMeta->className() << "::" << slotSignature;
        return QMetaObject::Connection();
    }
    return QObject::connect(object, notifySignal, widget, slot, Qt::AutoConnection);
}

GPropertyBinding::GPropertyBinding(QObject* widget, const char* receivingSlot)
    : m_widget(widget)
    , m_receivingSlot(receivingSlot)
{
}

GPropertyBinding::~GPropertyBinding()
{
    QObject::disconnect(m_connection);
}

void GPropertyBinding::bind(QObject* object, const char* propertyName,
                            const std::function<void(const QVariant&)>& show)
{
    // The old connection goes first; otherwise the earlier object would keep driving the widget.
    QObject::disconnect(m_connection);
    m_connection = QMetaObject::Connection();
    // Object and name are stored before show runs, because the widget's own change handling may
    // already call value() or write() from inside it.
    m_object = object;
    m_propertyName = propertyName;
    if (!object)
        return;
    show(object->property(propertyName));
    m_connection = bindPropertyToSlot(propertyName, object, m_widget, m_receivingSlot);
}

QVariant GPropertyBinding::value() const
{
    return m_object.isNull() ? QVariant() : m_object->property(m_propertyName.constData());
}

bool GPropertyBinding::write(const QVariant& value, QString* errorMessage) const
{
    // An unbound write counts as success, so a widget that edits nothing shows no error.
    if (m_object.isNull())
        return true;
    try {
        m_object->setProperty(m_propertyName.constData(), value);
    } catch (const Error& error) {
        if (errorMessage)
            *errorMessage = error.message;
        return false;
    }
    return true;
}

void GPropertyBinding::writeOrWarn(const QVariant& value) const
{
    QString failure;
    if (!write(value, &failure))
        qWarning().noquote() << "Can't set property" << m_propertyName << ":" << failure;
}

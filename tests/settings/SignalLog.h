/*
 * Connects the signals of watched objects to one slot, which asks Qt who sent what and appends a
 * line to entries.
 */
#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QStringList>

// Records every signal of the watched objects, in emission order, as
// "objectName.signature".
class SignalLog : public QObject
{
    Q_OBJECT

public:
    void watch(QObject* object, const QString& name)
    {
        object->setObjectName(name);
        const QMetaObject* meta = object->metaObject();
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("record()"));
        // Skips the signals of QObject itself, such as destroyed(). Watching an object twice would
        // record its signals twice.
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                connect(object, method, this, slot);
        }
    }

    QStringList entries;

public slots:
    void record()
    {
        // sender() is valid only during a signal delivery, so record() must not be called
        // directly.
        const QMetaMethod signal = sender()->metaObject()->method(senderSignalIndex());
        entries.append(sender()->objectName() + QLatin1Char('.') + QString::fromLatin1(signal.methodSignature()));
    }
};

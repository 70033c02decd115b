/*
 * Keeps one process-wide table from class name to creator function, guarded by a mutex so that
 * threads can share it.
 */
#include "GSerializableFactory.h"

#include <QMutexLocker>

GSerializableFactory& GSerializableFactory::instance()
{
    static GSerializableFactory factory;
    return factory;
}

bool GSerializableFactory::registerClass(const QString& className, Creator creator)
{
    QMutexLocker lock(&m_mutex);
    // A name registered again replaces its earlier creator.
    m_creators.insert(className, std::move(creator));
    return true;
}

QObject* GSerializableFactory::create(const QString& className) const
{
    Creator creator;
    {
        QMutexLocker lock(&m_mutex);
        creator = m_creators.value(className);
    }
    // Runs after the lock is released, so a creator may itself use the factory. An unknown name
    // gives null.
    return creator ? creator() : nullptr;
}

QStringList GSerializableFactory::classNames() const
{
    QMutexLocker lock(&m_mutex);
    QStringList names = m_creators.keys();
    names.sort();
    return names;
}

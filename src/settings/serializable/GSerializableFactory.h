#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// Creates settings objects from their class names. Every settings class registers
// itself; see registerSettingsClasses().
class GSerializableFactory
{
public:
    using Creator = std::function<QObject*()>;

    static GSerializableFactory& instance();

    bool registerClass(const QString& className, Creator creator);
    QObject* create(const QString& className) const;
    QStringList classNames() const;

private:
    GSerializableFactory() = default;

    mutable QMutex m_mutex;
    QHash<QString, Creator> m_creators;
};

#pragma once

#include "settings/core/Error.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Key, display text, second text and description of one enum value.
struct GEnumEntry
{
    const char* key;
    const char* displayText;
    const char* secondText;
    const char* description;
};

// Per-enum table, specialised for every settings enum by the generated model.
// entries() lists the values in declaration order (the index is the value) and
// errorFormat() is the "%1 is not element of enum X. Possible values are %2" text.
template<typename T>
struct GEnumTable;

class GEnumInfoDataBase
{
public:
    virtual ~GEnumInfoDataBase() = default;

    QStringList keys;
    QHash<QString, QString> secondText;
    QHash<QString, QString> description;
    QHash<QString, QString> displayText;
};

template<typename T>
class GEnumInfoData : public GEnumInfoDataBase
{
public:
    QHash<QString, T> keyToValue;
    QHash<int, QString> valueToKey;
};

class GEnumInfoBase
{
public:
    virtual ~GEnumInfoBase() = default;
    virtual GEnumInfoDataBase* data() const = 0;

    QStringList keys() const { return data()->keys; }
    QString displayText(const QString& key) const { return data()->displayText.value(key); }
    QString description(const QString& key) const { return data()->description.value(key); }
    QString secondText(const QString& key) const { return data()->secondText.value(key); }
};

// One process-wide metadata object per enum, built on first use (thread-safe) and
// never destroyed.
template<typename T>
class GEnumInfo : public GEnumInfoBase
{
public:
    static GEnumInfo* instance()
    {
        static GEnumInfo* const info = new GEnumInfo();
        return info;
    }

    GEnumInfoDataBase* data() const override { return m_data; }

    // Throws Error 55 for a text that is not exactly one of the enum's keys.
    static T valueFromKey(const QString& key)
    {
        const GEnumInfoData<T>* record = instance()->m_data;
        const auto found = record->keyToValue.constFind(key);
        if (found != record->keyToValue.constEnd())
            return found.value();
        throw Error(55, QString::fromUtf8(GEnumTable<T>::errorFormat())
                            .arg(key, record->keys.join(QStringLiteral(", "))));
    }

    // The key of a value; an empty text for a number outside the enum.
    static QString keyFromValue(T value)
    {
        const QStringList& keys = keysByValue();
        const int index = static_cast<int>(value);
        return index >= 0 && index < keys.size() ? keys.at(index) : QString();
    }

private:
    GEnumInfo()
        : m_data(new GEnumInfoData<T>())
    {
        m_data->keys = keysByValue();
        const auto& entries = GEnumTable<T>::entries();
        for (int value = 0; value < int(entries.size()); ++value) {
            const GEnumEntry& entry = entries[value];
            const QString key = QString::fromUtf8(entry.key);
            m_data->displayText.insert(key, QString::fromUtf8(entry.displayText));
            m_data->secondText.insert(key, QString::fromUtf8(entry.secondText));
            m_data->description.insert(key, QString::fromUtf8(entry.description));
            m_data->keyToValue.insert(key, static_cast<T>(value));
            m_data->valueToKey.insert(value, key);
        }
    }

    static const QStringList& keysByValue()
    {
        static const QStringList keys = [] {
            QStringList list;
            for (const GEnumEntry& entry : GEnumTable<T>::entries())
                list.append(QString::fromUtf8(entry.key));
            return list;
        }();
        return keys;
    }

    GEnumInfoData<T>* const m_data;
};

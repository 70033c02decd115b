/*
 * Walks the properties of a settings object through its meta-object and turns each into text,
 * calling itself for child objects and list items with a longer path prefix. Lines follow the
 * order of declaration, so two snapshots can be compared line by line.
 */
#pragma once

#include "settings/Settings.h"

#include <QMetaProperty>
#include <QStringList>

// Every property of a settings tree as "path=value" lines, children and AutoSD
// variants included, so that two trees can be compared through the meta-object.
inline QStringList settingsSnapshot(const QObject* object, const QString& prefix = QString())
{
    QStringList lines;
    const QMetaObject* meta = object->metaObject();
    // Starts behind the properties of GSerializable and its bases, which are not settings.
    for (int i = GSerializable::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString path = prefix + QString::fromLatin1(property.name());
        const QVariant value = property.read(object);
        // A null child pointer does not enter this branch and ends up as an ordinary line.
        if (auto* child = value.value<QObject*>()) {
            lines += settingsSnapshot(child, path + QLatin1Char('.'));
        } else if (value.canConvert<AutoSDSettingsList>() && value.userType() == qMetaTypeId<AutoSDSettingsList>()) {
            const AutoSDSettingsList items = value.value<AutoSDSettingsList>();
            for (int n = 0; n < items.size(); ++n)
                lines += settingsSnapshot(items.at(n), QStringLiteral("%1[%2].").arg(path).arg(n));
            // The size line makes an empty list visible as "path.size=0".
            lines.append(QStringLiteral("%1.size=%2").arg(path).arg(items.size()));
        } else if (value.userType() == qMetaTypeId<GFileName>()) {
            lines.append(path + QLatin1Char('=') + value.value<GFileName>().toString());
        } else if (value.userType() == qMetaTypeId<GFileNameList>()) {
            lines.append(path + QLatin1Char('=') + value.value<GFileNameList>().toStringList().join(QLatin1Char('|')));
        } else if (value.userType() == QMetaType::QSize) {
            // QVariant has no text form for QSize, so without this branch different sizes would
            // all read as empty.
            lines.append(QStringLiteral("%1=%2x%3").arg(path).arg(value.toSize().width()).arg(value.toSize().height()));
        } else if (value.userType() == QMetaType::QStringList) {
            lines.append(path + QLatin1Char('=') + value.toStringList().join(QLatin1Char('|')));
        } else {
            // Enums are written as their number. A type that cannot be converted to text leaves
            // nothing after the equals sign.
            lines.append(path + QLatin1Char('=') + (property.isEnumType() ? QString::number(value.toInt()) : value.toString()));
        }
    }
    return lines;
}

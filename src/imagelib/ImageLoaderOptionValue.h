#pragma once

#include <QString>
#include <QVariant>

namespace QtUniversalImageLoader {

// One entry of an enumeration option: the value a caller puts into the options map.
struct ImageLoaderOptionValue
{
    QString key;
    QString label;
    QString description;
    QVariant value;
};

} // namespace QtUniversalImageLoader

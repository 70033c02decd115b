#pragma once

#include "ImageLoaderOptionValue.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace QtUniversalImageLoader {

// Describes one option a plug-in understands. Descriptors only describe: nobody checks
// an options map against them.
struct ImageLoaderOption
{
    enum Type : qint32 {
        Integer = 2,
        Enumeration = 3,
        Boolean = 4,
    };

    QString name;
    QString label;
    QString description;
    qint32 type = Integer;
    QVariant defaultValue;
    QList<ImageLoaderOptionValue> entries; // Enumeration options only
};

} // namespace QtUniversalImageLoader

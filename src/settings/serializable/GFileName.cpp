/*
 * Converts between string lists and file name lists item by item, keeping order, duplicates and
 * empty entries.
 */
#include "GFileName.h"

GFileNameList::GFileNameList(const QStringList& paths)
{
    reserve(paths.size());
    for (const QString& path : paths)
        append(GFileName(path));
}

QStringList GFileNameList::toStringList() const
{
    QStringList paths;
    paths.reserve(size());
    for (const GFileName& name : *this)
        paths.append(name.toString());
    return paths;
}

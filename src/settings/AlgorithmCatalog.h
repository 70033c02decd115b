#pragma once

#include <QString>
#include <QStringList>

// The settings library's view of the layout algorithm registry, installed by the
// packer library at start-up so that settings never link upwards.
class AlgorithmCatalog
{
public:
    virtual ~AlgorithmCatalog() = default;

    // The algorithm names in registry order.
    virtual QStringList algorithmNames() const = 0;
    // The id of the algorithm with exactly this name, or -1.
    virtual int algorithmId(const QString& name) const = 0;

    static void install(const AlgorithmCatalog* catalog);
    static const AlgorithmCatalog* installed();
};

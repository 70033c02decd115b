#pragma once

#include "settings/AlgorithmCatalog.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

class Algorithm;

// The layout algorithms in their fixed order: MaxRects, then Basic.
class AlgorithmRegistry : public AlgorithmCatalog
{
public:
    static AlgorithmRegistry& instance();

    QList<const Algorithm*> algorithms() const;
    const QStringList& names() const { return m_names; }
    // The algorithm with this id; throws Error 18 "Unknown algorithm" when there is none.
    const Algorithm* algorithmById(int id) const;
    // The algorithm with exactly this name, or null.
    const Algorithm* findByName(const QString& name) const;

    // AlgorithmCatalog
    QStringList algorithmNames() const override { return m_names; }
    int algorithmId(const QString& name) const override;

    // Makes this registry the settings library's catalog of algorithms.
    static void installAsAlgorithmCatalog();

private:
    AlgorithmRegistry();

    std::vector<std::unique_ptr<Algorithm>> m_algorithms;
    QStringList m_names;
};

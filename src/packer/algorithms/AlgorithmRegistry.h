#pragma once

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

class Algorithm;

// The layout algorithms in their fixed order: MaxRects, then Basic.
class AlgorithmRegistry
{
public:
    static AlgorithmRegistry& instance();

    QList<const Algorithm*> algorithms() const;
    const QStringList& names() const { return m_names; }
    // The algorithm with this id, or null.
    const Algorithm* algorithm(int id) const;
    // The algorithm with exactly this name, or null.
    const Algorithm* findByName(const QString& name) const;

private:
    AlgorithmRegistry();

    std::vector<std::unique_ptr<Algorithm>> m_algorithms;
    QStringList m_names;
};

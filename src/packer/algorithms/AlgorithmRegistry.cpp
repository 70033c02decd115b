/*
 * Owns the one set of layout algorithms and looks them up by id or name. The constructor fills the
 * list and the names together, and afterwards both are only read.
 */
#include "AlgorithmRegistry.h"

#include "AlgorithmBasic.h"
#include "AlgorithmMaxRects.h"
#include "settings/core/Error.h"

AlgorithmRegistry& AlgorithmRegistry::instance()
{
    static AlgorithmRegistry registry;
    return registry;
}

AlgorithmRegistry::AlgorithmRegistry()
{
    m_algorithms.push_back(std::make_unique<AlgorithmMaxRects>());
    m_algorithms.push_back(std::make_unique<AlgorithmBasic>());
    // Names are taken from the finished list, so an algorithm added to the list must be pushed
    // before this loop to appear among them.
    for (const auto& algorithm : m_algorithms)
        m_names.append(algorithm->name());
}

QList<const Algorithm*> AlgorithmRegistry::algorithms() const
{
    // The pointers do not own: the registry keeps the algorithms until the program ends.
    QList<const Algorithm*> list;
    for (const auto& algorithm : m_algorithms)
        list.append(algorithm.get());
    return list;
}

const Algorithm* AlgorithmRegistry::algorithmById(int id) const
{
    for (const auto& algorithm : m_algorithms) {
        if (algorithm->id() == id)
            return algorithm.get();
    }
    throw Error(18, QStringLiteral("Unknown algorithm"));
}

const Algorithm* AlgorithmRegistry::findByName(const QString& name) const
{
    for (const auto& algorithm : m_algorithms) {
        if (algorithm->name() == name)
            return algorithm.get();
    }
    return nullptr;
}

int AlgorithmRegistry::algorithmId(const QString& name) const
{
    const Algorithm* algorithm = findByName(name);
    // An unknown name gives -1, while algorithmById() throws for an unknown id.
    return algorithm ? algorithm->id() : -1;
}

void AlgorithmRegistry::installAsAlgorithmCatalog()
{
    AlgorithmCatalog::install(&instance());
}

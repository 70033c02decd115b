#include "SizeFrontier.h"

#include <algorithm>

SizeFrontier::SizeFrontier(bool allowRotation)
    : m_allowRotation(allowRotation)
{
}

// With rotation, a rectangle holds a size either way exactly when its shorter side
// holds the size's shorter side and its longer side the longer one.
SizeFrontier::Size SizeFrontier::normalized(int width, int height) const
{
    if (m_allowRotation)
        return Size{std::min(width, height), std::max(width, height)};
    return Size{width, height};
}

void SizeFrontier::add(int width, int height)
{
    m_sizes.push_back(normalized(width, height));
}

void SizeFrontier::finish()
{
    std::sort(m_sizes.begin(), m_sizes.end(), [](const Size& a, const Size& b) { return a.across < b.across; });
    for (size_t i = 1; i < m_sizes.size(); ++i)
        m_sizes[i].along = std::min(m_sizes[i].along, m_sizes[i - 1].along);
}

bool SizeFrontier::fitsSome(int width, int height) const
{
    const Size room = normalized(width, height);
    const auto beyond = std::upper_bound(m_sizes.cbegin(), m_sizes.cend(), room.across,
                                         [](int across, const Size& size) { return across < size.across; });
    return beyond != m_sizes.cbegin() && std::prev(beyond)->along <= room.along;
}

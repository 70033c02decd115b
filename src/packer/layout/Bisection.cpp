/*
 * Narrows a range of lengths by trying its middle and moving one end there. The callback turns a
 * wanted length into a size and a length, and that returned length is what is recorded and becomes
 * the new end. The search is finished when the middle gives a length already tried, so
 * isFinished() belongs before each nextSize() and record().
 */
#include "Bisection.h"

Bisection::Bisection(qint64 low, qint64 high, bool roundUp, SizeForLength sizeFor)
    : m_low(low)
    , m_high(high)
    , m_roundUp(roundUp)
    , m_sizeFor(std::move(sizeFor))
{
}

int Bisection::lengthBetween(qint64 a, qint64 b) const
{
    // Between 4 and 7 this gives 5, or 6 when rounding up.
    return int((a + b + (m_roundUp ? 1 : 0)) / 2);
}

bool Bisection::isFinished() const
{
    return m_tried.contains(m_sizeFor(lengthBetween(m_low, m_high)).second);
}

QSize Bisection::nextSize() const
{
    return m_sizeFor(lengthBetween(m_low, m_high)).first;
}

void Bisection::record(bool gained)
{
    const int length = m_sizeFor(lengthBetween(m_low, m_high)).second;
    m_tried.append(length);
    if (gained)
        m_high = length;
    else
        m_low = length;
}

QList<QSize> Bisection::plannedSizes(int steps) const
{
    QList<QSize> sizes;
    plan(m_low, m_high, m_tried, steps, sizes);
    return sizes;
}

void Bisection::plan(qint64 low, qint64 high, QList<int> tried, int steps, QList<QSize>& sizes) const
{
    if (steps <= 0)
        return;
    const QPair<QSize, int> candidate = m_sizeFor(lengthBetween(low, high));
    if (tried.contains(candidate.second))
        return;
    if (!sizes.contains(candidate.first))
        sizes.append(candidate.first);
    tried.append(candidate.second);
    // Follows both outcomes, a gain first. Each branch has its own copy of tried, so neither sees
    // the other's lengths.
    plan(low, candidate.second, tried, steps - 1, sizes);
    plan(candidate.second, high, tried, steps - 1, sizes);
}

QList<QSize> Bisection::longestSizes(int count, const QSize& current) const
{
    QList<QSize> sizes;
    for (qint64 length = lengthBetween(std::max(m_low, m_high - 1), m_high); length > m_low && sizes.size() < count;
         --length) {
        const QPair<QSize, int> candidate = m_sizeFor(int(length));
        if (candidate.first != current && !sizes.contains(candidate.first) && !m_tried.contains(candidate.second))
            sizes.append(candidate.first);
    }
    return sizes;
}

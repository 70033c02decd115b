#include "MaxRectsBinPack.h"

#include <climits>
#include <cstdlib>

namespace {

int commonLength(int a1, int a2, int b1, int b2)
{
    if (a2 < b1 || b2 < a1)
        return 0;
    return std::min(a2, b2) - std::max(a1, b1);
}

// Walks the free rectangles and their upright and turned candidates, keeping the one
// the scorer rates strictly best (so earlier candidates win ties).
template<typename Score>
BinRect bestCandidate(const QList<BinRect>& freeRectangles, int width, int height, bool allowRotation, Score score)
{
    BinRect best;
    for (const BinRect& free : freeRectangles) {
        if (free.width >= width && free.height >= height)
            score(free, BinRect{free.x, free.y, width, height, false}, best);
        if (allowRotation && free.width >= height && free.height >= width)
            score(free, BinRect{free.x, free.y, height, width, true}, best);
    }
    return best;
}

} // namespace

void MaxRectsBinPack::init(int width, int height, bool allowRotation)
{
    m_binWidth = width;
    m_binHeight = height;
    m_allowRotation = allowRotation;
    m_usedRectangles.clear();
    m_byLeft.clear();
    m_byRight.clear();
    m_byTop.clear();
    m_byBottom.clear();
    m_freeRectangles = {BinRect{0, 0, width, height, false}};
}

void MaxRectsBinPack::insert(const QList<Sprite>& sprites, QList<BinRect>& destination, int heuristic)
{
    destination.clear();
    QList<QSize> remaining;
    remaining.reserve(sprites.size());
    for (const Sprite& sprite : sprites)
        remaining.append(sprite.layoutSize());

    while (!remaining.isEmpty()) {
        int best1 = INT_MAX;
        int best2 = INT_MAX;
        int bestIndex = -1;
        BinRect bestNode;
        for (int i = 0; i < remaining.size(); ++i) {
            int score1 = 0;
            int score2 = 0;
            const BinRect node = findPositionForNewNode(remaining.at(i).width(), remaining.at(i).height(), heuristic, score1, score2);
            if (score1 < best1 || (score1 == best1 && score2 < best2)) {
                bestIndex = i;
                bestNode = node;
                best1 = score1;
                best2 = score2;
            }
        }
        if (bestIndex < 0)
            return;
        placeRect(bestNode);
        destination.append(bestNode);
        remaining.removeAt(bestIndex);
    }
}

BinRect MaxRectsBinPack::findPositionForNewNode(int width, int height, int heuristic, int& score1, int& score2) const
{
    score1 = INT_MAX;
    score2 = INT_MAX;
    BinRect node;
    const auto twoScores = [&](auto firstAndSecond) {
        return bestCandidate(m_freeRectangles, width, height, m_allowRotation,
                             [&](const BinRect& free, const BinRect& candidate, BinRect& best) {
                                 const QPair<int, int> s = firstAndSecond(free, candidate);
                                 if (s.first < score1 || (s.first == score1 && s.second < score2)) {
                                     best = candidate;
                                     score1 = s.first;
                                     score2 = s.second;
                                 }
                             });
    };
    const auto leftovers = [](const BinRect& free, const BinRect& candidate) {
        return QPair<int, int>(std::abs(free.width - candidate.width), std::abs(free.height - candidate.height));
    };

    switch (heuristic) {
    case ShortSideFit:
        node = twoScores([&](const BinRect& f, const BinRect& c) {
            const QPair<int, int> l = leftovers(f, c);
            return QPair<int, int>(std::min(l.first, l.second), std::max(l.first, l.second));
        });
        break;
    case LongSideFit:
        node = twoScores([&](const BinRect& f, const BinRect& c) {
            const QPair<int, int> l = leftovers(f, c);
            return QPair<int, int>(std::max(l.first, l.second), std::min(l.first, l.second));
        });
        break;
    case AreaFit:
        node = twoScores([&](const BinRect& f, const BinRect& c) {
            const QPair<int, int> l = leftovers(f, c);
            return QPair<int, int>(f.width * f.height - width * height, std::min(l.first, l.second));
        });
        break;
    case BottomLeft:
        node = twoScores([](const BinRect& f, const BinRect& c) { return QPair<int, int>(f.y + c.height, f.x); });
        break;
    case ContactPoint: {
        int bestContact = -1;
        node = bestCandidate(m_freeRectangles, width, height, m_allowRotation,
                             [&](const BinRect&, const BinRect& candidate, BinRect& best) {
                                 const int contact = contactPointScore(candidate.x, candidate.y, candidate.width, candidate.height);
                                 if (contact > bestContact) {
                                     best = candidate;
                                     bestContact = contact;
                                 }
                             });
        score1 = -bestContact;
        break;
    }
    default:
        break;
    }
    if (node.height == 0) {
        score1 = INT_MAX;
        score2 = INT_MAX;
    }
    return node;
}

int MaxRectsBinPack::contactPointScore(int x, int y, int width, int height) const
{
    int score = 0;
    if (x == 0 || x + width == m_binWidth)
        score += height;
    if (y == 0 || y + height == m_binHeight)
        score += width;
    const auto addVertical = [&](const QMultiHash<int, Interval>& index, int key) {
        for (auto it = index.constFind(key); it != index.constEnd() && it.key() == key; ++it)
            score += commonLength(it->first, it->second, y, y + height);
    };
    const auto addHorizontal = [&](const QMultiHash<int, Interval>& index, int key) {
        for (auto it = index.constFind(key); it != index.constEnd() && it.key() == key; ++it)
            score += commonLength(it->first, it->second, x, x + width);
    };
    addVertical(m_byLeft, x + width);
    addVertical(m_byRight, x);
    addHorizontal(m_byTop, y + height);
    addHorizontal(m_byBottom, y);
    return score;
}

void MaxRectsBinPack::placeRect(const BinRect& node)
{
    int count = m_freeRectangles.size();
    for (int i = 0; i < count; ++i) {
        const BinRect free = m_freeRectangles.at(i); // the split appends to the list
        if (splitFreeNode(free, node)) {
            m_freeRectangles.removeAt(i);
            --i;
            --count;
        }
    }
    pruneFreeList();
    m_usedRectangles.append(node);
    m_byLeft.insert(node.x, Interval(node.y, node.y + node.height));
    m_byRight.insert(node.x + node.width, Interval(node.y, node.y + node.height));
    m_byTop.insert(node.y, Interval(node.x, node.x + node.width));
    m_byBottom.insert(node.y + node.height, Interval(node.x, node.x + node.width));
}

bool MaxRectsBinPack::splitFreeNode(const BinRect& free, const BinRect& used)
{
    if (used.x >= free.x + free.width || used.x + used.width <= free.x || used.y >= free.y + free.height
        || used.y + used.height <= free.y)
        return false;
    if (used.y > free.y) {
        BinRect above = free;
        above.height = used.y - free.y;
        m_freeRectangles.append(above);
    }
    if (used.y + used.height < free.y + free.height) {
        BinRect below = free;
        below.y = used.y + used.height;
        below.height = free.y + free.height - (used.y + used.height);
        m_freeRectangles.append(below);
    }
    if (used.x > free.x && used.x < free.x + free.width) {
        BinRect left = free;
        left.width = used.x - free.x;
        m_freeRectangles.append(left);
    }
    if (used.x + used.width < free.x + free.width) {
        BinRect right = free;
        right.x = used.x + used.width;
        right.width = free.x + free.width - (used.x + used.width);
        m_freeRectangles.append(right);
    }
    return true;
}

void MaxRectsBinPack::pruneFreeList()
{
    for (int i = 0; i < m_freeRectangles.size(); ++i) {
        for (int j = i + 1; j < m_freeRectangles.size(); ++j) {
            if (m_freeRectangles.at(i).isContainedIn(m_freeRectangles.at(j))) {
                m_freeRectangles.removeAt(i);
                --i;
                break;
            }
            if (m_freeRectangles.at(j).isContainedIn(m_freeRectangles.at(i))) {
                m_freeRectangles.removeAt(j);
                --j;
            }
        }
    }
}

#include "MaxRectsBinPack.h"

#include <climits>
#include <cstdlib>

#include <QVector>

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
BinRect scanCandidates(const QVector<BinRect>& freeRectangles, int width, int height, bool allowRotation, Score score)
{
    BinRect best;
    for (const BinRect& free : freeRectangles) {
        if (free.width >= width && free.height >= height)
            score(free, BinRect{free.x, free.y, width, height, false, free.id}, best);
        if (allowRotation && free.width >= height && free.height >= width)
            score(free, BinRect{free.x, free.y, height, width, true, free.id}, best);
    }
    return best;
}

// Whether the two rectangles touch along a piece of an edge of positive length.
bool sharesEdge(const BinRect& a, const BinRect& b)
{
    const bool besideX = a.x + a.width == b.x || b.x + b.width == a.x;
    const bool besideY = a.y + a.height == b.y || b.y + b.height == a.y;
    return (besideX && commonLength(a.y, a.y + a.height, b.y, b.y + b.height) > 0)
        || (besideY && commonLength(a.x, a.x + a.width, b.x, b.x + b.width) > 0);
}

} // namespace

void MaxRectsBinPack::init(int width, int height, bool allowRotation)
{
    m_binWidth = width;
    m_binHeight = height;
    m_allowRotation = allowRotation;
    m_usedRectangles.clear();
    m_byLeft.reset(width);
    m_byRight.reset(width);
    m_byTop.reset(height);
    m_byBottom.reset(height);
    m_freeRectangles.clear();
    m_freeAlive.assign(1, false);
    m_nextFreeId = 1;
    appendFree(BinRect{0, 0, width, height, false});
}

void MaxRectsBinPack::insert(const QList<Sprite>& sprites, QList<BinRect>& destination, int heuristic)
{
    destination.clear();

    // Sprites of one size always score alike, so they are scored once per size; of equal
    // scores the sprite earliest in the list wins, as in a scan of every sprite.
    struct Group
    {
        QSize size;
        QVector<int> indexes; // ascending; the first is the one placed next
        int next = 0;
        Candidate candidate;
    };
    QVector<Group> groups;
    QHash<quint64, int> groupOfSize;
    for (int i = 0; i < sprites.size(); ++i) {
        const QSize size = sprites.at(i).layoutSize();
        const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
        auto found = groupOfSize.find(key);
        if (found == groupOfSize.end()) {
            found = groupOfSize.insert(key, groups.size());
            groups.append(Group{size, {}, 0, Candidate{BinRect(), INT_MAX, INT_MAX, 0}});
        }
        groups[found.value()].indexes.append(i);
    }
    for (Group& group : groups)
        group.candidate = bestCandidate(group.size.width(), group.size.height(), heuristic, m_freeRectangles);

    // A best node stays best until its free rectangle goes away or another candidate
    // beats it. Only candidates in the new free rectangles are new; and a contact score
    // only grows, only for candidates in a free rectangle that shares an edge with the
    // placed node. So those are the only challengers, and the result is the full scan's.
    const bool contact = heuristic == ContactPoint;
    QVector<BinRect> challengers;
    while (!groups.isEmpty()) {
        int best = -1;
        for (int g = 0; g < groups.size(); ++g) {
            const Candidate& c = groups.at(g).candidate;
            if (c.freeRectId == 0)
                continue;
            if (best < 0)
                best = g;
            const Candidate& b = groups.at(best).candidate;
            if (c.score1 < b.score1 || (c.score1 == b.score1 && c.score2 < b.score2)
                || (c.score1 == b.score1 && c.score2 == b.score2
                    && groups.at(g).indexes.at(groups.at(g).next) < groups.at(best).indexes.at(groups.at(best).next)))
                best = g;
        }
        if (best < 0)
            return;
        const BinRect node = groups.at(best).candidate.node;
        const quint64 firstNewId = m_nextFreeId;
        placeRect(node);
        destination.append(node);
        if (++groups[best].next == groups.at(best).indexes.size())
            groups.removeAt(best);

        challengers.clear();
        for (const BinRect& free : qAsConst(m_freeRectangles)) {
            if (free.id >= firstNewId || (contact && sharesEdge(free, node)))
                challengers.append(free);
        }
        for (Group& group : groups) {
            Candidate& c = group.candidate;
            if (c.freeRectId == 0)
                continue; // fitted nowhere before; the free rectangles only shrink
            if (!isFreeRectAlive(c.freeRectId)) {
                c = bestCandidate(group.size.width(), group.size.height(), heuristic, m_freeRectangles);
                continue;
            }
            if (contact && sharesEdge(c.node, node))
                c.score1 = -contactPointScore(c.node.x, c.node.y, c.node.width, c.node.height);
            const Candidate challenger = bestCandidate(group.size.width(), group.size.height(), heuristic, challengers);
            if (challenger.freeRectId != 0 && isBetter(challenger, c))
                c = challenger;
        }
    }
}

bool MaxRectsBinPack::isBetter(const Candidate& a, const Candidate& b)
{
    if (a.score1 != b.score1)
        return a.score1 < b.score1;
    if (a.score2 != b.score2)
        return a.score2 < b.score2;
    if (a.freeRectId != b.freeRectId)
        return a.freeRectId < b.freeRectId;
    return !a.node.rotated && b.node.rotated;
}

bool MaxRectsBinPack::isFreeRectAlive(quint64 id) const
{
    return id < m_freeAlive.size() && m_freeAlive[size_t(id)];
}

MaxRectsBinPack::Candidate MaxRectsBinPack::bestCandidate(int width, int height, int heuristic,
                                                          const QVector<BinRect>& freeRectangles) const
{
    Candidate candidate{BinRect(), INT_MAX, INT_MAX, 0};
    candidate.node = findPositionIn(freeRectangles, width, height, heuristic, candidate.score1, candidate.score2);
    if (candidate.node.height != 0)
        candidate.freeRectId = candidate.node.id;
    return candidate;
}

BinRect MaxRectsBinPack::findPositionForNewNode(int width, int height, int heuristic, int& score1, int& score2) const
{
    return findPositionIn(m_freeRectangles, width, height, heuristic, score1, score2);
}

BinRect MaxRectsBinPack::findPositionIn(const QVector<BinRect>& freeRectangles, int width, int height, int heuristic,
                                        int& score1, int& score2) const
{
    score1 = INT_MAX;
    score2 = INT_MAX;
    BinRect node;
    const auto twoScores = [&](auto firstAndSecond) {
        return scanCandidates(freeRectangles, width, height, m_allowRotation,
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
        node = scanCandidates(freeRectangles, width, height, m_allowRotation,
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
    score += m_byLeft.coveredLength(x + width, y, y + height);
    score += m_byRight.coveredLength(x, y, y + height);
    score += m_byTop.coveredLength(y + height, x, x + width);
    score += m_byBottom.coveredLength(y, x, x + width);
    return score;
}

void MaxRectsBinPack::placeRect(const BinRect& node)
{
    int count = m_freeRectangles.size();
    for (int i = 0; i < count; ++i) {
        const BinRect free = m_freeRectangles.at(i); // the split appends to the list
        if (splitFreeNode(free, node)) {
            removeFreeAt(i);
            --i;
            --count;
        }
    }
    pruneFreeList(count);
    m_usedRectangles.append(node);
    m_byLeft.add(node.x, node.y, node.y + node.height);
    m_byRight.add(node.x + node.width, node.y, node.y + node.height);
    m_byTop.add(node.y, node.x, node.x + node.width);
    m_byBottom.add(node.y + node.height, node.x, node.x + node.width);
}

bool MaxRectsBinPack::appendFree(const BinRect& rect)
{
    BinRect free = rect;
    free.rotated = false;
    free.id = m_nextFreeId++;
    m_freeRectangles.append(free);
    if (m_freeAlive.size() <= free.id)
        m_freeAlive.resize(size_t(free.id) * 2 + 1, false);
    m_freeAlive[size_t(free.id)] = true;
    return true;
}

void MaxRectsBinPack::removeFreeAt(int index)
{
    m_freeAlive[size_t(m_freeRectangles.at(index).id)] = false;
    m_freeRectangles.removeAt(index);
}

bool MaxRectsBinPack::splitFreeNode(const BinRect& free, const BinRect& used)
{
    if (used.x >= free.x + free.width || used.x + used.width <= free.x || used.y >= free.y + free.height
        || used.y + used.height <= free.y)
        return false;
    if (used.y > free.y) {
        BinRect above = free;
        above.height = used.y - free.y;
        appendFree(above);
    }
    if (used.y + used.height < free.y + free.height) {
        BinRect below = free;
        below.y = used.y + used.height;
        below.height = free.y + free.height - (used.y + used.height);
        appendFree(below);
    }
    if (used.x > free.x && used.x < free.x + free.width) {
        BinRect left = free;
        left.width = used.x - free.x;
        appendFree(left);
    }
    if (used.x + used.width < free.x + free.width) {
        BinRect right = free;
        right.x = used.x + used.width;
        right.width = free.x + free.width - (used.x + used.width);
        appendFree(right);
    }
    return true;
}

void MaxRectsBinPack::pruneFreeList(int firstNew)
{
    // The rectangles before firstNew contain none of each other, and none of them can lie
    // inside a new piece (each piece lies inside a rectangle that was split away). So the
    // full pairwise pass reduces to: drop new pieces inside an old rectangle, then the
    // pairwise pass among the new pieces, in list order.
    for (int i = firstNew; i < m_freeRectangles.size(); ++i) {
        for (int j = 0; j < firstNew; ++j) {
            if (m_freeRectangles.at(i).isContainedIn(m_freeRectangles.at(j))) {
                removeFreeAt(i);
                --i;
                break;
            }
        }
    }
    for (int i = firstNew; i < m_freeRectangles.size(); ++i) {
        for (int j = i + 1; j < m_freeRectangles.size(); ++j) {
            if (m_freeRectangles.at(i).isContainedIn(m_freeRectangles.at(j))) {
                removeFreeAt(i);
                --i;
                break;
            }
            if (m_freeRectangles.at(j).isContainedIn(m_freeRectangles.at(i))) {
                removeFreeAt(j);
                --j;
            }
        }
    }
}

#include "MaxRectsBinPack.h"

#include <climits>
#include <cstdlib>

#include <QSet>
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
    m_freeRectangles.clear();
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

    // Except for contact scoring, a best node only changes when its free rectangle goes
    // away or a new free rectangle beats it; new rectangles come after all old ones in
    // the list, so they win only when strictly better, exactly as a full scan decides.
    const bool cacheable = heuristic != ContactPoint;
    QSet<quint64> alive;
    QVector<BinRect> added;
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

        alive.clear();
        added.clear();
        for (const BinRect& free : qAsConst(m_freeRectangles)) {
            alive.insert(free.id);
            if (free.id >= firstNewId)
                added.append(free);
        }
        for (Group& group : groups) {
            Candidate& c = group.candidate;
            if (!cacheable || (c.freeRectId != 0 && !alive.contains(c.freeRectId))) {
                c = bestCandidate(group.size.width(), group.size.height(), heuristic, m_freeRectangles);
                continue;
            }
            if (c.freeRectId == 0)
                continue; // fitted nowhere before; the new pieces are smaller still
            const Candidate challenger = bestCandidate(group.size.width(), group.size.height(), heuristic, added);
            if (challenger.freeRectId != 0
                && (challenger.score1 < c.score1 || (challenger.score1 == c.score1 && challenger.score2 < c.score2)))
                c = challenger;
        }
    }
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
    pruneFreeList(count);
    m_usedRectangles.append(node);
    m_byLeft.insert(node.x, Interval(node.y, node.y + node.height));
    m_byRight.insert(node.x + node.width, Interval(node.y, node.y + node.height));
    m_byTop.insert(node.y, Interval(node.x, node.x + node.width));
    m_byBottom.insert(node.y + node.height, Interval(node.x, node.x + node.width));
}

bool MaxRectsBinPack::appendFree(const BinRect& rect)
{
    BinRect free = rect;
    free.rotated = false;
    free.id = m_nextFreeId++;
    m_freeRectangles.append(free);
    return true;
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
                m_freeRectangles.removeAt(i);
                --i;
                break;
            }
        }
    }
    for (int i = firstNew; i < m_freeRectangles.size(); ++i) {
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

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

// Sprites of one size always score alike, so they are scored once per size. A group
// keeps a short list of its best candidates, best first, with the promise that every
// candidate outside the list is worse than every one in it (a complete list holds them
// all). Candidates only appear in new free rectangles, and a contact score only grows,
// only where a free rectangle shares an edge with the placed node; so offering those
// to the list after each placement keeps the promise, and the head of the list is what
// a scan of every free rectangle would choose.
struct MaxRectsBinPack::Group
{
    QSize size;
    QVector<int> indexes; // ascending; the first is the one placed next
    int next = 0;
    std::vector<Candidate> best;
    bool complete = false;
    bool retired = false; // all placed, or fits nowhere (free rectangles only shrink)
};

namespace {
constexpr size_t CandidatesKept = 12;
}

void MaxRectsBinPack::insert(const QList<Sprite>& sprites, QList<BinRect>& destination, int heuristic)
{
    QVector<QSize> sizes;
    sizes.reserve(sprites.size());
    for (const Sprite& sprite : sprites)
        sizes.append(sprite.layoutSize());
    insert(sizes, destination, heuristic);
}

void MaxRectsBinPack::insert(const QVector<QSize>& sizes, QList<BinRect>& destination, int heuristic)
{
    destination.clear();
    if (heuristic < ShortSideFit || heuristic > ContactPoint)
        return;

    QVector<Group> groups;
    QHash<quint64, int> groupOfSize;
    for (int i = 0; i < sizes.size(); ++i) {
        const QSize size = sizes.at(i);
        const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
        auto found = groupOfSize.find(key);
        if (found == groupOfSize.end()) {
            found = groupOfSize.insert(key, groups.size());
            groups.append(Group{size, {}, 0, {}, false, false});
        }
        groups[found.value()].indexes.append(i);
    }
    for (Group& group : groups)
        refill(group, heuristic);

    const bool contact = heuristic == ContactPoint;
    QVector<BinRect> challengers;
    int remaining = groups.size();
    while (remaining > 0) {
        if (m_cancel && m_cancel->load(std::memory_order_relaxed))
            return;
        int best = -1;
        for (int g = 0; g < groups.size(); ++g) {
            const Candidate* c = head(groups[g], heuristic);
            if (!c)
                continue;
            if (best < 0) {
                best = g;
                continue;
            }
            const Candidate& b = groups.at(best).best.front();
            if (c->score1 < b.score1 || (c->score1 == b.score1 && c->score2 < b.score2)
                || (c->score1 == b.score1 && c->score2 == b.score2
                    && groups.at(g).indexes.at(groups.at(g).next) < groups.at(best).indexes.at(groups.at(best).next)))
                best = g;
        }
        if (best < 0)
            return;
        const BinRect node = groups.at(best).best.front().node;
        const quint64 firstNewId = m_nextFreeId;
        placeRect(node);
        destination.append(node);
        if (++groups[best].next == groups.at(best).indexes.size()) {
            groups[best].retired = true;
            groups[best].best.clear();
            --remaining;
        }

        challengers.clear();
        for (const BinRect& free : qAsConst(m_freeRectangles)) {
            if (free.id >= firstNewId || (contact && sharesEdge(free, node)))
                challengers.append(free);
        }
        for (Group& group : groups) {
            if (group.retired)
                continue;
            if (contact)
                rescoreTouched(group, node);
            forEachCandidate(challengers, group.size, heuristic, [&](const Candidate& c) { offer(group, c); });
        }
    }
}

template<typename Visit>
void MaxRectsBinPack::forEachCandidate(const QVector<BinRect>& freeRectangles, const QSize& size, int heuristic,
                                       Visit visit) const
{
    const int w = size.width();
    const int h = size.height();
    for (const BinRect& free : freeRectangles) {
        if (free.width >= w && free.height >= h)
            visit(scored(free, BinRect{free.x, free.y, w, h, false, free.id}, heuristic));
        if (m_allowRotation && free.width >= h && free.height >= w)
            visit(scored(free, BinRect{free.x, free.y, h, w, true, free.id}, heuristic));
    }
}

MaxRectsBinPack::Candidate MaxRectsBinPack::scored(const BinRect& free, const BinRect& node, int heuristic) const
{
    // The sprite's own size: the node's, unturned.
    const int area = node.width * node.height;
    const int leftoverX = std::abs(free.width - node.width);
    const int leftoverY = std::abs(free.height - node.height);
    Candidate c{node, INT_MAX, INT_MAX, free.id};
    switch (heuristic) {
    case ShortSideFit:
        c.score1 = std::min(leftoverX, leftoverY);
        c.score2 = std::max(leftoverX, leftoverY);
        break;
    case LongSideFit:
        c.score1 = std::max(leftoverX, leftoverY);
        c.score2 = std::min(leftoverX, leftoverY);
        break;
    case AreaFit:
        c.score1 = free.width * free.height - area;
        c.score2 = std::min(leftoverX, leftoverY);
        break;
    case BottomLeft:
        c.score1 = free.y + node.height;
        c.score2 = free.x;
        break;
    case ContactPoint:
        c.score1 = -contactPointScore(node.x, node.y, node.width, node.height);
        break;
    default:
        break;
    }
    return c;
}

const MaxRectsBinPack::Candidate* MaxRectsBinPack::head(Group& group, int heuristic)
{
    while (!group.retired) {
        while (!group.best.empty() && !isFreeRectAlive(group.best.front().freeRectId))
            group.best.erase(group.best.begin());
        if (!group.best.empty())
            return &group.best.front();
        refill(group, heuristic);
    }
    return nullptr;
}

void MaxRectsBinPack::refill(Group& group, int heuristic)
{
    group.best.clear();
    group.complete = true;
    forEachCandidate(m_freeRectangles, group.size, heuristic, [&](const Candidate& c) { offer(group, c); });
    group.retired = group.best.empty();
}

void MaxRectsBinPack::offer(Group& group, const Candidate& candidate)
{
    std::vector<Candidate>& best = group.best;
    if (!group.complete && (best.empty() || !isBetter(candidate, best.back())))
        return;
    for (const Candidate& kept : best) {
        if (kept.freeRectId == candidate.freeRectId && kept.node.rotated == candidate.node.rotated)
            return; // already kept, and rescored when it was touched
    }
    const auto at = std::upper_bound(best.begin(), best.end(), candidate,
                                     [](const Candidate& a, const Candidate& b) { return isBetter(a, b); });
    best.insert(at, candidate);
    if (best.size() > CandidatesKept) {
        best.pop_back();
        group.complete = false;
    }
}

void MaxRectsBinPack::rescoreTouched(Group& group, const BinRect& placed)
{
    bool changed = false;
    for (Candidate& kept : group.best) {
        if (sharesEdge(kept.node, placed)) {
            kept.score1 = -contactPointScore(kept.node.x, kept.node.y, kept.node.width, kept.node.height);
            changed = true;
        }
    }
    if (changed)
        std::stable_sort(group.best.begin(), group.best.end(), [](const Candidate& a, const Candidate& b) { return isBetter(a, b); });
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

BinRect MaxRectsBinPack::findPositionForNewNode(int width, int height, int heuristic, int& score1, int& score2) const
{
    Candidate best{BinRect(), INT_MAX, INT_MAX, 0};
    if (heuristic >= ShortSideFit && heuristic <= ContactPoint) {
        forEachCandidate(m_freeRectangles, QSize(width, height), heuristic, [&best](const Candidate& c) {
            if (c.score1 < best.score1 || (c.score1 == best.score1 && c.score2 < best.score2))
                best = c;
        });
    }
    score1 = best.score1;
    score2 = best.score2;
    if (best.node.height == 0) {
        score1 = INT_MAX;
        score2 = INT_MAX;
    }
    return best.node;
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

#include "MaxRectsBinPack.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <type_traits>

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

constexpr size_t CandidatesKept = 12;

// Calls f with the heuristic as a compile-time constant; does nothing for an unknown one.
template<typename F>
void withHeuristic(int heuristic, F f)
{
    using H = MaxRectsBinPack;
    switch (heuristic) {
    case H::ShortSideFit:
        return f(std::integral_constant<int, H::ShortSideFit>());
    case H::LongSideFit:
        return f(std::integral_constant<int, H::LongSideFit>());
    case H::AreaFit:
        return f(std::integral_constant<int, H::AreaFit>());
    case H::BottomLeft:
        return f(std::integral_constant<int, H::BottomLeft>());
    case H::ContactPoint:
        return f(std::integral_constant<int, H::ContactPoint>());
    default:
        return;
    }
}

} // namespace

void MaxRectsBinPack::init(int width, int height, bool allowRotation)
{
    m_binWidth = width;
    m_binHeight = height;
    m_allowRotation = allowRotation;
    m_tracksContacts = true;
    m_usedRectangles.clear();
    m_byLeft.reset(width);
    m_byRight.reset(width);
    m_byTop.reset(height);
    m_byBottom.reset(height);
    m_freeRectangles.clear();
    m_freeAlive.assign(1, 0);
    m_touched.assign(1, false);
    m_nextFreeId = 1;
    appendFree(BinRect{0, 0, width, height, false});
}

// A group's best candidates, best first, at most CandidatesKept of them, in a buffer of
// its own: taking the best and dropping the worst move nothing.
class MaxRectsBinPack::CandidateList
{
public:
    bool isEmpty() const { return m_first == m_end; }
    const Candidate& best() const { return m_items[m_first]; }
    const Candidate& worst() const { return m_items[m_end - 1]; }
    void dropBest() { ++m_first; }
    void clear() { m_first = m_end = 0; }
    Candidate* begin() { return m_items + m_first; }
    Candidate* end() { return m_items + m_end; }

    bool contains(const Candidate& candidate) const
    {
        for (int i = m_first; i < m_end; ++i) {
            if (m_items[i].freeRectId == candidate.freeRectId && m_items[i].rotated == candidate.rotated)
                return true;
        }
        return false;
    }

    // Returns whether the worst candidate had to go to make room.
    bool insert(const Candidate& candidate)
    {
        if (m_end == Capacity) {
            std::copy(m_items + m_first, m_items + m_end, m_items);
            m_end -= m_first;
            m_first = 0;
        }
        Candidate* at = begin();
        while (at != end() && !isBetter(candidate, *at))
            ++at;
        std::copy_backward(at, end(), end() + 1);
        *at = candidate;
        if (++m_end - m_first <= int(CandidatesKept))
            return false;
        --m_end;
        return true;
    }

    void sort()
    {
        std::sort(begin(), end(), [](const Candidate& a, const Candidate& b) { return isBetter(a, b); });
    }

private:
    static constexpr int Capacity = int(CandidatesKept) * 3 / 2 + 1;
    Candidate m_items[Capacity];
    int m_first = 0;
    int m_end = 0;
};

// Sprites of one size always score alike, so they are scored once per size. A group
// keeps a short list of its best candidates with the promise that every candidate
// outside the list is worse than every one in it (a complete list holds them all).
// Candidates only appear in new free rectangles, and a contact score only grows, only
// where a free rectangle shares an edge with the placed node; so offering those to the
// list after each placement keeps the promise, and the best live candidate of the list
// is what a scan of every free rectangle would choose.
struct MaxRectsBinPack::Group
{
    int width;
    int height;
    QVector<int> indexes; // ascending; the first is the one placed next
    int next = 0;
    // May hold candidates whose free rectangle is gone; they are skipped.
    CandidateList kept;
    bool complete = false;
    bool retired = false; // all placed, or fits nowhere (free rectangles only shrink)
};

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
    withHeuristic(heuristic, [&](auto chosen) { insertWith<decltype(chosen)::value>(sizes, destination); });
}

template<int heuristic>
void MaxRectsBinPack::insertWith(const QVector<QSize>& sizes, QList<BinRect>& destination)
{
    // Only contact scores read the edges of placed rectangles.
    m_tracksContacts = heuristic == ContactPoint;
    QVector<Group> groups;
    groups.reserve(sizes.size());
    QHash<quint64, int> groupOfSize;
    for (int i = 0; i < sizes.size(); ++i) {
        const QSize size = sizes.at(i);
        const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
        auto found = groupOfSize.find(key);
        if (found == groupOfSize.end()) {
            found = groupOfSize.insert(key, groups.size());
            groups.append(Group{size.width(), size.height(), {}, 0, {}, false, false});
        }
        groups[found.value()].indexes.append(i);
    }
    for (Group& group : groups)
        refill<heuristic>(group);

    QVector<BinRect> challengers;
    int remaining = groups.size();
    while (remaining > 0) {
        if (m_cancel && m_cancel->load(std::memory_order_relaxed))
            return;
        const QPair<Group*, const Candidate*> best = bestCandidate<heuristic>(groups);
        if (!best.first)
            return;
        Group& group = *best.first;
        const BinRect node = nodeOf(group, *best.second);
        const quint32 firstNewId = m_nextFreeId;
        placeRect(node);
        destination.append(node);
        if (++group.next == group.indexes.size()) {
            group.retired = true;
            group.kept.clear();
            --remaining;
        }
        offerChanges<heuristic>(groups, node, firstNewId, challengers);
    }
}

template<int heuristic>
QPair<MaxRectsBinPack::Group*, const MaxRectsBinPack::Candidate*> MaxRectsBinPack::bestCandidate(QVector<Group>& groups)
{
    Group* best = nullptr;
    const Candidate* bestCandidate = nullptr;
    for (Group& group : groups) {
        const Candidate* c = head<heuristic>(group);
        if (!c)
            continue;
        // Ties go to the sprite that comes first.
        if (!best || c->score1 < bestCandidate->score1
            || (c->score1 == bestCandidate->score1
                && (c->score2 < bestCandidate->score2
                    || (c->score2 == bestCandidate->score2
                        && group.indexes.at(group.next) < best->indexes.at(best->next))))) {
            best = &group;
            bestCandidate = c;
        }
    }
    return qMakePair(best, bestCandidate);
}

template<int heuristic>
void MaxRectsBinPack::offerChanges(QVector<Group>& groups, const BinRect& placed, quint32 firstNewId,
                                   QVector<BinRect>& challengers)
{
    constexpr bool contact = heuristic == ContactPoint;
    challengers.clear();
    bool anyTouched = false;
    for (const BinRect& free : qAsConst(m_freeRectangles)) {
        if (free.id >= firstNewId) {
            challengers.append(free);
        } else if (contact && sharesEdge(free, placed)) {
            challengers.append(free);
            m_touched[free.id] = true;
            anyTouched = true;
        }
    }
    // A sprite larger than every challenger in one direction fits none of them.
    int widest = 0;
    int tallest = 0;
    for (const BinRect& free : qAsConst(challengers)) {
        widest = std::max(widest, free.width);
        tallest = std::max(tallest, free.height);
    }
    for (Group& group : groups) {
        if (group.retired)
            continue;
        if (anyTouched)
            rescoreTouched(group, placed);
        if ((group.width <= widest && group.height <= tallest)
            || (m_allowRotation && group.height <= widest && group.width <= tallest))
            offerChallengers<heuristic>(group, challengers);
    }
    for (const BinRect& free : qAsConst(challengers))
        m_touched[free.id] = false;
}

template<int heuristic>
MaxRectsBinPack::Candidate MaxRectsBinPack::scored(const BinRect& free, int width, int height, bool rotated) const
{
    Candidate c{INT_MAX, INT_MAX, free.id, rotated, false, false, free.x, free.y};
    const int leftoverX = free.width - width;
    const int leftoverY = free.height - height;
    if (heuristic == ShortSideFit) {
        c.score1 = std::min(leftoverX, leftoverY);
        c.score2 = std::max(leftoverX, leftoverY);
    } else if (heuristic == LongSideFit) {
        c.score1 = std::max(leftoverX, leftoverY);
        c.score2 = std::min(leftoverX, leftoverY);
    } else if (heuristic == AreaFit) {
        c.score1 = free.width * free.height - width * height;
        c.score2 = std::min(leftoverX, leftoverY);
    } else if (heuristic == BottomLeft) {
        c.score1 = free.y + height;
        c.score2 = free.x;
    } else if (heuristic == ContactPoint) {
        c.reachesRight = width == free.width;
        c.reachesBottom = height == free.height;
        c.score1 = -contactPointScore(free.x, free.y, width, height, c.reachesRight, c.reachesBottom);
    }
    return c;
}

template<int heuristic, typename Visit>
void MaxRectsBinPack::forEachCandidate(const BinRect* first, const BinRect* last, int width, int height,
                                       Visit visit) const
{
    for (const BinRect* free = first; free != last; ++free) {
        if (free->width >= width && free->height >= height)
            visit(scored<heuristic>(*free, width, height, false));
        if (m_allowRotation && free->width >= height && free->height >= width)
            visit(scored<heuristic>(*free, height, width, true));
    }
}

template<int heuristic>
inline void MaxRectsBinPack::offer(Group& group, const Candidate& candidate)
{
    CandidateList& kept = group.kept;
    if (!group.complete && (kept.isEmpty() || !isBetter(candidate, kept.worst())))
        return;
    if (heuristic == ContactPoint && kept.contains(candidate))
        return; // already kept, and rescored when it was touched
    if (kept.insert(candidate))
        group.complete = false;
}

template<int heuristic>
const MaxRectsBinPack::Candidate* MaxRectsBinPack::head(Group& group)
{
    while (!group.retired) {
        while (!group.kept.isEmpty() && !isFreeRectAlive(group.kept.best().freeRectId))
            group.kept.dropBest();
        if (!group.kept.isEmpty())
            return &group.kept.best();
        refill<heuristic>(group);
    }
    return nullptr;
}

template<int heuristic>
void MaxRectsBinPack::refill(Group& group)
{
    group.kept.clear();
    group.complete = true;
    forEachCandidate<heuristic>(m_freeRectangles.cbegin(), m_freeRectangles.cend(), group.width, group.height,
                                [&](const Candidate& c) { offer<heuristic>(group, c); });
    group.retired = group.kept.isEmpty();
}

template<int heuristic>
void MaxRectsBinPack::offerChallengers(Group& group, const QVector<BinRect>& challengers)
{
    forEachCandidate<heuristic>(challengers.cbegin(), challengers.cend(), group.width, group.height,
                                [&](const Candidate& c) { offer<heuristic>(group, c); });
}

void MaxRectsBinPack::rescoreTouched(Group& group, const BinRect& placed)
{
    bool changed = false;
    for (Candidate& kept : group.kept) {
        // A node can only touch the placed one where its free rectangle does.
        if (!m_touched[kept.freeRectId])
            continue;
        const BinRect node = nodeOf(group, kept);
        if (sharesEdge(node, placed)) {
            kept.score1 = -contactPointScore(node.x, node.y, node.width, node.height, kept.reachesRight, kept.reachesBottom);
            changed = true;
        }
    }
    if (changed)
        group.kept.sort();
}

BinRect MaxRectsBinPack::nodeOf(const Group& group, const Candidate& candidate)
{
    const int width = candidate.rotated ? group.height : group.width;
    const int height = candidate.rotated ? group.width : group.height;
    return BinRect{candidate.x, candidate.y, width, height, candidate.rotated, candidate.freeRectId};
}

BinRect MaxRectsBinPack::findPositionForNewNode(int width, int height, int heuristic, int& score1, int& score2) const
{
    Candidate best{INT_MAX, INT_MAX, 0, false, false, false, 0, 0};
    const auto keepBest = [&best](const Candidate& c) {
        if (c.score1 < best.score1 || (c.score1 == best.score1 && c.score2 < best.score2))
            best = c;
    };
    withHeuristic(heuristic, [&](auto chosen) {
        forEachCandidate<decltype(chosen)::value>(m_freeRectangles.cbegin(), m_freeRectangles.cend(), width, height,
                                                  keepBest);
    });
    score1 = best.score1;
    score2 = best.score2;
    if (best.freeRectId == 0) {
        score1 = INT_MAX;
        score2 = INT_MAX;
        return BinRect();
    }
    return BinRect{best.x, best.y, best.rotated ? height : width, best.rotated ? width : height, best.rotated,
                   best.freeRectId};
}

int MaxRectsBinPack::contactPointScore(int x, int y, int width, int height) const
{
    return contactPointScore(x, y, width, height, true, true);
}

int MaxRectsBinPack::contactPointScore(int x, int y, int width, int height, bool reachesRight, bool reachesBottom) const
{
    // Where a node in a free rectangle stops short of its right or bottom side, free space
    // lies beyond it, so nothing can touch it there.
    int score = 0;
    if (x == 0 || x + width == m_binWidth)
        score += height;
    if (y == 0 || y + height == m_binHeight)
        score += width;
    score += m_byRight.coveredLength(x, y, y + height);
    score += m_byBottom.coveredLength(y, x, x + width);
    if (reachesRight)
        score += m_byLeft.coveredLength(x + width, y, y + height);
    if (reachesBottom)
        score += m_byTop.coveredLength(y + height, x, x + width);
    return score;
}

void MaxRectsBinPack::placeRect(const BinRect& node)
{
    // Split pieces are appended behind the old rectangles; the split ones then leave the
    // list in one pass, so the list stays in ascending id order.
    const int count = m_freeRectangles.size();
    bool anySplit = false;
    for (int i = 0; i < count; ++i) {
        const BinRect free = m_freeRectangles.at(i); // the split appends to the list
        if (splitFreeNode(free, node)) {
            m_freeAlive[free.id] = 0;
            anySplit = true;
        }
    }
    int survivors = count;
    if (anySplit) {
        const auto oldEnd = m_freeRectangles.begin() + count;
        const auto kept = std::remove_if(m_freeRectangles.begin(), oldEnd,
                                         [this](const BinRect& free) { return m_freeAlive[free.id] == 0; });
        survivors = int(kept - m_freeRectangles.begin());
        m_freeRectangles.erase(kept, oldEnd);
    }
    pruneFreeList(survivors);
    m_usedRectangles.append(node);
    if (!m_tracksContacts)
        return;
    m_byLeft.add(node.x, node.y, node.y + node.height);
    m_byRight.add(node.x + node.width, node.y, node.y + node.height);
    m_byTop.add(node.y, node.x, node.x + node.width);
    m_byBottom.add(node.y + node.height, node.x, node.x + node.width);
}

void MaxRectsBinPack::appendFree(const BinRect& rect)
{
    BinRect free = rect;
    free.rotated = false;
    free.id = m_nextFreeId++;
    m_freeRectangles.append(free);
    if (m_freeAlive.size() <= free.id) {
        m_freeAlive.resize(size_t(free.id) * 2 + 1, 0);
        m_touched.resize(m_freeAlive.size(), false);
    }
    m_freeAlive[free.id] = 1;
}

void MaxRectsBinPack::removeFreeAt(int index)
{
    m_freeAlive[m_freeRectangles.at(index).id] = 0;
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

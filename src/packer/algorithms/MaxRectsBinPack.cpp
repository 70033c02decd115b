#include "MaxRectsBinPack.h"

#include "RectangleUnion.h"
#include "SizeFrontier.h"
#include "SpriteSizeTree.h"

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

// Whether all sprites can still be placed is looked at from this share of them on, and
// then after each further share: each look costs a pass over the free rectangles.
constexpr int FitChecksFrom = 4;
constexpr int FitChecksEvery = 8;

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
    m_hasDegenerateNodes = false;
    m_usedRectangles.clear();
    m_byLeft.reset(width);
    m_byRight.reset(width);
    m_byTop.reset(height);
    m_byBottom.reset(height);
    m_challengerSides.reset(std::max(width, height));
    m_freeRectangles.clear();
    m_freeAlive.assign(1, 0);
    m_touchedAt.assign(1, 0);
    m_lastOfferedAt.assign(1, 0);
    m_nextFreeId = 1;
    m_bands.reset(width, height);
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
            if (m_items[i].place == candidate.place)
                return true;
        }
        return false;
    }

    // Returns whether a candidate, the worst one or this, had to go to make room.
    bool insert(const Candidate& candidate)
    {
        const bool full = m_end - m_first == int(CandidatesKept);
        if (full && !candidate.isBetterThan(worst()))
            return true;
        if (m_end == Capacity) {
            std::copy(m_items + m_first, m_items + m_end, m_items);
            m_end -= m_first;
            m_first = 0;
        }
        // Lists are short and most newcomers rank near the end: move up from there.
        int at = m_end;
        while (at > m_first && candidate.isBetterThan(m_items[at - 1])) {
            m_items[at] = m_items[at - 1];
            --at;
        }
        m_items[at] = candidate;
        if (full)
            return true; // the old worst, now one past the end
        ++m_end;
        return false;
    }

    void sort()
    {
        std::sort(begin(), end(), [](const Candidate& a, const Candidate& b) { return a.isBetterThan(b); });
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
// list keeps the promise, and the best live candidate of the list is what a scan of
// every free rectangle would choose. The offers wait in a log until the group could be
// placed next: until then a bound on what they could score stands in for them.
struct MaxRectsBinPack::Group
{
    int width;
    int height;
    QVector<int> indexes; // ascending; the first is the one placed next
    int next = 0;
    // May hold candidates whose free rectangle is gone; they are skipped.
    CandidateList kept;
    bool complete = false;
    int slot = -1; // of its ranking, while it has sprites that may still fit
};

// What the walks over all groups after each placement read of one group, kept apart
// from the candidate lists so that those walks stay within a few cache lines.
struct MaxRectsBinPack::Ranking
{
    int width;
    int height;
    // An offered candidate enters the list only when it beats this.
    Candidate threshold;
    // No worse than the group's true best: the list's best when last looked at (its
    // free rectangle may be gone since, and candidates only get worse by going), or the
    // best of the offers made since that the list has not taken in yet.
    Candidate head;
    int sprite; // the index of the sprite placed next: ties go to the lower one
    int group;
    quint32 offersTaken = 0; // how many of the logged offers the list has taken in
    // For contact scores: no worse than every offer the list has not taken in yet.
    Candidate offerBound = Candidate::beyondAll();
};

struct MaxRectsBinPack::Groups
{
    std::vector<Group> all; // not a QVector: every access would check for sharing
    // The groups with sprites that may still fit, in no particular order.
    std::vector<Ranking> active;
    // The new free rectangles of every placement so far, and for contact scores the old
    // ones it touched, in order: a list takes them in only when its group could be
    // placed next.
    std::vector<BinRect> offers;
    // For contact scores, the side covers of each offer when it was made. A later touch
    // of its free rectangle logs the rectangle again, with its covers then; so where an
    // entry's covers are out of date, a later entry that a list takes in with it has
    // them up to date.
    std::vector<SideCover> offerCovers;

    Group& of(const Ranking& ranking) { return all[size_t(ranking.group)]; }

    void retire(int slot)
    {
        all[size_t(active[size_t(slot)].group)].kept.clear();
        all[size_t(active[size_t(slot)].group)].slot = -1;
        active[size_t(slot)] = active.back();
        active.pop_back();
        if (size_t(slot) < active.size())
            all[size_t(active[size_t(slot)].group)].slot = slot;
    }
};

void MaxRectsBinPack::insert(const QList<Sprite>& sprites, QVector<BinRect>& destination, int heuristic)
{
    QVector<QSize> sizes;
    sizes.reserve(sprites.size());
    for (const Sprite& sprite : sprites)
        sizes.append(sprite.layoutSize());
    insert(sizes, destination, heuristic);
}

void MaxRectsBinPack::insert(const QVector<QSize>& sizes, QVector<BinRect>& destination, int heuristic)
{
    destination.clear();
    destination.reserve(sizes.size());
    const bool allHaveArea = std::all_of(sizes.cbegin(), sizes.cend(),
                                         [](const QSize& size) { return size.width() > 0 && size.height() > 0; });
    withHeuristic(heuristic, [&](auto chosen) {
        constexpr int chosenHeuristic = decltype(chosen)::value;
        // The size tree's bounds hold for sizes with an area; sprites without one take
        // the search by size.
        if (allHaveArea)
            insertBySizeTree<chosenHeuristic>(sizes, destination);
        else
            insertWith<chosenHeuristic>(sizes, destination);
    });
}

// The best position of all is the best, over the free rectangles, of each rectangle's
// best sprite size. A free rectangle never changes while it lives, and the sizes only go
// or pass the tie to a later sprite, so a rectangle's best only gets worse: a queue of
// the rectangles by their best when last looked at needs to look again only at the
// rectangle on top, until the one on top is still what it was. (Contact scores also
// grow where a placement touches a rectangle; that rectangle is looked at again at once.)
template<int heuristic>
void MaxRectsBinPack::insertBySizeTree(const QVector<QSize>& sizes, QVector<BinRect>& destination)
{
    m_tracksContacts = heuristic == ContactPoint;
    // Contact scores grow where a placement touches a free rectangle: it is then looked
    // at again, and its older entry in the queue is passed over.
    std::fill(m_touchedAt.begin(), m_touchedAt.end(), 0);
    std::vector<int> widths;
    std::vector<int> heights;
    std::vector<int> firstSprites;
    std::vector<QVector<int>> spritesOfSize;
    QHash<quint64, int> sizeIndex;
    for (int i = 0; i < sizes.size(); ++i) {
        const QSize size = sizes.at(i);
        const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
        auto found = sizeIndex.find(key);
        if (found == sizeIndex.end()) {
            found = sizeIndex.insert(key, int(widths.size()));
            widths.push_back(size.width());
            heights.push_back(size.height());
            firstSprites.push_back(i);
            spritesOfSize.emplace_back();
        }
        spritesOfSize[size_t(found.value())].append(i);
    }
    SpriteSizeTree tree;
    tree.build(widths, heights, firstSprites);
    std::vector<int> placedOfSize(widths.size(), 0);

    std::vector<RectChoice> queue;
    const auto later = [](const RectChoice& a, const RectChoice& b) { return b.isBetterThan(a); };
    const auto enqueue = [&](const BinRect& free) {
        RectChoice choice = bestChoiceIn<heuristic>(tree, free);
        if (choice.size < 0)
            return;
        choice.version = m_touchedAt[free.id];
        queue.push_back(choice);
        std::push_heap(queue.begin(), queue.end(), later);
    };
    for (const BinRect& free : qAsConst(m_freeRectangles))
        enqueue(free);

    qint64 remainingArea = 0;
    for (const QSize& size : sizes)
        remainingArea += qint64(size.width()) * size.height();
    const int fitCheckStep = std::max(1, sizes.size() / FitChecksEvery);
    int nextFitCheck = m_stopWhenNotAllFit ? sizes.size() / FitChecksFrom : INT_MAX;

    while (destination.size() < sizes.size() && !queue.empty()) {
        if (m_cancel && m_cancel->load(std::memory_order_relaxed))
            return;
        if (destination.size() >= nextFitCheck) {
            SizeFrontier frontier(m_allowRotation);
            for (size_t size = 0; size < widths.size(); ++size) {
                if (!tree.isRetired(int(size)))
                    frontier.add(widths[size], heights[size]);
            }
            if (cannotPlaceAll(frontier, remainingArea))
                return;
            nextFitCheck += fitCheckStep;
        }
        std::pop_heap(queue.begin(), queue.end(), later);
        const RectChoice choice = queue.back();
        queue.pop_back();
        const quint32 freeId = choice.place >> 1;
        if (!isFreeRectAlive(freeId) || choice.version != m_touchedAt[freeId])
            continue;
        if (tree.isRetired(choice.size) || tree.spriteOf(choice.size) != choice.sprite) {
            enqueue(liveFreeRect(freeId));
            continue;
        }
        const bool rotated = (choice.place & 1) != 0;
        const int width = widths[size_t(choice.size)];
        const int height = heights[size_t(choice.size)];
        const BinRect& free = liveFreeRect(freeId);
        const BinRect node{free.x, free.y, rotated ? height : width, rotated ? width : height, rotated, freeId};
        const quint32 firstNewId = m_nextFreeId;
        placeRect(node);
        destination.append(node);
        remainingArea -= qint64(node.width) * node.height;
        const QVector<int>& sprites = spritesOfSize[size_t(choice.size)];
        int& placed = placedOfSize[size_t(choice.size)];
        if (++placed == sprites.size())
            tree.retire(choice.size);
        else
            tree.setSprite(choice.size, sprites.at(placed));
        if (heuristic == ContactPoint) {
            // An old rectangle that shares an edge with the node lies beside it.
            for (const BinRect& free : m_besidePlaced) {
                if (sharesEdge(free, node)) {
                    ++m_touchedAt[free.id];
                    enqueue(free);
                }
            }
        }
        for (auto free = firstFreeFromId(m_freeRectangles, firstNewId); free != m_freeRectangles.cend(); ++free)
            enqueue(*free);
    }
}

template<int heuristic>
MaxRectsBinPack::RectChoice MaxRectsBinPack::bestChoiceIn(const SpriteSizeTree& tree, const BinRect& free) const
{
    if (heuristic == ContactPoint) {
        const int right = free.x + free.width;
        const int bottom = free.y + free.height;
        m_byRight.collectPieces(free.x, free.y, bottom, m_freeSides.left);
        m_byBottom.collectPieces(free.y, free.x, right, m_freeSides.top);
        m_byLeft.collectPieces(right, free.y, bottom, m_freeSides.right);
        m_byTop.collectPieces(bottom, free.x, right, m_freeSides.bottom);
    }
    // Upright first: a turned position that only ties with it loses, as in a full scan.
    SpriteSizeTree::Best best;
    improveWith<heuristic>(tree, free, false, best);
    quint32 place = free.id << 1;
    if (m_allowRotation) {
        const SpriteSizeTree::Best upright = best;
        improveWith<heuristic>(tree, free, true, best);
        if (best.scores != upright.scores || best.sprite != upright.sprite)
            place |= 1;
    }
    return RectChoice{best.scores, best.sprite, place, best.size, 0};
}

// What contactPointScore() gives, from the edges along the sides of the free rectangle
// that bestChoiceIn() collected.
int MaxRectsBinPack::contactAlongSides(const BinRect& free, int width, int height) const
{
    int contact = 0;
    if (free.x == 0 || free.x + width == m_binWidth)
        contact += height;
    if (free.y == 0 || free.y + height == m_binHeight)
        contact += width;
    contact += ContactEdgeIndex::coveredOf(m_freeSides.left, height) + ContactEdgeIndex::coveredOf(m_freeSides.top, width);
    if (width == free.width)
        contact += ContactEdgeIndex::coveredOf(m_freeSides.right, height);
    if (height == free.height)
        contact += ContactEdgeIndex::coveredOf(m_freeSides.bottom, width);
    return contact;
}

// A turned sprite is looked up by its own width and height: its node's width is the
// sprite's height.
template<int heuristic>
void MaxRectsBinPack::improveWith(const SpriteSizeTree& tree, const BinRect& free, bool rotated,
                                  SpriteSizeTree::Best& best) const
{
    const auto scoreOfNode = [this, &free](int nodeWidth, int nodeHeight) {
        if (heuristic == ContactPoint)
            return packScores(-contactAlongSides(free, nodeWidth, nodeHeight), INT_MAX);
        return scored<heuristic>(free, nodeWidth, nodeHeight, false).scores;
    };
    const auto score = [&scoreOfNode, rotated](int width, int height) {
        return rotated ? scoreOfNode(height, width) : scoreOfNode(width, height);
    };
    // Every score but the bottom-left one falls as the node grows (a contact can only
    // grow with the side it lies along); the bottom-left one grows with the node's
    // height alone.
    const auto bound = [&free, &scoreOfNode, rotated](int minWidth, int maxWidth, int minHeight, int maxHeight) {
        if (heuristic == BottomLeft)
            return packScores(free.y + (rotated ? minWidth : minHeight), free.x);
        return rotated ? scoreOfNode(maxHeight, maxWidth) : scoreOfNode(maxWidth, maxHeight);
    };
    if (rotated)
        tree.improve(free.height, free.width, best, bound, score);
    else
        tree.improve(free.width, free.height, best, bound, score);
}

template<int heuristic>
void MaxRectsBinPack::insertWith(const QVector<QSize>& sizes, QVector<BinRect>& destination)
{
    // Only contact scores read the edges of placed rectangles.
    m_tracksContacts = heuristic == ContactPoint;
    setUpSorted(heuristic);
    // Places in an earlier run's offer log mean nothing to this run's.
    std::fill(m_lastOfferedAt.begin(), m_lastOfferedAt.end(), 0);
    Groups groups;
    startGroups<heuristic>(sizes, groups);

    qint64 remainingArea = 0;
    for (const QSize& size : sizes)
        remainingArea += qint64(size.width()) * size.height();
    const int fitCheckStep = std::max(1, sizes.size() / FitChecksEvery);
    int nextFitCheck = m_stopWhenNotAllFit ? sizes.size() / FitChecksFrom : INT_MAX;

    QVector<BinRect> challengers;
    while (!groups.active.empty()) {
        if (m_cancel && m_cancel->load(std::memory_order_relaxed))
            return;
        if (destination.size() >= nextFitCheck) {
            SizeFrontier frontier(m_allowRotation);
            for (const Ranking& ranking : groups.active)
                frontier.add(ranking.width, ranking.height);
            if (cannotPlaceAll(frontier, remainingArea))
                return;
            nextFitCheck += fitCheckStep;
        }
        const int slot = bestGroup<heuristic>(groups);
        if (slot < 0)
            return;
        Ranking& ranking = groups.active[size_t(slot)];
        Group& group = groups.of(ranking);
        const BinRect node = nodeIn(liveFreeRect(ranking.head.freeRectId()), group, ranking.head);
        const quint32 firstNewId = m_nextFreeId;
        placeRect(node);
        destination.append(node);
        remainingArea -= qint64(node.width) * node.height;
        if (++group.next == group.indexes.size())
            groups.retire(slot);
        else
            ranking.sprite = group.indexes.at(group.next);
        offerChanges<heuristic>(groups, node, firstNewId, challengers);
    }
}

// Each sprite left will lie inside a free rectangle of today that holds it, as free space
// only shrinks; so the sprites left need no more room than the free rectangles that hold
// any of them cover together. Space that only other free rectangles cover is lost.
bool MaxRectsBinPack::cannotPlaceAll(SizeFrontier& frontier, qint64 remainingArea)
{
    if (m_hasDegenerateNodes)
        return false;
    frontier.finish();
    m_fittingFree.clear();
    qint64 freeArea = qint64(m_binWidth) * m_binHeight;
    for (const BinRect& placed : qAsConst(m_usedRectangles))
        freeArea -= qint64(placed.width) * placed.height;
    qint64 notFittingArea = 0;
    for (const BinRect& free : qAsConst(m_freeRectangles)) {
        if (frontier.fitsSome(free.width, free.height))
            m_fittingFree.push_back(free);
        else
            notFittingArea += qint64(free.width) * free.height;
    }
    // The lost space is at most what the other rectangles cover: no proof while that
    // leaves room enough.
    if (freeArea - notFittingArea >= remainingArea)
        return false;
    return RectangleUnion::area(m_fittingFree) < remainingArea;
}

SortedFreeRectangles::Measure MaxRectsBinPack::boundingMeasure(int heuristic)
{
    using Sorted = SortedFreeRectangles;
    switch (heuristic) {
    case BottomLeft:
        return Sorted::Top;
    case AreaFit:
        return Sorted::Area;
    case ShortSideFit:
        return Sorted::ShortSide;
    default:
        return Sorted::Width;
    }
}

void MaxRectsBinPack::setUpSorted(int heuristic)
{
    // The short side's leftover is bounded far closer by the width and the height apart.
    // Contact scores have no such bound; their refills read the rectangles whose short
    // side holds the sprite's, a small share of them (most are thin slivers).
    m_sorted[0].reset(heuristic == ShortSideFit  ? SortedFreeRectangles::Width
                          : heuristic == ContactPoint ? SortedFreeRectangles::ShortSide
                                                      : boundingMeasure(heuristic));
    m_sorted[1].reset(SortedFreeRectangles::Height);
    m_sortedCount = heuristic == ShortSideFit ? 2 : 1;
    m_sortedAreCurrent = false;
}

template<int heuristic>
int MaxRectsBinPack::scoreFloorOffset(int width, int height) const
{
    if (heuristic == BottomLeft)
        return m_allowRotation ? std::min(width, height) : height;
    if (heuristic == AreaFit)
        return -width * height;
    if (heuristic == LongSideFit)
        return -(m_allowRotation ? std::max(width, height) : width);
    if (heuristic == ShortSideFit)
        return -std::max(width, height);
    return 0;
}

template<int heuristic>
void MaxRectsBinPack::startGroups(const QVector<QSize>& sizes, Groups& groups)
{
    groups.all.reserve(size_t(sizes.size()));
    QHash<quint64, int> groupOfSize;
    for (int i = 0; i < sizes.size(); ++i) {
        const QSize size = sizes.at(i);
        const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
        auto found = groupOfSize.find(key);
        if (found == groupOfSize.end()) {
            found = groupOfSize.insert(key, int(groups.all.size()));
            groups.all.push_back(Group{size.width(), size.height(), {}, 0, {}, false, -1});
        }
        groups.all[size_t(found.value())].indexes.append(i);
    }
    groups.active.reserve(size_t(groups.all.size()));
    for (int g = 0; g < int(groups.all.size()); ++g) {
        Group& group = groups.all[size_t(g)];
        groups.active.push_back(Ranking{group.width, group.height, {}, {}, group.indexes.first(), g});
        refill<heuristic>(groups, groups.active.back());
        if (group.kept.isEmpty())
            groups.active.pop_back();
        else
            group.slot = int(groups.active.size()) - 1;
    }
}

template<int heuristic>
int MaxRectsBinPack::bestGroup(Groups& groups)
{
    int best = -1;
    const auto outranksBest = [&groups, &best](const Ranking& ranking) {
        if (best < 0)
            return true;
        const Ranking& leader = groups.active[size_t(best)];
        return ranking.head.scores < leader.head.scores
            || (ranking.head.scores == leader.head.scores && ranking.sprite < leader.sprite);
    };
    for (int slot = 0; slot < int(groups.active.size()); ++slot) {
        Ranking& ranking = groups.active[size_t(slot)];
        if (!outranksBest(ranking))
            continue;
        if (heuristic == ContactPoint && standsOnKept(groups, ranking)) {
            if (!outranksBest(ranking))
                continue;
        } else if (ranking.offersTaken < groups.offers.size() || !isFreeRectAlive(ranking.head.freeRectId())) {
            takeOffers<heuristic>(groups, ranking);
            if (!refreshHead<heuristic>(groups, ranking)) {
                groups.retire(slot--); // fits nowhere, as free rectangles only shrink
                continue;
            }
            if (!outranksBest(ranking))
                continue;
        }
        best = slot;
    }
    return best;
}

template<int heuristic>
void MaxRectsBinPack::offerChanges(Groups& groups, const BinRect& placed, quint32 firstNewId,
                                   QVector<BinRect>& challengers)
{
    challengers.clear();
    if (heuristic == ContactPoint) {
        // An old rectangle that shares an edge with the placed node lies beside it.
        const quint32 stamp = quint32(groups.offers.size()) + 1;
        for (const BinRect& free : m_besidePlaced) {
            if (sharesEdge(free, placed)) {
                // Its positions may score higher now, also those a list keeps.
                challengers.append(free);
                m_touchedAt[free.id] = stamp;
            }
        }
    }
    // The new pieces close the list, which is in ascending id order.
    for (auto free = firstFreeFromId(m_freeRectangles, firstNewId); free != m_freeRectangles.cend(); ++free)
        challengers.append(*free);
    // A sprite larger than every challenger in one direction fits none of them.
    int widest = 0;
    int tallest = 0;
    for (const BinRect& free : qAsConst(challengers)) {
        widest = std::max(widest, free.width);
        tallest = std::max(tallest, free.height);
    }
    // Where a measure of the rectangle bounds the first score, the challengers in its
    // order let a group stop at the first one that cannot beat its bound.
    constexpr bool floored = heuristic != ContactPoint;
    const SortedFreeRectangles::Measure measure = boundingMeasure(heuristic);
    if (floored) {
        std::sort(challengers.begin(), challengers.end(), [measure](const BinRect& a, const BinRect& b) {
            return SortedFreeRectangles::measureOf(measure, a) < SortedFreeRectangles::measureOf(measure, b);
        });
    }
    CornerCover cover;
    if (heuristic == ContactPoint) {
        m_challengerSides.mark(challengers);
        m_challengerCovers.clear();
        for (const BinRect& free : qAsConst(challengers))
            m_challengerCovers.push_back(sideCoverOf(free));
        cover = cornerCoverOf(challengers);
    }
    // Only the bounds move now; a list takes the offers in when its group could be next.
    for (Ranking& ranking : groups.active) {
        if ((ranking.width > widest || ranking.height > tallest)
            && (!m_allowRotation || ranking.height > widest || ranking.width > tallest))
            continue;
        if (heuristic == ContactPoint && !m_hasDegenerateNodes && !m_challengerSides.contains(ranking.width)
            && !m_challengerSides.contains(ranking.height)) {
            raiseToCornerContact(ranking, challengers, cover);
            continue;
        }
        const int floorOffset = scoreFloorOffset<heuristic>(ranking.width, ranking.height);
        for (int i = 0; i < challengers.size(); ++i) {
            const BinRect& free = challengers.at(i);
            if (floored && SortedFreeRectangles::measureOf(measure, free) + floorOffset > score1Of(ranking.head.scores))
                break;
            const SideCover* sides = heuristic == ContactPoint ? &m_challengerCovers[size_t(i)] : nullptr;
            forEachFit(&free, &free + 1, ranking.width, ranking.height,
                       [this, &ranking, sides](const BinRect& free, int width, int height, bool rotated) {
                           raiseToOffer<heuristic>(ranking,
                                                   leastScore<heuristic>(free, sides, width, height, rotated));
                       });
        }
    }
    if (heuristic == ContactPoint) {
        m_challengerSides.unmark(challengers);
        for (int i = 0; i < challengers.size(); ++i)
            m_lastOfferedAt[challengers.at(i).id] = quint32(groups.offers.size()) + quint32(i) + 1;
        groups.offerCovers.insert(groups.offerCovers.end(), m_challengerCovers.cbegin(), m_challengerCovers.cend());
    }
    groups.offers.insert(groups.offers.end(), challengers.cbegin(), challengers.cend());
}

template<int heuristic>
void MaxRectsBinPack::raiseToOffer(Ranking& ranking, const Candidate& bound)
{
    if (heuristic == ContactPoint && bound.isBetterThan(ranking.offerBound))
        ranking.offerBound = bound;
    if (bound.isBetterThan(ranking.head))
        ranking.head = bound;
}

// A left side at the bin's edge touches it all along, otherwise what the placed edges
// there cover at most; likewise a top side.
MaxRectsBinPack::CornerCover MaxRectsBinPack::cornerCoverOf(const QVector<BinRect>& challengers) const
{
    CornerCover cover{0, 0};
    for (int i = 0; i < challengers.size(); ++i) {
        const BinRect& free = challengers.at(i);
        const SideCover& sides = m_challengerCovers[size_t(i)];
        cover.left = std::max(cover.left, free.x == 0 ? INT_MAX : sides.left.total);
        cover.top = std::max(cover.top, free.y == 0 ? INT_MAX : sides.top.total);
    }
    return cover;
}

MaxRectsBinPack::SideCover MaxRectsBinPack::sideCoverOf(const BinRect& free) const
{
    const int right = free.x + free.width;
    const int bottom = free.y + free.height;
    return SideCover{m_byRight.coverOf(free.x, free.y, bottom), m_byBottom.coverOf(free.y, free.x, right),
                     m_byLeft.coverOf(right, free.y, bottom), m_byTop.coverOf(bottom, free.x, right)};
}

// In a free rectangle that fits a sprite, the sprite's right side can touch something
// only where its width is the rectangle's (the rectangle lies inside the bin), and
// likewise its bottom side. So where no challenger has a side of the sprite's width or
// height, a position they offer has contact only along its left and top sides, at most
// what the challengers' sides have covered, and the first that fits, in the
// challengers' ascending id order, ranks best among them.
void MaxRectsBinPack::raiseToCornerContact(Ranking& ranking, const QVector<BinRect>& challengers,
                                           const CornerCover& cover) const
{
    const int upright = std::min(ranking.height, cover.left) + std::min(ranking.width, cover.top);
    const int turned = std::min(ranking.width, cover.left) + std::min(ranking.height, cover.top);
    const int most = m_allowRotation ? std::max(upright, turned) : upright;
    const quint64 cornerScores = packScores(-most, INT_MAX);
    if (ranking.offerBound.scores < cornerScores)
        return;
    for (const BinRect& free : challengers) {
        const bool upright = free.width >= ranking.width && free.height >= ranking.height;
        if (!upright && !(m_allowRotation && free.width >= ranking.height && free.height >= ranking.width))
            continue;
        raiseToOffer<ContactPoint>(ranking, Candidate{cornerScores, (free.id << 1) | quint32(!upright)});
        return;
    }
}

template<int heuristic>
MaxRectsBinPack::Candidate MaxRectsBinPack::scored(const BinRect& free, int width, int height, bool rotated) const
{
    int score1 = INT_MAX;
    int score2 = INT_MAX;
    const int leftoverX = free.width - width;
    const int leftoverY = free.height - height;
    if (heuristic == ShortSideFit) {
        score1 = std::min(leftoverX, leftoverY);
        score2 = std::max(leftoverX, leftoverY);
    } else if (heuristic == LongSideFit) {
        score1 = std::max(leftoverX, leftoverY);
        score2 = std::min(leftoverX, leftoverY);
    } else if (heuristic == AreaFit) {
        score1 = free.width * free.height - width * height;
        score2 = std::min(leftoverX, leftoverY);
    } else if (heuristic == BottomLeft) {
        score1 = free.y + height;
        score2 = free.x;
    } else if (heuristic == ContactPoint) {
        score1 = -contactPointScore(free.x, free.y, width, height, width == free.width, height == free.height);
    }
    return Candidate{packScores(score1, score2), (free.id << 1) | quint32(rotated)};
}

template<int heuristic>
inline MaxRectsBinPack::Candidate MaxRectsBinPack::leastScore(const BinRect& free, const SideCover* sides,
                                                              int width, int height, bool rotated) const
{
    if (heuristic != ContactPoint)
        return scored<heuristic>(free, width, height, rotated);
    const quint32 place = (free.id << 1) | quint32(rotated);
    if (m_hasDegenerateNodes)
        return Candidate{packScores(-INT_MAX, INT_MAX), place};
    // A side of the sprite touches the bin's edge all along, or at most what the placed
    // edges cover of that side of the rectangle; the right and bottom sides touch nothing
    // where free space lies beyond them.
    int most = (free.x == 0 || free.x + width == m_binWidth) ? height : 0;
    most += (free.y == 0 || free.y + height == m_binHeight) ? width : 0;
    most += sides->left.ofStartPiece(height) + sides->top.ofStartPiece(width);
    if (width == free.width)
        most += sides->right.ofStartPiece(height);
    if (height == free.height)
        most += sides->bottom.ofStartPiece(width);
    return Candidate{packScores(-most, INT_MAX), place};
}

template<typename Visit>
void MaxRectsBinPack::forEachFit(const BinRect* first, const BinRect* last, int width, int height, Visit visit) const
{
    for (const BinRect* free = first; free != last; ++free) {
        if (free->width >= width && free->height >= height)
            visit(*free, width, height, false);
        if (m_allowRotation && free->width >= height && free->height >= width)
            visit(*free, height, width, true);
    }
}

template<int heuristic, typename Visit>
void MaxRectsBinPack::forEachCandidate(const BinRect* first, const BinRect* last, int width, int height,
                                       const Candidate& threshold, Visit visit) const
{
    forEachFit(first, last, width, height, [&](const BinRect& free, int w, int h, bool rotated) {
        if (heuristic == ContactPoint) {
            // Contact scores are dear: scored only as far as they could still beat it.
            const quint32 place = (free.id << 1) | quint32(rotated);
            const int needed = -score1Of(threshold.scores) + (place < threshold.place ? 0 : 1);
            const int contact = contactPointScore(free.x, free.y, w, h, w == free.width, h == free.height, needed);
            if (contact >= needed)
                visit(Candidate{packScores(-contact, INT_MAX), place});
            return;
        }
        const Candidate c = scored<heuristic>(free, w, h, rotated);
        if (c.isBetterThan(threshold))
            visit(c);
    });
}

template<int heuristic>
void MaxRectsBinPack::keep(Groups& groups, Ranking& ranking, const Candidate& candidate)
{
    Group& group = groups.of(ranking);
    CandidateList& kept = group.kept;
    if (heuristic == ContactPoint && kept.contains(candidate))
        return; // already kept, and rescored when it was touched
    if (kept.insert(candidate))
        group.complete = false;
    ranking.threshold = group.complete ? Candidate::beyondAll() : kept.worst();
    ranking.head = kept.best();
}

template<int heuristic>
void MaxRectsBinPack::takeOffers(Groups& groups, Ranking& ranking)
{
    const size_t waiting = groups.offers.size() - ranking.offersTaken;
    if (waiting == 0)
        return;
    if (waiting > size_t(m_freeRectangles.size())) {
        refill<heuristic>(groups, ranking); // cheaper, and takes in all
        return;
    }
    if (heuristic == ContactPoint)
        rescoreTouched(groups, ranking);
    // Taking offers in only reads the log.
    const BinRect* const logged = groups.offers.data();
    const SideCover* const loggedCovers = groups.offerCovers.data();
    const BinRect* const end = logged + groups.offers.size();
    for (const BinRect* free = end - waiting; free != end; ++free) {
        if (m_freeAlive[free->id] == 0)
            continue;
        if (heuristic == ContactPoint)
            offerBeyondCovers(groups, ranking, *free, loggedCovers[free - logged]);
        else
            offer<heuristic>(groups, ranking, free, free + 1);
    }
    ranking.offersTaken = quint32(groups.offers.size());
    ranking.offerBound = Candidate::beyondAll();
    const CandidateList& kept = groups.of(ranking).kept;
    if (!kept.isEmpty())
        ranking.head = kept.best();
}

// Candidates outside the list rank below every kept one, unless they were offered since
// it last took offers in; and a kept candidate whose free rectangle was touched since
// then was offered too, with a bound no lower than its new score. So a live kept best
// that beats every such bound is the group's true best, and taking the offers in can
// wait.
bool MaxRectsBinPack::standsOnKept(Groups& groups, Ranking& ranking) const
{
    CandidateList& kept = groups.of(ranking).kept;
    dropGoneBest(kept);
    if (kept.isEmpty() || !kept.best().isBetterThan(ranking.offerBound))
        return false;
    ranking.head = kept.best();
    return true;
}

void MaxRectsBinPack::dropGoneBest(CandidateList& kept) const
{
    while (!kept.isEmpty() && !isFreeRectAlive(kept.best().freeRectId()))
        kept.dropBest();
}

template<int heuristic>
bool MaxRectsBinPack::refreshHead(Groups& groups, Ranking& ranking)
{
    CandidateList& kept = groups.of(ranking).kept;
    for (;;) {
        dropGoneBest(kept);
        if (!kept.isEmpty()) {
            ranking.head = kept.best();
            return true;
        }
        refill<heuristic>(groups, ranking);
        if (kept.isEmpty())
            return false;
    }
}

template<int heuristic>
void MaxRectsBinPack::refill(Groups& groups, Ranking& ranking)
{
    Group& group = groups.of(ranking);
    group.kept.clear();
    group.complete = true;
    ranking.threshold = Candidate::beyondAll();
    ranking.offersTaken = quint32(groups.offers.size());
    ranking.offerBound = Candidate::beyondAll();
    if (!m_sortedAreCurrent) {
        for (int i = 0; i < m_sortedCount; ++i)
            m_sorted[i].catchUp(m_freeRectangles, m_freeAlive);
        m_sortedAreCurrent = true;
    }
    if (heuristic == ContactPoint) {
        // The list keeps the best candidates in their own order, whatever the order they
        // are offered in. A rectangle's latest offer has its side covers up to date.
        const SortedFreeRectangles& byShortSide = m_sorted[0];
        const int shortSide = std::min(group.width, group.height);
        for (const SortedFreeRectangles::Entry* entry = byShortSide.firstAtLeast(shortSide);
             entry != byShortSide.end(); ++entry) {
            const BinRect& free = entry->rect;
            const quint32 offeredAt = m_lastOfferedAt[free.id];
            if (offeredAt != 0)
                offerBeyondCovers(groups, ranking, free, groups.offerCovers[offeredAt - 1]);
            else
                offer<heuristic>(groups, ranking, &free, &free + 1);
        }
        return;
    }
    searchSorted<heuristic>(groups, ranking, group.width, group.height, false);
    if (m_allowRotation)
        searchSorted<heuristic>(groups, ranking, group.height, group.width, true);
}

// A scan stops only once the threshold is a kept candidate, so the list is incomplete
// then and what the scan leaves out is worse than everything kept.
template<int heuristic>
void MaxRectsBinPack::searchSorted(Groups& groups, Ranking& ranking, int width, int height, bool rotated)
{
    const auto none = [](const BinRect&) { return false; };
    const SortedFreeRectangles& sorted = m_sorted[0];
    if (heuristic == BottomLeft) {
        scanSorted<heuristic>(groups, ranking, sorted, sorted.begin(), sorted.end(), height, width, height, rotated,
                              none);
    } else if (heuristic == AreaFit) {
        const int area = width * height;
        scanSorted<heuristic>(groups, ranking, sorted, sorted.firstAtLeast(area), sorted.end(), -area, width, height,
                              rotated, none);
    } else if (heuristic == LongSideFit) {
        scanSorted<heuristic>(groups, ranking, sorted, sorted.firstAtLeast(width), sorted.end(), -width, width,
                              height, rotated, none);
    } else if (heuristic == ShortSideFit) {
        // The short side's leftover is the width's or the height's: the rectangles near
        // enough in width, then those near enough in height not seen among the former.
        const int widthStop = scanSorted<heuristic>(groups, ranking, sorted, sorted.firstAtLeast(width),
                                                    sorted.end(), -width, width, height, rotated, none);
        const SortedFreeRectangles& byHeight = m_sorted[1];
        const auto seen = [width, widthStop](const BinRect& free) {
            return free.width >= width && free.width < widthStop;
        };
        scanSorted<heuristic>(groups, ranking, byHeight, byHeight.firstAtLeast(height), byHeight.end(), -height,
                              width, height, rotated, seen);
    }
}

template<int heuristic, typename Skip>
int MaxRectsBinPack::scanSorted(Groups& groups, Ranking& ranking, const SortedFreeRectangles& sorted,
                                const SortedFreeRectangles::Entry* first, const SortedFreeRectangles::Entry* last,
                                int offset, int width, int height, bool rotated, Skip skip)
{
    // Entries passed over hold nothing of this size, so they would be passed over below
    // too; where the scan stops then, every entry of a lesser measure was looked at or
    // cannot hold the sprite.
    for (const SortedFreeRectangles::Entry* entry = sorted.firstThatMayHold(first, last, width, height); entry != last;
         entry = sorted.next(entry, last, width, height)) {
        if (entry->measure + offset > score1Of(ranking.threshold.scores))
            return entry->measure;
        const BinRect& free = entry->rect;
        if (free.width < width || free.height < height || skip(free))
            continue;
        const Candidate c = scored<heuristic>(free, width, height, rotated);
        if (c.isBetterThan(ranking.threshold))
            keep<heuristic>(groups, ranking, c);
    }
    return INT_MAX;
}

template<int heuristic>
void MaxRectsBinPack::offer(Groups& groups, Ranking& ranking, const BinRect* first, const BinRect* last)
{
    forEachCandidate<heuristic>(first, last, ranking.width, ranking.height, ranking.threshold,
                                [&](const Candidate& c) { keep<heuristic>(groups, ranking, c); });
}

void MaxRectsBinPack::offerBeyondCovers(Groups& groups, Ranking& ranking, const BinRect& free, const SideCover& sides)
{
    forEachFit(&free, &free + 1, ranking.width, ranking.height,
               [&](const BinRect& free, int width, int height, bool rotated) {
                   if (!leastScore<ContactPoint>(free, &sides, width, height, rotated).isBetterThan(ranking.threshold))
                       return;
                   const Candidate c = scored<ContactPoint>(free, width, height, rotated);
                   if (c.isBetterThan(ranking.threshold))
                       keep<ContactPoint>(groups, ranking, c);
               });
}

void MaxRectsBinPack::rescoreTouched(Groups& groups, Ranking& ranking)
{
    Group& group = groups.of(ranking);
    bool changed = false;
    for (Candidate& kept : group.kept) {
        const quint32 id = kept.freeRectId();
        if (m_touchedAt[id] <= ranking.offersTaken || !isFreeRectAlive(id))
            continue;
        const BinRect& free = liveFreeRect(id);
        const BinRect node = nodeIn(free, group, kept);
        const int contact = contactPointScore(node.x, node.y, node.width, node.height, node.width == free.width,
                                              node.height == free.height);
        kept.scores = packScores(-contact, INT_MAX);
        changed = true;
    }
    if (!changed)
        return;
    group.kept.sort();
    if (!group.complete)
        ranking.threshold = group.kept.worst();
}

const BinRect& MaxRectsBinPack::liveFreeRect(quint32 id) const
{
    const auto found = firstFreeFromId(m_freeRectangles, id);
    Q_ASSERT(found != m_freeRectangles.cend() && found->id == id);
    return *found;
}

BinRect MaxRectsBinPack::nodeIn(const BinRect& free, const Group& group, const Candidate& candidate)
{
    const bool rotated = candidate.rotated();
    const int width = rotated ? group.height : group.width;
    const int height = rotated ? group.width : group.height;
    return BinRect{free.x, free.y, width, height, rotated, candidate.freeRectId()};
}

BinRect MaxRectsBinPack::findPositionForNewNode(int width, int height, int heuristic, int& score1, int& score2) const
{
    // Ties go to the first candidate found: a later one with equal scores lies in a free
    // rectangle of a higher id, or is turned, and so does not beat it.
    Candidate best = Candidate::beyondAll();
    withHeuristic(heuristic, [&](auto chosen) {
        forEachCandidate<decltype(chosen)::value>(m_freeRectangles.cbegin(), m_freeRectangles.cend(), width, height,
                                                  best, [&best](const Candidate& c) { best = c; });
    });
    if (best.place == Candidate::beyondAll().place) {
        score1 = INT_MAX;
        score2 = INT_MAX;
        return BinRect();
    }
    score1 = score1Of(best.scores);
    score2 = score2Of(best.scores);
    const BinRect& free = liveFreeRect(best.freeRectId());
    return BinRect{free.x, free.y, best.rotated() ? height : width, best.rotated() ? width : height, best.rotated(),
                   best.freeRectId()};
}

int MaxRectsBinPack::contactPointScore(int x, int y, int width, int height) const
{
    return contactPointScore(x, y, width, height, true, true);
}

int MaxRectsBinPack::contactPointScore(int x, int y, int width, int height, bool reachesRight, bool reachesBottom,
                                       int needed) const
{
    // Where a node in a free rectangle stops short of its right or bottom side, free space
    // lies beyond it, so nothing can touch it there.
    int score = 0;
    if (x == 0 || x + width == m_binWidth)
        score += height;
    if (y == 0 || y + height == m_binHeight)
        score += width;
    // Each side touches at most its own length: give up once even that would not do.
    if (m_hasDegenerateNodes)
        needed = INT_MIN;
    int open = width + height + (reachesRight ? height : 0) + (reachesBottom ? width : 0);
    const auto touch = [&](const ContactEdgeIndex& edges, int coordinate, int from, int to) {
        score += edges.coveredLength(coordinate, from, to);
        open -= to - from;
        return score + open >= needed;
    };
    if (score + open < needed || !touch(m_byRight, x, y, y + height) || !touch(m_byBottom, y, x, x + width)
        || (reachesRight && !touch(m_byLeft, x + width, y, y + height))
        || (reachesBottom && !touch(m_byTop, y + height, x, x + width)))
        return score + open;
    return score;
}

void MaxRectsBinPack::placeRect(const BinRect& node)
{
    // Split pieces are appended behind the old rectangles; the split ones then leave the
    // list in one pass, so the list stays in ascending id order. The old rectangles that
    // lie beside the node, touching one of its sides, are gathered on the way: the
    // pruning and the offers look only at those.
    const int count = m_freeRectangles.size();
    const int left = node.x;
    const int top = node.y;
    const int right = left + node.width;
    const int bottom = top + node.height;
    m_besidePlaced.clear();
    m_overlapping.clear();
    m_nearPlaced.clear();
    // Only rectangles that touch the node can overlap it or lie beside it; an empty node
    // may lie inside a rectangle it does not touch.
    if (node.width > 0 && node.height > 0)
        m_bands.collect(left, top, right, bottom, m_freeAlive, m_nearPlaced);
    else
        m_nearPlaced.assign(m_freeRectangles.cbegin(), m_freeRectangles.cend());
    // In id order, the list's: the pieces of a split are appended in that order.
    std::sort(m_nearPlaced.begin(), m_nearPlaced.end(), [](const BinRect& a, const BinRect& b) { return a.id < b.id; });
    for (const BinRect& free : m_nearPlaced) {
        const int freeRight = free.x + free.width;
        const int freeBottom = free.y + free.height;
        const bool overlaps = left < freeRight && right > free.x && top < freeBottom && bottom > free.y;
        if (overlaps)
            m_overlapping.push_back(free);
        else if (freeBottom == top || free.y == bottom || freeRight == left || free.x == right)
            m_besidePlaced.push_back(free);
    }
    for (const BinRect& free : m_overlapping) {
        splitFreeNode(free, node);
        m_freeAlive[free.id] = 0;
    }
    int survivors = count;
    if (!m_overlapping.empty()) {
        const auto oldEnd = m_freeRectangles.begin() + count;
        const auto firstGone = firstFreeFromId(m_freeRectangles, m_overlapping.front().id);
        const auto kept = std::remove_if(m_freeRectangles.begin() + (firstGone - m_freeRectangles.cbegin()), oldEnd,
                                         [this](const BinRect& free) { return m_freeAlive[free.id] == 0; });
        survivors = int(kept - m_freeRectangles.begin());
        m_freeRectangles.erase(kept, oldEnd);
    }
    pruneFreeList(survivors, node);
    m_sortedAreCurrent = false;
    m_usedRectangles.append(node);
    m_hasDegenerateNodes = m_hasDegenerateNodes || node.width <= 0 || node.height <= 0;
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
        m_touchedAt.resize(m_freeAlive.size(), 0);
        m_lastOfferedAt.resize(m_freeAlive.size(), 0);
    }
    m_freeAlive[free.id] = 1;
    m_bands.add(free);
}

void MaxRectsBinPack::removeFreeAt(int index)
{
    m_freeAlive[m_freeRectangles.at(index).id] = 0;
    m_freeRectangles.removeAt(index);
}

void MaxRectsBinPack::splitFreeNode(const BinRect& free, const BinRect& used)
{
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
}

void MaxRectsBinPack::pruneFreeList(int firstNew, const BinRect& placed)
{
    // The rectangles before firstNew contain none of each other, and none of them can lie
    // inside a new piece (each piece lies inside a rectangle that was split away). So the
    // full pairwise pass reduces to: the pairwise pass among the new pieces, in list
    // order, then drop the new pieces left that lie inside an old rectangle. (Pruning
    // among the new pieces first leaves the same ones: what lies inside a piece that
    // lies inside an old rectangle lies inside that too.) It spares most of the long
    // scan of the old rectangles.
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
    if (firstNew == m_freeRectangles.size())
        return;
    const BinRect* oldBegin = m_freeRectangles.cbegin();
    const BinRect* oldEnd = oldBegin + firstNew;
    // Each piece lies beside the placed node, all along one side of it, and an old
    // rectangle does not overlap the node: one that holds a piece has an edge on the line
    // of that side. placeRect() gathered those few, so that the pieces are not each
    // tested against every old rectangle. Empty nodes split differently.
    if (placed.width > 0 && placed.height > 0) {
        oldBegin = m_besidePlaced.data();
        oldEnd = oldBegin + m_besidePlaced.size();
    }
    const auto insideAnOld = [this, oldBegin, oldEnd](const BinRect& piece) {
        const bool inside = std::any_of(oldBegin, oldEnd, [&piece](const BinRect& old) { return piece.isContainedIn(old); });
        if (inside)
            m_freeAlive[piece.id] = 0;
        return inside;
    };
    m_freeRectangles.erase(std::remove_if(m_freeRectangles.begin() + firstNew, m_freeRectangles.end(), insideAnOld),
                           m_freeRectangles.end());
}

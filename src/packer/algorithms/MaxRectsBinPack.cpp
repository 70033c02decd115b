#include "MaxRectsBinPack.h"

#include "RectangleUnion.h"
#include "SizeFrontier.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <functional>
#include <type_traits>

namespace {

// Whether all sprites can still be placed is looked at from this share of them on, and
// then after each further share: each look costs a pass over the free rectangles.
constexpr int FitChecksFrom = 4;
constexpr int FitChecksEvery = 8;

// From this many pieces on, a split's pieces inside one another are found by a sweep
// rather than by pairs.
constexpr int PiecesForSweep = 24;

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
    m_indexedContacts = 0;
    m_hasDegenerateNodes = false;
    m_usedRectangles.clear();
    m_byLeft.reset(width);
    m_byRight.reset(width);
    m_byTop.reset(height);
    m_byBottom.reset(height);
    m_freeRectangles.clear();
    m_freeAlive.assign(1, 0);
    m_timesTouched.assign(1, 0);
    m_nextFreeId = 1;
    m_bands.reset(width, height);
    appendFree(BinRect{0, 0, width, height, false});
}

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
    withHeuristic(heuristic, [&](auto chosen) { insertBySizeTree<decltype(chosen)::value>(sizes, destination); });
}

// The best position of all is the best, over the free rectangles, of each rectangle's
// best sprite size. A free rectangle never changes while it lives, and the sizes only go
// or pass the tie to a later sprite, so a rectangle's best only gets worse: a queue of
// the rectangles by their best when last looked at needs to look again only at the
// rectangle on top, until the one on top is still what it was. (Contact scores also
// change where a placement touches a rectangle; that rectangle is looked at again at
// once, and its older entries in the queue are passed over.)
template<int heuristic>
void MaxRectsBinPack::insertBySizeTree(const QVector<QSize>& sizes, QVector<BinRect>& destination)
{
    // Only contact scores read the edges of placed rectangles; the other rules leave
    // them to be indexed when a contact score is next asked for.
    m_tracksContacts = heuristic == ContactPoint;
    if (m_tracksContacts)
        indexContacts();
    const DistinctSizes distinct = distinctSizes(sizes);
    const std::vector<int>& widths = distinct.widths;
    const std::vector<int>& heights = distinct.heights;
    const std::vector<QVector<int>>& spritesOfSize = distinct.sprites;
    std::vector<int> firstSprites;
    for (const QVector<int>& sprites : spritesOfSize)
        firstSprites.push_back(sprites.first());
    // The bottom-left score depends on the node's height alone: upright on the sprite's
    // height, turned on its width.
    m_separateTurnedTree = heuristic == BottomLeft && m_allowRotation;
    m_sizeTree.build(widths, heights, firstSprites,
                     heuristic == BottomLeft ? SpriteSizeTree::ByHeight : SpriteSizeTree::Alternating);
    if (m_separateTurnedTree)
        m_turnedSizeTree.build(widths, heights, firstSprites, SpriteSizeTree::ByWidth);
    const SpriteSizeTree& tree = m_sizeTree;
    std::vector<int> placedOfSize(widths.size(), 0);

    std::vector<RectChoice> queue;
    const auto later = [](const RectChoice& a, const RectChoice& b) { return b.isBetterThan(a); };
    const auto push = [&](RectChoice choice, const BinRect& free) {
        if (choice.sprite == INT_MAX)
            return; // nothing fits
        choice.timesTouched = m_timesTouched[free.id];
        queue.push_back(choice);
        std::push_heap(queue.begin(), queue.end(), later);
    };
    // Most free rectangles are split again before they could be chosen: a rectangle goes
    // into the queue with a bound on its best, and is looked at once it reaches the top.
    const auto enqueue = [&](const BinRect& free) {
        RectChoice least;
        if (leastChoiceIn<heuristic>(free, least))
            push(least, free);
        else
            push(bestChoiceIn<heuristic>(free), free);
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
        const quint32 freeId = choice.freeRectId();
        if (!isFreeRectAlive(freeId) || choice.timesTouched != m_timesTouched[freeId])
            continue;
        if (choice.size < 0 || tree.isRetired(choice.size) || tree.spriteOf(choice.size) != choice.sprite) {
            const BinRect& free = liveFreeRect(freeId);
            push(bestChoiceIn<heuristic>(free), free);
            continue;
        }
        const bool rotated = choice.rotated();
        const int width = widths[size_t(choice.size)];
        const int height = heights[size_t(choice.size)];
        const BinRect chosen = liveFreeRect(freeId); // a copy: placing changes the free list
        const BinRect node{chosen.x, chosen.y, rotated ? height : width, rotated ? width : height, rotated, freeId};
        const quint32 firstNewId = m_nextFreeId;
        placeRect(node);
        destination.append(node);
        remainingArea -= qint64(node.width) * node.height;
        const QVector<int>& sprites = spritesOfSize[size_t(choice.size)];
        int& placed = placedOfSize[size_t(choice.size)];
        if (++placed == sprites.size())
            retireSize(choice.size);
        else
            setSpriteOfSize(choice.size, sprites.at(placed));
        if (heuristic == ContactPoint && (node.width <= 0 || node.height <= 0)) {
            // The edges of an empty node may cover a spot twice or run backwards: every
            // rectangle is looked at again.
            for (const BinRect& free : qAsConst(m_freeRectangles)) {
                ++m_timesTouched[free.id];
                enqueue(free);
            }
            continue;
        }
        if (heuristic == ContactPoint) {
            // The old rectangles whose contacts the node's edges change touch it. (Those
            // that only meet it at a corner change too, for sizes without an area.)
            for (const BinRect& free : m_besidePlaced) {
                ++m_timesTouched[free.id];
                enqueue(free);
            }
        }
        for (auto free = firstFreeFromId(m_freeRectangles, firstNewId); free != m_freeRectangles.cend(); ++free)
            enqueue(*free);
        // An empty node can leave its free rectangle whole.
        if (isFreeRectAlive(freeId))
            enqueue(liveFreeRect(freeId));
    }
}

MaxRectsBinPack::DistinctSizes MaxRectsBinPack::distinctSizes(const QVector<QSize>& sizes)
{
    DistinctSizes distinct;
    QHash<quint64, int> indexOfSize;
    for (int i = 0; i < sizes.size(); ++i) {
        const QSize size = sizes.at(i);
        const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
        auto found = indexOfSize.find(key);
        if (found == indexOfSize.end()) {
            found = indexOfSize.insert(key, int(distinct.widths.size()));
            distinct.widths.push_back(size.width());
            distinct.heights.push_back(size.height());
            distinct.sprites.emplace_back();
        }
        distinct.sprites[size_t(found.value())].append(i);
    }
    return distinct;
}

template<int heuristic>
MaxRectsBinPack::RectChoice MaxRectsBinPack::bestChoiceIn(const BinRect& free) const
{
    if (heuristic == ContactPoint)
        collectSides(free);
    // Upright first: a turned position that only ties with it loses, as in a full scan.
    SpriteSizeTree::Best best;
    improveWith<heuristic>(free, false, best);
    quint32 place = free.id << 1;
    if (m_allowRotation) {
        const SpriteSizeTree::Best upright = best;
        improveWith<heuristic>(free, true, best);
        if (best.scores != upright.scores || best.sprite != upright.sprite)
            place |= 1;
    }
    return RectChoice{best.scores, best.sprite, place, best.size, 0};
}

// The choice has size -1: the rectangle is looked at when it reaches the top.
template<int heuristic>
bool MaxRectsBinPack::leastChoiceIn(const BinRect& free, RectChoice& least) const
{
    if (heuristic == ContactPoint && m_hasDegenerateNodes)
        return false;
    if (heuristic == ContactPoint)
        collectSides(free);
    SpriteSizeTree::Best best;
    if (!treeFor(false).improveWithBound(free.width, free.height, best, nodeBound<heuristic>(free, false)))
        return false;
    if (m_allowRotation)
        treeFor(true).improveWithBound(free.height, free.width, best, nodeBound<heuristic>(free, true));
    least = RectChoice{best.scores, best.sprite, free.id << 1, -1, 0};
    return true;
}

void MaxRectsBinPack::retireSize(int size)
{
    m_sizeTree.retire(size);
    if (m_separateTurnedTree)
        m_turnedSizeTree.retire(size);
}

void MaxRectsBinPack::setSpriteOfSize(int size, int sprite)
{
    m_sizeTree.setSprite(size, sprite);
    if (m_separateTurnedTree)
        m_turnedSizeTree.setSprite(size, sprite);
}

void MaxRectsBinPack::collectSides(const BinRect& free) const
{
    const int right = free.x + free.width;
    const int bottom = free.y + free.height;
    m_byRight.collectPieces(free.x, free.y, bottom, m_freeSides.left);
    m_byBottom.collectPieces(free.y, free.x, right, m_freeSides.top);
    m_byLeft.collectPieces(right, free.y, bottom, m_freeSides.right);
    m_byTop.collectPieces(bottom, free.x, right, m_freeSides.bottom);
}

template<int heuristic>
quint64 MaxRectsBinPack::scoreOfNode(const BinRect& free, int width, int height) const
{
    // The collected sides give what the edge indexes give only for nodes with an area,
    // among edges that have one.
    if (heuristic == ContactPoint && width > 0 && height > 0 && !m_hasDegenerateNodes)
        return packScores(-contactAlongSides(free, width, height), INT_MAX);
    return scored<heuristic>(free, width, height, false).scores;
}

// Bounds the scores of sizes whose width lies in [minWidth, maxWidth] and height in
// [minHeight, maxHeight], upright or turned in the free rectangle. Every score but the
// bottom-left one falls as the node grows (a contact can only grow with the side it lies
// along); the bottom-left one grows with the node's height alone.
template<int heuristic>
auto MaxRectsBinPack::nodeBound(const BinRect& free, bool rotated) const
{
    return [this, &free, rotated](int minWidth, int maxWidth, int minHeight, int maxHeight) {
        if (heuristic == BottomLeft)
            return packScores(free.y + (rotated ? minWidth : minHeight), free.x);
        return rotated ? scoreOfNode<heuristic>(free, maxHeight, maxWidth)
                       : scoreOfNode<heuristic>(free, maxWidth, maxHeight);
    };
}

// What contactPointScore() gives, from the edges along the sides of the free rectangle
// that collectSides() collected.
int MaxRectsBinPack::contactAlongSides(const BinRect& free, int width, int height) const
{
    int contact = 0;
    if (free.x == 0 || free.x + width == m_binWidth)
        contact += height;
    if (free.y == 0 || free.y + height == m_binHeight)
        contact += width;
    contact += ContactEdgeIndex::coveredOf(m_freeSides.left, height);
    contact += ContactEdgeIndex::coveredOf(m_freeSides.top, width);
    if (width == free.width)
        contact += ContactEdgeIndex::coveredOf(m_freeSides.right, height);
    if (height == free.height)
        contact += ContactEdgeIndex::coveredOf(m_freeSides.bottom, width);
    return contact;
}

// A turned sprite is looked up by its own width and height: its node's width is the
// sprite's height.
template<int heuristic>
void MaxRectsBinPack::improveWith(const BinRect& free, bool rotated, SpriteSizeTree::Best& best) const
{
    const SpriteSizeTree& tree = treeFor(rotated);
    const auto score = [this, &free, rotated](int width, int height) {
        return rotated ? scoreOfNode<heuristic>(free, height, width) : scoreOfNode<heuristic>(free, width, height);
    };
    const int maxWidth = rotated ? free.height : free.width;
    const int maxHeight = rotated ? free.width : free.height;
    if (heuristic == ContactPoint && m_hasDegenerateNodes) {
        // Edges that run backwards take from a contact: it no longer only grows with the
        // node.
        tree.improveByTrying(maxWidth, maxHeight, best, score);
        return;
    }
    tree.improve(maxWidth, maxHeight, best, nodeBound<heuristic>(free, rotated), score);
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

const BinRect& MaxRectsBinPack::liveFreeRect(quint32 id) const
{
    const auto found = firstFreeFromId(m_freeRectangles, id);
    Q_ASSERT(found != m_freeRectangles.cend() && found->id == id);
    return *found;
}

BinRect MaxRectsBinPack::findPositionForNewNode(int width, int height, int heuristic, int& score1, int& score2) const
{
    // Ties go to the first candidate found: a later one with equal scores lies in a free
    // rectangle of a higher id, or is turned, and so does not beat it.
    if (heuristic == ContactPoint)
        indexContacts();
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
    indexContacts();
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
    // (Not for empty nodes: edges that run backwards take from a contact.)
    if (m_hasDegenerateNodes || width < 0 || height < 0)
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
    // pruning and the contact updates look only at those.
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
    // Kept in id order, the list's: the pieces of a split are appended in that order.
    if (node.width > 0 && node.height > 0) {
        m_bands.collect(left, top, right, bottom, m_freeAlive, m_nearPlaced);
        std::sort(m_nearPlaced.begin(), m_nearPlaced.end(),
                  [](const BinRect& a, const BinRect& b) { return a.id < b.id; });
    } else {
        m_nearPlaced.assign(m_freeRectangles.cbegin(), m_freeRectangles.cend());
    }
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
    m_usedRectangles.append(node);
    m_hasDegenerateNodes = m_hasDegenerateNodes || node.width <= 0 || node.height <= 0;
    if (m_tracksContacts)
        indexContacts();
}

void MaxRectsBinPack::indexContacts() const
{
    for (; m_indexedContacts < m_usedRectangles.size(); ++m_indexedContacts) {
        const BinRect& node = m_usedRectangles.at(m_indexedContacts);
        m_byLeft.add(node.x, node.y, node.y + node.height);
        m_byRight.add(node.x + node.width, node.y, node.y + node.height);
        m_byTop.add(node.y, node.x, node.x + node.width);
        m_byBottom.add(node.y + node.height, node.x, node.x + node.width);
    }
}

void MaxRectsBinPack::appendFree(const BinRect& rect)
{
    BinRect free = rect;
    free.rotated = false;
    free.id = m_nextFreeId++;
    m_freeRectangles.append(free);
    if (m_freeAlive.size() <= free.id) {
        m_freeAlive.resize(size_t(free.id) * 2 + 1, 0);
        m_timesTouched.resize(m_freeAlive.size(), 0);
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

// The pieces of a split lie along the four sides of the node, each along one, and a
// piece along one side never lies inside a piece along another. Along the top side every
// piece ends at the node's top: one lies inside another when it starts no further left,
// ends no further right and reaches no higher. In order of left edge, then right edge
// from the right, each piece needs only the highest reach of those before it that end no
// further left than it, which a Fenwick tree over the right edges keeps. Of equal pieces
// the last in the list stays, as in a pass over pairs. (The other sides alike, turned.)
// The old rectangles beside the node that end on the line of a side join that side's
// sweep, as rectangles that pieces may lie inside; they go before equal pieces.
void MaxRectsBinPack::dropNestedPieces(int firstNew, const BinRect& node)
{
    struct Piece
    {
        int side; // 0 above the node, 1 below, 2 left, 3 right
        int start; // the edge along the side where it starts, the least
        int end; // and where it ends
        int reach; // how far it reaches from the side: the less the further
        int index; // in the free list; -1 for an old rectangle
    };
    const int nodeRight = node.x + node.width;
    const int nodeBottom = node.y + node.height;
    std::vector<Piece> pieces;
    pieces.reserve(size_t(m_freeRectangles.size() - firstNew) + m_besidePlaced.size());
    for (const BinRect& old : m_besidePlaced) {
        const int right = old.x + old.width;
        const int bottom = old.y + old.height;
        if (bottom == node.y)
            pieces.push_back(Piece{0, old.x, right, old.y, -1});
        if (old.y == nodeBottom)
            pieces.push_back(Piece{1, old.x, right, -bottom, -1});
        if (right == node.x)
            pieces.push_back(Piece{2, old.y, bottom, old.x, -1});
        if (old.x == nodeRight)
            pieces.push_back(Piece{3, old.y, bottom, -right, -1});
    }
    for (int i = firstNew; i < m_freeRectangles.size(); ++i) {
        const BinRect& piece = m_freeRectangles.at(i);
        const int right = piece.x + piece.width;
        const int bottom = piece.y + piece.height;
        if (bottom == node.y)
            pieces.push_back(Piece{0, piece.x, right, piece.y, i});
        else if (piece.y == nodeBottom)
            pieces.push_back(Piece{1, piece.x, right, -bottom, i});
        else if (right == node.x)
            pieces.push_back(Piece{2, piece.y, bottom, piece.x, i});
        else
            pieces.push_back(Piece{3, piece.y, bottom, -right, i});
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        if (a.side != b.side)
            return a.side < b.side;
        if (a.start != b.start)
            return a.start < b.start;
        if (a.end != b.end)
            return a.end > b.end;
        if (a.reach != b.reach)
            return a.reach < b.reach;
        if ((a.index < 0) != (b.index < 0))
            return a.index < 0;
        return a.index > b.index;
    });
    std::vector<int> ends;
    std::vector<int> furthest; // Fenwick tree over the ends, from the greatest down
    for (size_t first = 0; first < pieces.size();) {
        size_t last = first;
        while (last < pieces.size() && pieces[last].side == pieces[first].side)
            ++last;
        ends.clear();
        for (size_t i = first; i < last; ++i)
            ends.push_back(pieces[i].end);
        std::sort(ends.begin(), ends.end(), std::greater<int>());
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        furthest.assign(ends.size() + 1, INT_MAX);
        for (size_t i = first; i < last; ++i) {
            Piece& piece = pieces[i];
            // The rank among the ends, from the greatest: those before it end no earlier.
            const int rank = int(std::lower_bound(ends.begin(), ends.end(), piece.end, std::greater<int>())
                                 - ends.begin()) + 1;
            int reach = INT_MAX;
            for (int at = rank; at > 0; at -= at & -at)
                reach = std::min(reach, furthest[size_t(at)]);
            if (piece.index >= 0 && reach <= piece.reach) {
                m_freeAlive[m_freeRectangles.at(piece.index).id] = 0;
                continue;
            }
            for (int at = rank; at < int(furthest.size()); at += at & -at)
                furthest[size_t(at)] = std::min(furthest[size_t(at)], piece.reach);
        }
        first = last;
    }
    m_freeRectangles.erase(std::remove_if(m_freeRectangles.begin() + firstNew, m_freeRectangles.end(),
                                          [this](const BinRect& piece) { return m_freeAlive[piece.id] == 0; }),
                           m_freeRectangles.end());
}

// In list order, each piece against those after it; of equal pieces the last stays.
void MaxRectsBinPack::dropNestedPiecesByPairs(int firstNew)
{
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

void MaxRectsBinPack::pruneFreeList(int firstNew, const BinRect& placed)
{
    // The rectangles before firstNew contain none of each other, and none of them can lie
    // inside a new piece (each piece lies inside a rectangle that was split away). So the
    // full pairwise pass reduces to: the pairwise pass among the new pieces, in list
    // order, then drop the new pieces left that lie inside an old rectangle. (Pruning
    // among the new pieces first leaves the same ones: what lies inside a piece that
    // lies inside an old rectangle lies inside that too.) It spares most of the long
    // scan of the old rectangles.
    if (placed.width > 0 && placed.height > 0 && m_freeRectangles.size() - firstNew > PiecesForSweep) {
        dropNestedPieces(firstNew, placed);
        return;
    }
    dropNestedPiecesByPairs(firstNew);
    if (firstNew == m_freeRectangles.size())
        return;
    const BinRect* oldBegin = m_freeRectangles.cbegin();
    const BinRect* oldEnd = oldBegin + firstNew;
    // Each piece lies beside the placed node, all along one side of it, and an old
    // rectangle does not overlap the node: one that holds a piece ends on the line of
    // that side, touching the node. placeRect() gathered those few, so that the pieces
    // are not each tested against every old rectangle. Empty nodes split differently.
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

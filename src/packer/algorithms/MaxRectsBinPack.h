#pragma once

#include "BinRect.h"
#include "ContactEdgeIndex.h"
#include "FreeRectangleBands.h"
#include "SpriteSizeTree.h"
#include "packer/sprites/Sprite.h"

#include <QList>
#include <QSize>
#include <QVector>

#include <atomic>
#include <climits>
#include <vector>

class SizeFrontier;

// The state of one bin of the maximal-rectangles method: the placed rectangles, every
// maximal free rectangle, and edge indexes of the placed ones for contact scoring.
class MaxRectsBinPack
{
public:
    enum Heuristic
    {
        ShortSideFit = 1,
        LongSideFit = 2,
        AreaFit = 3,
        BottomLeft = 4,
        ContactPoint = 5
    };

    void init(int width, int height, bool allowRotation);
    // insert() stops early, with what it placed so far, once the flag is set.
    void setCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }
    // insert() also stops early, with what it placed so far, once it can tell that the
    // sprites left cannot all be placed: for callers that want only complete layouts.
    void setStopWhenNotAllFit(bool stop) { m_stopWhenNotAllFit = stop; }
    // Places sprites one at a time, always the best-scoring sprite and position, until
    // all are placed or none of the rest fits. destination gets the placed rectangles.
    void insert(const QList<Sprite>& sprites, QVector<BinRect>& destination, int heuristic);
    // The same for bare layout sizes.
    void insert(const QVector<QSize>& sizes, QVector<BinRect>& destination, int heuristic);
    // Lower scores are better; score1 is INT_MAX where nothing fits.
    BinRect findPositionForNewNode(int width, int height, int heuristic, int& score1, int& score2) const;
    void placeRect(const BinRect& node);
    int contactPointScore(int x, int y, int width, int height) const;

    const QVector<BinRect>& freeRectangles() const { return m_freeRectangles; }
    const QVector<BinRect>& usedRectangles() const { return m_usedRectangles; }

private:
    // One position of one sprite size: the top-left corner of a free rectangle, upright
    // or turned. The node's size follows from the sprite's size and the turn. The order
    // of a full scan is packed into two integers, so that ranking two candidates is one
    // comparison.
    struct Candidate
    {
        quint64 scores; // score1 in the high half, score2 in the low, both shifted to unsigned
        quint32 place; // the free rectangle id times two, plus one when turned; 0 when nothing fits

        // Ranks after every real candidate: as a threshold it lets all of them in.
        static Candidate beyondAll() { return Candidate{~quint64(0), ~quint32(0)}; }
        quint32 freeRectId() const { return place >> 1; }
        bool rotated() const { return (place & 1) != 0; }
        // Whether this beats other in the order of a full scan: lower scores, then the
        // earlier free rectangle (the free list is in ascending id order), then upright
        // before turned.
        bool isBetterThan(const Candidate& other) const
        {
            return scores < other.scores || (scores == other.scores && place < other.place);
        }
    };

    // The best sprite size for one free rectangle when it was last looked at: the order
    // of a full scan, over all rectangles, ranks these by scores, then sprite, then place.
    struct RectChoice
    {
        quint64 scores;
        int sprite;
        quint32 place; // as a Candidate's
        int size; // -1 when no size fits, or for a bound on the best
        quint32 timesTouched; // for contact scores: out of date once the rectangle is touched again

        quint32 freeRectId() const { return place >> 1; }
        bool rotated() const { return (place & 1) != 0; }

        bool isBetterThan(const RectChoice& other) const
        {
            return scores < other.scores || (scores == other.scores && sprite < other.sprite)
                || (scores == other.scores && sprite == other.sprite && place < other.place);
        }
    };

    // The distinct sizes among the sprites, each with its sprites' indexes, ascending.
    struct DistinctSizes
    {
        std::vector<int> widths;
        std::vector<int> heights;
        std::vector<QVector<int>> sprites;
    };
    static DistinctSizes distinctSizes(const QVector<QSize>& sizes);
    // Places the sprites, each time the best of all positions: each free rectangle finds
    // its best sprite size in a tree of the sizes.
    template<int heuristic>
    void insertBySizeTree(const QVector<QSize>& sizes, QVector<BinRect>& destination);
    template<int heuristic>
    RectChoice bestChoiceIn(const BinRect& free) const;
    // A choice that ranks no worse than the rectangle's best, from the extent of the sizes
    // left; false where none is bounded so.
    template<int heuristic>
    bool leastChoiceIn(const BinRect& free, RectChoice& least) const;
    const SpriteSizeTree& treeFor(bool rotated) const
    {
        return rotated && m_separateTurnedTree ? m_turnedSizeTree : m_sizeTree;
    }
    void retireSize(int size);
    void setSpriteOfSize(int size, int sprite);
    // Collects the edges along the free rectangle's sides, for contactAlongSides(); what
    // reads those edges (bestChoiceIn(), leastChoiceIn()) collects them first.
    void collectSides(const BinRect& free) const;
    template<int heuristic>
    quint64 scoreOfNode(const BinRect& free, int width, int height) const;
    template<int heuristic>
    auto nodeBound(const BinRect& free, bool rotated) const;
    // Improves best with the best sprite size for the free rectangle, upright or turned.
    template<int heuristic>
    void improveWith(const BinRect& free, bool rotated, SpriteSizeTree::Best& best) const;
    // The contact score of a width x height node at the free rectangle's corner, from the
    // edges along its sides that collectSides() collected.
    int contactAlongSides(const BinRect& free, int width, int height) const;
    template<int heuristic>
    Candidate scored(const BinRect& free, int width, int height, bool rotated) const;
    // Calls visit(free, width, height, rotated) for each way a width x height sprite fits
    // into each of the given free rectangles.
    template<typename Visit>
    void forEachFit(const BinRect* first, const BinRect* last, int width, int height, Visit visit) const;
    // Calls visit with each position of a width x height sprite in the given free
    // rectangles that beats the threshold (which visit may change).
    template<int heuristic, typename Visit>
    void forEachCandidate(const BinRect* first, const BinRect* last, int width, int height,
                          const Candidate& threshold, Visit visit) const;
    // Stops short, with a score below needed, once it cannot reach needed.
    int contactPointScore(int x, int y, int width, int height, bool reachesRight, bool reachesBottom,
                          int needed = INT_MIN) const;
    // The free rectangle of that id, which must be in the free list.
    const BinRect& liveFreeRect(quint32 id) const;
    static quint64 packScores(int score1, int score2)
    {
        return (quint64(quint32(score1) ^ 0x80000000u) << 32) | (quint32(score2) ^ 0x80000000u);
    }
    static int score1Of(quint64 scores) { return int(quint32(scores >> 32) ^ 0x80000000u); }
    static int score2Of(quint64 scores) { return int(quint32(scores) ^ 0x80000000u); }
    bool isFreeRectAlive(quint32 id) const { return id < m_freeAlive.size() && m_freeAlive[id] != 0; }
    // Adds the edges of the placed rectangles not in the edge indexes yet.
    void indexContacts() const;
    void appendFree(const BinRect& rect);
    void removeFreeAt(int index);
    // Appends the pieces of a free rectangle that the used node, which overlaps it,
    // leaves free.
    void splitFreeNode(const BinRect& freeNode, const BinRect& usedNode);
    // Removes free rectangles that lie inside others; rectangles from firstNew on are the
    // new pieces that placing the placed node split off.
    void pruneFreeList(int firstNew, const BinRect& placed);
    // Drops the new pieces from firstNew on that lie inside another piece, or inside an
    // old rectangle beside the node, in one sweep per side of the node.
    void dropNestedPieces(int firstNew, const BinRect& node);
    // Drops the new pieces from firstNew on that lie inside another piece, comparing every
    // pair: for a few pieces, and those of an empty node.
    void dropNestedPiecesByPairs(int firstNew);
    // Whether the sprites left, of the sizes in the frontier and remainingArea in all, can
    // be shown not to fit into the free space any more.
    bool cannotPlaceAll(SizeFrontier& frontier, qint64 remainingArea);

    int m_binWidth = 0;
    int m_binHeight = 0;
    bool m_allowRotation = false;
    // Whether placeRect() indexes the edges of each node at once.
    bool m_tracksContacts = true;
    // Empty nodes may share their place, so their edges may cover one spot twice.
    bool m_hasDegenerateNodes = false;
    QVector<BinRect> m_usedRectangles;
    // In ascending id order.
    QVector<BinRect> m_freeRectangles;
    // The edges of the first m_indexedContacts placed rectangles; the others are added
    // when a contact score is asked for (only contact scores read them).
    mutable ContactEdgeIndex m_byLeft;
    mutable ContactEdgeIndex m_byRight;
    mutable ContactEdgeIndex m_byTop;
    mutable ContactEdgeIndex m_byBottom;
    mutable int m_indexedContacts = 0;
    quint32 m_nextFreeId = 1;
    // Indexed by free rectangle id: whether it is still in the free list.
    std::vector<quint8> m_freeAlive;
    // Indexed by free rectangle id, for contact scores: how often a placement touched it;
    // a queue entry from before the last touch is out of date.
    std::vector<quint32> m_timesTouched;
    const std::atomic<bool>* m_cancel = nullptr;
    bool m_stopWhenNotAllFit = false;
    // The free rectangles that hold some sprite left, while cannotPlaceAll() looks.
    std::vector<BinRect> m_fittingFree;
    // The sprite sizes left, while insert() runs; for the bottom-left rule with rotation
    // a second tree orders them for turned sprites.
    SpriteSizeTree m_sizeTree;
    SpriteSizeTree m_turnedSizeTree;
    bool m_separateTurnedTree = false;
    // The free rectangles by where they lie, for finding those a placement touches.
    FreeRectangleBands m_bands;
    // The free rectangles that touch or overlap the node placed last, in id order.
    std::vector<BinRect> m_nearPlaced;
    // The old free rectangles beside the node placed last, touching one of its sides:
    // the only old ones that can share an edge with it or hold a piece of a split.
    std::vector<BinRect> m_besidePlaced;
    // The edges along each side of the free rectangle whose best size is sought.
    struct FreeSides
    {
        std::vector<ContactEdgeIndex::Piece> left;
        std::vector<ContactEdgeIndex::Piece> top;
        std::vector<ContactEdgeIndex::Piece> right;
        std::vector<ContactEdgeIndex::Piece> bottom;
    };
    mutable FreeSides m_freeSides;
    // The free rectangles the node placed last overlaps, while placeRect() splits them.
    std::vector<BinRect> m_overlapping;
};

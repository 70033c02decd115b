#pragma once

#include "BinRect.h"
#include "ContactEdgeIndex.h"
#include "FreeRectangleBands.h"
#include "SideLengthMarks.h"
#include "SortedFreeRectangles.h"
#include "SpriteSizeTree.h"
#include "packer/sprites/Sprite.h"

#include <QList>
#include <QPair>
#include <QSize>
#include <QVector>

#include <atomic>
#include <climits>
#include <vector>

// The state of one bin of the maximal-rectangles method: the placed rectangles, every
// maximal free rectangle, and edge indexes of the placed ones for contact scoring.
class SizeFrontier;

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
    // Lower scores are better; a node of height 0 means nothing fits.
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
        int size; // -1 when no size fits
        quint32 version; // for contact scores: how often the rectangle was touched before

        bool isBetterThan(const RectChoice& other) const
        {
            return scores < other.scores || (scores == other.scores && sprite < other.sprite)
                || (scores == other.scores && sprite == other.sprite && place < other.place);
        }
    };

    class CandidateList;
    struct Group;
    struct Ranking;
    struct Groups;

    template<int heuristic>
    void insertWith(const QVector<QSize>& sizes, QVector<BinRect>& destination);
    // The same, for scores that do not change while a free rectangle lives: each
    // rectangle finds its best size in a tree of the sizes.
    template<int heuristic>
    void insertBySizeTree(const QVector<QSize>& sizes, QVector<BinRect>& destination);
    template<int heuristic>
    RectChoice bestChoiceIn(const SpriteSizeTree& tree, const BinRect& free) const;
    int contactAlongSides(const BinRect& free, int width, int height) const;
    template<int heuristic>
    void improveWith(const SpriteSizeTree& tree, const BinRect& free, bool rotated, SpriteSizeTree::Best& best) const;
    template<int heuristic>
    void startGroups(const QVector<QSize>& sizes, Groups& groups);
    // The slot of the group whose best candidate is best of all; -1 when nothing fits.
    template<int heuristic>
    int bestGroup(Groups& groups);
    // Offers the free rectangles a placement made, or touched, to every group.
    template<int heuristic>
    void offerChanges(Groups& groups, const BinRect& placed, quint32 firstNewId, QVector<BinRect>& challengers);
    // The most of a left and of a top side that any of the challengers has touching
    // something.
    struct CornerCover
    {
        int left;
        int top;
    };
    // How the edges of placed rectangles cover each side of a free rectangle, each side
    // read from the rectangle's top-left corner on.
    struct SideCover
    {
        ContactEdgeIndex::Cover left;
        ContactEdgeIndex::Cover top;
        ContactEdgeIndex::Cover right;
        ContactEdgeIndex::Cover bottom;
    };
    SideCover sideCoverOf(const BinRect& free) const;
    // Raises the group's head, and for contact scores the bound on the offers it has not
    // taken in, to a bound on what an offer could score.
    template<int heuristic>
    static void raiseToOffer(Ranking& ranking, const Candidate& bound);
    // Reads the challengers' side covers.
    CornerCover cornerCoverOf(const QVector<BinRect>& challengers) const;
    // Raises the group's contact bound to what positions in the challengers could score,
    // where none of them has a side of the sprite's width or height.
    void raiseToCornerContact(Ranking& ranking, const QVector<BinRect>& challengers,
                              const CornerCover& cover) const;
    // The candidate, or where scores are dear, one that ranks no worse and costs little;
    // for contact scores, from the free rectangle's side covers.
    template<int heuristic>
    Candidate leastScore(const BinRect& free, const SideCover* sides, int width, int height, bool rotated) const;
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
    // Offers the group's list the free rectangles offered since it last took them in.
    template<int heuristic>
    void takeOffers(Groups& groups, Ranking& ranking);
    // For contact scores: makes the list's best the group's head where that needs no
    // offers taken in; false where it does.
    bool standsOnKept(Groups& groups, Ranking& ranking) const;
    // Drops the list's best candidates whose free rectangle is gone.
    void dropGoneBest(CandidateList& kept) const;
    // Brings the group's best candidate up to date; false when it fits nowhere.
    template<int heuristic>
    bool refreshHead(Groups& groups, Ranking& ranking);
    // Fills the group's list afresh: the best candidates of all free rectangles.
    template<int heuristic>
    void refill(Groups& groups, Ranking& ranking);
    // Chooses the orders of free rectangles that bound the heuristic's first score.
    void setUpSorted(int heuristic);
    // The measure of a free rectangle that, but for ContactPoint, bounds the first score
    // of every position in it from below.
    static SortedFreeRectangles::Measure boundingMeasure(int heuristic);
    // What to add to that measure for the bound, for a sprite of that size either way.
    template<int heuristic>
    int scoreFloorOffset(int width, int height) const;
    // Refills from the sorted free rectangles, for one orientation of the sprite.
    template<int heuristic>
    void searchSorted(Groups& groups, Ranking& ranking, int width, int height, bool rotated);
    // Offers the positions in the entries from first on while measure + offset, the
    // least first score they could give, is no worse than the threshold's. Returns the
    // measure where it stopped, INT_MAX at the end.
    template<int heuristic, typename Skip>
    int scanSorted(Groups& groups, Ranking& ranking, const SortedFreeRectangles& sorted,
                   const SortedFreeRectangles::Entry* first, const SortedFreeRectangles::Entry* last, int offset,
                   int width, int height, bool rotated, Skip skip);
    // Keeps a candidate that beats the group's threshold.
    template<int heuristic>
    void keep(Groups& groups, Ranking& ranking, const Candidate& candidate);
    // Offers the group its positions in the given free rectangles.
    template<int heuristic>
    void offer(Groups& groups, Ranking& ranking, const BinRect* first, const BinRect* last);
    // The same for an offer from the log, with the side covers logged with it, which
    // bound its scores (where they are out of date, a later offer has them up to date).
    void offerBeyondCovers(Groups& groups, Ranking& ranking, const BinRect& free, const SideCover& sides);
    // Stops short, with a score below needed, once it cannot reach needed.
    int contactPointScore(int x, int y, int width, int height, bool reachesRight, bool reachesBottom,
                          int needed = INT_MIN) const;
    // Rescores the kept candidates whose free rectangle a placement touched since the
    // list last took offers in.
    void rescoreTouched(Groups& groups, Ranking& ranking);
    // The free rectangle of that id, which must be in the free list.
    const BinRect& liveFreeRect(quint32 id) const;
    // Where the candidate puts a sprite of the group, given its free rectangle.
    static BinRect nodeIn(const BinRect& free, const Group& group, const Candidate& candidate);
    static quint64 packScores(int score1, int score2)
    {
        return (quint64(quint32(score1) ^ 0x80000000u) << 32) | (quint32(score2) ^ 0x80000000u);
    }
    static int score1Of(quint64 scores) { return int(quint32(scores >> 32) ^ 0x80000000u); }
    static int score2Of(quint64 scores) { return int(quint32(scores) ^ 0x80000000u); }
    bool isFreeRectAlive(quint32 id) const { return id < m_freeAlive.size() && m_freeAlive[id] != 0; }
    void appendFree(const BinRect& rect);
    void removeFreeAt(int index);
    // Appends the pieces of a free rectangle that the used node, which overlaps it,
    // leaves free.
    void splitFreeNode(const BinRect& freeNode, const BinRect& usedNode);
    // Removes free rectangles that lie inside others; rectangles from firstNew on are the
    // new pieces that placing the placed node split off.
    void pruneFreeList(int firstNew, const BinRect& placed);
    // Whether the sprites left, of the sizes in the frontier and remainingArea in all, can
    // be shown not to fit into the free space any more.
    bool cannotPlaceAll(SizeFrontier& frontier, qint64 remainingArea);

    int m_binWidth = 0;
    int m_binHeight = 0;
    bool m_allowRotation = false;
    bool m_tracksContacts = true;
    // Empty nodes may share their place, so their edges may cover one spot twice.
    bool m_hasDegenerateNodes = false;
    QVector<BinRect> m_usedRectangles;
    // Contiguous, since every placement scans it once per kind of sprite; in ascending
    // id order.
    QVector<BinRect> m_freeRectangles;
    ContactEdgeIndex m_byLeft;
    ContactEdgeIndex m_byRight;
    ContactEdgeIndex m_byTop;
    ContactEdgeIndex m_byBottom;
    quint32 m_nextFreeId = 1;
    // The free rectangles in the orders the heuristic's refills search.
    SortedFreeRectangles m_sorted[2];
    int m_sortedCount = 0;
    bool m_sortedAreCurrent = false;
    // The side lengths of the free rectangles a placement offers, while it offers them.
    SideLengthMarks m_challengerSides;
    // Their side covers, in the same order, for contact scores.
    std::vector<SideCover> m_challengerCovers;
    // Indexed by free rectangle id: whether it is still in the free list.
    std::vector<quint8> m_freeAlive;
    // Indexed by free rectangle id: the length the offer log had after the last placement
    // that shared an edge with it.
    std::vector<quint32> m_touchedAt;
    // Indexed by free rectangle id, for contact scores: one past the place of its latest
    // offer in the offer log; 0 while it has none.
    std::vector<quint32> m_lastOfferedAt;
    const std::atomic<bool>* m_cancel = nullptr;
    bool m_stopWhenNotAllFit = false;
    // The free rectangles that hold some sprite left, while cannotPlaceAll() looks.
    std::vector<BinRect> m_fittingFree;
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

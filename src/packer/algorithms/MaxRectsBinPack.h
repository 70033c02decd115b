#pragma once

#include "BinRect.h"
#include "ContactEdgeIndex.h"
#include "packer/sprites/Sprite.h"

#include <QList>
#include <QVector>

#include <atomic>
#include <vector>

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
    // Places sprites one at a time, always the best-scoring sprite and position, until
    // all are placed or none of the rest fits. destination gets the placed rectangles.
    void insert(const QList<Sprite>& sprites, QList<BinRect>& destination, int heuristic);
    // The same for bare layout sizes.
    void insert(const QVector<QSize>& sizes, QList<BinRect>& destination, int heuristic);
    // Lower scores are better; a node of height 0 means nothing fits.
    BinRect findPositionForNewNode(int width, int height, int heuristic, int& score1, int& score2) const;
    void placeRect(const BinRect& node);
    int contactPointScore(int x, int y, int width, int height) const;

    const QVector<BinRect>& freeRectangles() const { return m_freeRectangles; }
    const QList<BinRect>& usedRectangles() const { return m_usedRectangles; }

private:
    // The best node of one sprite, remembered between placements.
    struct Candidate
    {
        BinRect node;
        int score1;
        int score2;
        quint64 freeRectId; // the free rectangle the node lies in; 0 when nothing fits
    };

    struct Group;

    template<typename Visit>
    void forEachCandidate(const QVector<BinRect>& freeRectangles, const QSize& size, int heuristic, Visit visit) const;
    Candidate scored(const BinRect& free, const BinRect& node, int heuristic) const;
    // The group's best candidate now; null when it fits nowhere.
    const Candidate* head(Group& group, int heuristic);
    void refill(Group& group, int heuristic);
    void offer(Group& group, const Candidate& candidate);
    void rescoreTouched(Group& group, const BinRect& placed);
    // Whether a beats b in the order of a full scan: lower scores, then the earlier free
    // rectangle (the free list is in ascending id order), then upright before turned.
    static bool isBetter(const Candidate& a, const Candidate& b);
    bool isFreeRectAlive(quint64 id) const;
    bool appendFree(const BinRect& rect);
    void removeFreeAt(int index);
    bool splitFreeNode(const BinRect& freeNode, const BinRect& usedNode);
    // Removes free rectangles that lie inside others; rectangles from firstNew on are new.
    void pruneFreeList(int firstNew);

    int m_binWidth = 0;
    int m_binHeight = 0;
    bool m_allowRotation = false;
    QList<BinRect> m_usedRectangles;
    // Contiguous, since every placement scans it once per kind of sprite.
    QVector<BinRect> m_freeRectangles;
    ContactEdgeIndex m_byLeft;
    ContactEdgeIndex m_byRight;
    ContactEdgeIndex m_byTop;
    ContactEdgeIndex m_byBottom;
    quint64 m_nextFreeId = 1;
    // Indexed by free rectangle id: whether it is still in the free list.
    std::vector<bool> m_freeAlive;
    const std::atomic<bool>* m_cancel = nullptr;
};

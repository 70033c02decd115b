#pragma once

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <vector>

// The distinct sprite sizes still to place, in a two-dimensional tree of their widths
// and heights, for finding the best size for one free rectangle without looking at
// every size: a branch whose sizes cannot fit, or whose bound cannot beat the best
// found so far, is passed over whole. Each size stands for the sprites of that size;
// the lowest index of those not placed yet breaks ties between sizes. Sizes without an
// area, which no bound covers, stay outside the tree and are each tried.
class SpriteSizeTree
{
public:
    // The best found: a size (its scores and lowest sprite index), or a bound on one
    // (size -1); none while sprite is INT_MAX.
    struct Best
    {
        quint64 scores = ~quint64(0);
        int sprite = INT_MAX;
        int size = -1;

        bool isBeatenBy(quint64 otherScores, int otherSprite) const
        {
            return otherScores < scores || (otherScores == scores && otherSprite < sprite);
        }
    };

    // How the tree splits its sizes: by width and height in turn, or in the order of one
    // side and then the other, for scores that depend on one side alone (where the other
    // only needs to fit), so that sizes that tie on that side lie together.
    enum Order
    {
        Alternating,
        ByHeight,
        ByWidth
    };
    // sprites[i] is the lowest sprite index of size i.
    void build(const std::vector<int>& widths, const std::vector<int>& heights, const std::vector<int>& sprites,
               Order order = Alternating);
    // The size's lowest unplaced sprite is now sprite; it only ever grows.
    void setSprite(int size, int sprite);
    // No sprite of the size is left to place.
    void retire(int size);
    bool isRetired(int size) const { return m_points[size_t(m_pointOfSize[size_t(size)])].retired; }
    int spriteOf(int size) const { return m_points[size_t(m_pointOfSize[size_t(size)])].sprite; }

    // Improves best with the size that scores best, by score(width, height), among those
    // of at most maxWidth x maxHeight. bound(w0, w1, h0, h1) must be no worse than the
    // score of every size within those limits whose width lies in [w0, w1] and height in
    // [h0, h1]. Equal scores go to the lower sprite index; a size ties with best loses.
    template<typename Bound, typename Score>
    void improve(int maxWidth, int maxHeight, Best& best, Bound bound, Score score) const;
    // The same, trying every size: for scores that no bound covers.
    template<typename Score>
    void improveByTrying(int maxWidth, int maxHeight, Best& best, Score score) const
    {
        tryPoints(0, int(m_points.size()), maxWidth, maxHeight, best, score);
    }
    // Improves best with a bound on what improve() could find, where the bound covers
    // every size left: the bound over all sizes within the limits, however they score.
    // Returns false where sizes outside the tree leave nothing to bound them by.
    template<typename Bound>
    bool improveWithBound(int maxWidth, int maxHeight, Best& best, Bound bound) const
    {
        if (m_treeSize < int(m_points.size()))
            return false;
        if (m_nodes.empty())
            return true;
        const Node& root = m_nodes.front();
        if (root.active == 0 || root.minWidth > maxWidth || root.minHeight > maxHeight)
            return true;
        const quint64 least = bound(root.minWidth, std::min(root.maxWidth, maxWidth), root.minHeight,
                                    std::min(root.maxHeight, maxHeight));
        if (best.isBeatenBy(least, root.minSprite))
            best = Best{least, root.minSprite, -1};
        return true;
    }

private:
    struct Point
    {
        int width;
        int height;
        int sprite;
        int size;
        bool retired;
    };
    struct Node
    {
        int minWidth;
        int maxWidth;
        int minHeight;
        int maxHeight;
        int first; // the node's points are m_points[first, last)
        int last;
        int low; // child nodes; -1 for a leaf
        int high;
        int parent;
        int active; // sizes not retired
        int minSprite; // of its sizes not retired
    };
    static constexpr int LeafSize = 8;

    // byWidth: which side splits the node's sizes where the order alternates.
    int buildNode(int first, int last, int parent, bool byWidth);
    template<typename Score>
    void tryPoints(int first, int last, int maxWidth, int maxHeight, Best& best, Score score) const
    {
        for (int i = first; i < last; ++i) {
            const Point& point = m_points[size_t(i)];
            if (point.retired || point.width > maxWidth || point.height > maxHeight)
                continue;
            const quint64 scores = score(point.width, point.height);
            if (best.isBeatenBy(scores, point.sprite))
                best = Best{scores, point.sprite, point.size};
        }
    }
    // Brings the least sprite index of the point's leaf and of the nodes above it up to date.
    void updateMinSprites(int pointIndex);

    // The sizes with an area, in the tree, then those without.
    std::vector<Point> m_points;
    int m_treeSize = 0;
    Order m_order = Alternating;
    std::vector<Node> m_nodes;
    std::vector<int> m_pointOfSize;
    std::vector<int> m_leafOfPoint; // -1 outside the tree
    struct Pending
    {
        quint64 least;
        int minSprite;
        int node;
    };
    mutable std::vector<Pending> m_stack;
};

template<typename Bound, typename Score>
void SpriteSizeTree::improve(int maxWidth, int maxHeight, Best& best, Bound bound, Score score) const
{
    // A node waits on the stack with the bound it could reach, so that it is passed over
    // unopened once something found meanwhile beats that.
    const auto push = [&](int index) {
        const Node& node = m_nodes[size_t(index)];
        if (node.active == 0 || node.minWidth > maxWidth || node.minHeight > maxHeight)
            return;
        const quint64 least = bound(node.minWidth, std::min(node.maxWidth, maxWidth), node.minHeight,
                                    std::min(node.maxHeight, maxHeight));
        if (best.isBeatenBy(least, node.minSprite))
            m_stack.push_back(Pending{least, node.minSprite, index});
    };
    m_stack.clear();
    if (!m_nodes.empty())
        push(0);
    while (!m_stack.empty()) {
        const Pending pending = m_stack.back();
        m_stack.pop_back();
        if (!best.isBeatenBy(pending.least, pending.minSprite))
            continue;
        const Node& node = m_nodes[size_t(pending.node)];
        if (node.low >= 0) {
            // The more promising half last, so that it is searched first.
            const size_t before = m_stack.size();
            push(node.low);
            push(node.high);
            if (m_stack.size() == before + 2) {
                const Pending& low = m_stack[before];
                const Pending& high = m_stack[before + 1];
                if (low.least < high.least || (low.least == high.least && low.minSprite < high.minSprite))
                    std::swap(m_stack[before], m_stack[before + 1]);
            }
            continue;
        }
        tryPoints(node.first, node.last, maxWidth, maxHeight, best, score);
    }
    tryPoints(m_treeSize, int(m_points.size()), maxWidth, maxHeight, best, score);
}

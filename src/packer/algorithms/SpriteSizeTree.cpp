/*
 * Arranges sizes as points in a binary tree whose nodes carry the bounds of their widths and
 * heights, the number of points not retired and the lowest sprite index among those. Building
 * reorders the points, so sizes are afterwards reached through a table from size index to point
 * position. Later changes start at a point's leaf and climb the parent links to the root, leaving
 * bounds and structure as built.
 */
#include "SpriteSizeTree.h"

#include <algorithm>

void SpriteSizeTree::build(const std::vector<int>& widths, const std::vector<int>& heights,
                           const std::vector<int>& sprites, Order order)
{
    m_order = order;
    m_points.clear();
    m_nodes.clear();
    const int count = int(widths.size());
    m_points.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        m_points.push_back(Point{widths[size_t(i)], heights[size_t(i)], sprites[size_t(i)], i, false});
    // Sizes with a side of zero or less go behind m_treeSize and stay out of the tree; their leaf
    // remains -1, which makes later updates pass over the nodes.
    const auto outside = std::stable_partition(m_points.begin(), m_points.end(),
                                               [](const Point& point) { return point.width > 0 && point.height > 0; });
    m_treeSize = int(outside - m_points.begin());
    m_leafOfPoint.assign(size_t(count), -1);
    // Sorted once here, the points can be halved by position alone; the alternating order instead
    // partitions each range as it is split.
    if (order != Alternating) {
        const bool byWidth = order == ByWidth;
        std::sort(m_points.begin(), m_points.begin() + m_treeSize, [byWidth](const Point& a, const Point& b) {
            const int firstA = byWidth ? a.width : a.height;
            const int firstB = byWidth ? b.width : b.height;
            if (firstA != firstB)
                return firstA < firstB;
            return (byWidth ? a.height : a.width) < (byWidth ? b.height : b.width);
        });
    }
    if (m_treeSize > 0)
        buildNode(0, m_treeSize, -1, true);
    // Filled last, because building the nodes may still move points.
    m_pointOfSize.assign(size_t(count), -1);
    for (int i = 0; i < count; ++i)
        m_pointOfSize[size_t(m_points[size_t(i)].size)] = i;
}

int SpriteSizeTree::buildNode(int first, int last, int parent, bool byWidth)
{
    const int index = int(m_nodes.size());
    m_nodes.push_back(Node{INT_MAX, INT_MIN, INT_MAX, INT_MIN, first, last, -1, -1, parent, last - first, INT_MAX});
    // Worked on as a copy: the recursive calls append to m_nodes and may reallocate it, which
    // would leave a reference dangling.
    Node node = m_nodes.back();
    for (int i = first; i < last; ++i) {
        const Point& point = m_points[size_t(i)];
        node.minWidth = std::min(node.minWidth, point.width);
        node.maxWidth = std::max(node.maxWidth, point.width);
        node.minHeight = std::min(node.minHeight, point.height);
        node.maxHeight = std::max(node.maxHeight, point.height);
        node.minSprite = std::min(node.minSprite, point.sprite);
    }
    if (last - first <= LeafSize) {
        for (int i = first; i < last; ++i)
            m_leafOfPoint[size_t(i)] = index;
    } else {
        // Splits by count, not by value: a range from 10 to 15 parts at 12, into 2 and 3 points.
        // Points of equal width or height can therefore land on both sides.
        const int middle = first + (last - first) / 2;
        const auto begin = m_points.begin();
        if (m_order == Alternating) {
            std::nth_element(begin + first, begin + middle, begin + last, [byWidth](const Point& a, const Point& b) {
                return byWidth ? a.width < b.width : a.height < b.height;
            });
        }
        node.low = buildNode(first, middle, index, !byWidth);
        node.high = buildNode(middle, last, index, !byWidth);
    }
    m_nodes[size_t(index)] = node;
    return index;
}

void SpriteSizeTree::setSprite(int size, int sprite)
{
    const int pointIndex = m_pointOfSize[size_t(size)];
    m_points[size_t(pointIndex)].sprite = sprite;
    updateMinSprites(pointIndex);
}

void SpriteSizeTree::retire(int size)
{
    const int pointIndex = m_pointOfSize[size_t(size)];
    Point& point = m_points[size_t(pointIndex)];
    // A second call must not lower the active counts again.
    if (point.retired)
        return;
    point.retired = true;
    for (int node = m_leafOfPoint[size_t(pointIndex)]; node >= 0; node = m_nodes[size_t(node)].parent)
        --m_nodes[size_t(node)].active;
    updateMinSprites(pointIndex);
}

// Ties between sizes of equal scores go to the lower sprite index, so a node whose sizes
// have all moved on to later sprites can be passed over on a tie.
void SpriteSizeTree::updateMinSprites(int pointIndex)
{
    int index = m_leafOfPoint[size_t(pointIndex)];
    if (index < 0)
        return;
    Node& leaf = m_nodes[size_t(index)];
    // Computed afresh, since the minimum can rise when a sprite moves on or a point retires; a
    // leaf with every point retired keeps INT_MAX, which never wins a minimum.
    leaf.minSprite = INT_MAX;
    for (int i = leaf.first; i < leaf.last; ++i) {
        const Point& point = m_points[size_t(i)];
        if (!point.retired)
            leaf.minSprite = std::min(leaf.minSprite, point.sprite);
    }
    // Going upwards, each node finds the child on this path already updated, and the other child
    // has not changed.
    for (index = leaf.parent; index >= 0; index = m_nodes[size_t(index)].parent) {
        Node& node = m_nodes[size_t(index)];
        node.minSprite = std::min(m_nodes[size_t(node.low)].minSprite, m_nodes[size_t(node.high)].minSprite);
    }
}

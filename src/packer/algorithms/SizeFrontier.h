#pragma once

#include <vector>

// A set of sprite sizes, asked whether a rectangle can hold at least one of them,
// upright or (where allowed) turned.
class SizeFrontier
{
public:
    explicit SizeFrontier(bool allowRotation);

    void add(int width, int height);
    // Call after the last add() and before the first fitsSome().
    void finish();
    bool fitsSome(int width, int height) const;

private:
    struct Size
    {
        int across; // the width, or with rotation the shorter side
        int along; // the height, or with rotation the longer side
    };
    Size normalized(int width, int height) const;

    bool m_allowRotation;
    // Sorted by across; along holds the least length along among the sizes up to there.
    std::vector<Size> m_sizes;
};

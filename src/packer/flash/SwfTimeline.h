#pragma once

#include "SwfPlacement.h"

#include <QVector>

// The frames of the movie or of a sprite: per frame the display list changes that lead
// to it from the frame before.
struct SwfTimeline
{
    QVector<SwfFrame> frames;
    // A sprite may state more frames than it shows; the missing ones change nothing.
    int statedFrameCount = 0;

    int frameCount() const { return qMax(frames.size(), statedFrameCount); }
    SwfFrame frame(int index) const { return frames.value(index); }
};

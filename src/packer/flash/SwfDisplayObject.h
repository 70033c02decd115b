#pragma once

#include "SwfColorTransform.h"

#include <QTransform>

#include <memory>

class SwfDisplayList;
struct SwfTimeline;

// One character placed on a display list. A sprite instance also keeps the state of its
// own timeline. Every object counts itself in the live counter of its player while it
// exists, so that a movie cannot make the player build without limit.
class SwfDisplayObject
{
public:
    SwfDisplayObject(quint16 characterId, int* liveCounter);
    ~SwfDisplayObject();

    quint16 characterId = 0;
    QTransform matrix;
    SwfColorTransform colorTransform;
    // Masks the objects above it up to this depth; 0 for an ordinary object.
    int clipDepth = 0;
    bool visible = true;

    // Sprite instances only: the timeline, the frame shown and the objects of that frame.
    const SwfTimeline* timeline = nullptr;
    int frame = 0;
    std::unique_ptr<SwfDisplayList> children;

    // Moves a sprite instance on to its next frame, looping at the end.
    void stepTimeline();

private:
    int* m_liveCounter;

    Q_DISABLE_COPY(SwfDisplayObject)
};

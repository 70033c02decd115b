/*
 * Counts live objects and steps sprite instances, whose children are rebuilt from frame 0 when the
 * timeline wraps.
 */
#include "SwfDisplayObject.h"

#include "SwfDisplayList.h"
#include "SwfTimeline.h"

SwfDisplayObject::SwfDisplayObject(quint16 characterId, int* liveCounter)
    : characterId(characterId)
    , m_liveCounter(liveCounter)
{
    ++*m_liveCounter;
}

SwfDisplayObject::~SwfDisplayObject()
{
    children.reset();
    --*m_liveCounter;
}

void SwfDisplayObject::stepTimeline()
{
    if (!timeline || !children)
        return;
    const int count = timeline->frameCount();
    if (count > 1 && frame + 1 >= count) {
        frame = 0;
        children->clear();
        children->apply(timeline->frame(0));
        return;
    }
    // Existing children step first, so that sprites placed by the new frame start on their own
    // first frame.
    children->advance();
    if (count > 1) {
        ++frame;
        children->apply(timeline->frame(frame));
    }
}

/*
 * Turns the placements of a frame into live objects keyed by depth. A frame holds only changes, so
 * frames must be applied in order on top of what the list already shows. Sprites get a child list
 * of their own, which shares the context and its object count with the parent.
 */
#include "SwfDisplayList.h"

#include "SwfDictionary.h"

SwfDisplayList::SwfDisplayList(SwfPlaybackContext* context, int nesting)
    : m_context(context)
    , m_nesting(nesting)
{
}

void SwfDisplayList::apply(const SwfFrame& frame)
{
    for (const SwfPlacement& placement : frame) {
        if (placement.kind == SwfPlacement::Remove)
            m_objects.erase(placement.depth);
        else
            place(placement);
    }
}

void SwfDisplayList::advance()
{
    for (auto& entry : m_objects)
        entry.second->stepTimeline();
}

void SwfDisplayList::clear()
{
    m_objects.clear();
}

void SwfDisplayList::place(const SwfPlacement& placement)
{
    const auto existing = m_objects.find(placement.depth);
    // A placement without the move flag that names a character replaces what is at the depth and
    // inherits nothing from it. A move onto an empty depth counts as a new placement if it names a
    // character.
    const bool changesExisting = placement.move && existing != m_objects.end();
    SwfDisplayObject* object = changesExisting ? existing->second.get() : nullptr;
    const bool newCharacter = placement.hasCharacter && (!object || object->characterId != placement.characterId);
    if (!object && !placement.hasCharacter)
        return;
    if (newCharacter) {
        std::unique_ptr<SwfDisplayObject> created = create(placement.characterId);
        if (!created)
            return;
        if (object) {
            // A replaced character keeps the place of the one before it.
            created->matrix = object->matrix;
            created->colorTransform = object->colorTransform;
            created->clipDepth = object->clipDepth;
            created->visible = object->visible;
        }
        object = created.get();
        // The assignment destroys the object that held this depth, so its state has to be copied
        // before this point.
        m_objects[placement.depth] = std::move(created);
    }
    if (placement.hasMatrix)
        object->matrix = placement.matrix;
    if (placement.hasColorTransform)
        object->colorTransform = placement.colorTransform;
    if (placement.hasClipDepth)
        object->clipDepth = placement.clipDepth;
    if (placement.hasVisible)
        object->visible = placement.visible;
}

std::unique_ptr<SwfDisplayObject> SwfDisplayList::create(quint16 characterId)
{
    if (m_context->liveObjects >= SwfPlaybackContext::maxLiveObjects)
        return nullptr;
    auto object = std::make_unique<SwfDisplayObject>(characterId, &m_context->liveObjects);
    const SwfTimeline* timeline = m_context->dictionary->sprite(characterId);
    // At the nesting limit a sprite is still placed but gets no children, which ends the recursion
    // of a sprite that contains itself.
    if (timeline && m_nesting < SwfPlaybackContext::maxNesting) {
        object->timeline = timeline;
        object->children = std::make_unique<SwfDisplayList>(m_context, m_nesting + 1);
        object->children->apply(timeline->frame(0));
    }
    return object;
}

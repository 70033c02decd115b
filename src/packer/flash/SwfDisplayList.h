#pragma once

#include "SwfDisplayObject.h"
#include "SwfPlacement.h"

#include <map>
#include <memory>

class SwfDictionary;

// What a player needs while it builds display lists, shared by all lists of one player.
struct SwfPlaybackContext
{
    static constexpr int maxLiveObjects = 100000;
    static constexpr int maxNesting = 32;

    const SwfDictionary* dictionary = nullptr;
    int liveObjects = 0;
};

// The objects of one timeline by depth, drawn from the lowest depth up.
class SwfDisplayList
{
public:
    using Objects = std::map<int, std::unique_ptr<SwfDisplayObject>>;

    SwfDisplayList(SwfPlaybackContext* context, int nesting);

    void apply(const SwfFrame& frame);
    // Moves every sprite instance of the list on by one frame.
    void advance();
    void clear();

    const Objects& objects() const { return m_objects; }

private:
    void place(const SwfPlacement& placement);
    // A new object for the character; null when the player holds too many objects.
    std::unique_ptr<SwfDisplayObject> create(quint16 characterId);

    SwfPlaybackContext* m_context;
    int m_nesting;
    Objects m_objects;
};

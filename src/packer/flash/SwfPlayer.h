#pragma once

#include "SwfDisplayList.h"

#include <QDeadlineTimer>

#include <memory>

class SwfMovie;

// Plays a movie's main timeline and keeps the display list of the frame reached. Going
// forward by one frame costs one frame's changes; going back starts again from frame 0.
class SwfPlayer
{
public:
    explicit SwfPlayer(const SwfMovie& movie);

    // Builds the display list of the frame. False when the deadline passed first.
    bool seek(int frame, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    int currentFrame() const { return m_frame; }
    const SwfDisplayList& displayList() const { return *m_root; }

private:
    void restart();

    const SwfMovie& m_movie;
    SwfPlaybackContext m_context;
    std::unique_ptr<SwfDisplayList> m_root;
    int m_frame = -1;
};

/*
 * Brings the root display list to a requested frame by replaying the timeline's changes one frame
 * at a time, since each frame holds only its differences from the one before.
 */
#include "SwfPlayer.h"

#include "SwfMovie.h"

SwfPlayer::SwfPlayer(const SwfMovie& movie)
    : m_movie(movie)
{
    m_context.dictionary = &movie.dictionary();
    restart();
}

void SwfPlayer::restart()
{
    m_root = std::make_unique<SwfDisplayList>(&m_context, 0);
    m_frame = -1;
}

bool SwfPlayer::seek(int frame, QDeadlineTimer deadline)
{
    if (frame < m_frame)
        restart();
    const SwfTimeline& timeline = m_movie.timeline();
    while (m_frame < frame) {
        if (deadline.hasExpired())
            return false;
        // Frame 0 has no earlier frame to advance from.
        if (m_frame >= 0)
            m_root->advance();
        ++m_frame;
        m_root->apply(timeline.frame(m_frame));
    }
    return true;
}

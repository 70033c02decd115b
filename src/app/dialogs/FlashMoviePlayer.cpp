/*
 * Drives a movie frame by frame from a timer. play() resets the widget, loads the movie and draws
 * frame 0; the timer then calls showNextFrame(), which stores the next image and requests a
 * repaint, and paintEvent() draws only that stored image. After stop(), m_movie is null and
 * m_frame is -1.
 */
#include "FlashMoviePlayer.h"

#include "packer/flash/FlashToQImage.h"
#include "settings/core/Error.h"

#include <QPainter>

FlashMoviePlayer::FlashMoviePlayer(QWidget* parent)
    : QWidget(parent)
{
    // Integer division gives 66 ms for 15 frames per second.
    m_timer.setInterval(1000 / framesPerSecond);
    connect(&m_timer, &QTimer::timeout, this, &FlashMoviePlayer::showNextFrame);
}

FlashMoviePlayer::~FlashMoviePlayer() = default;

bool FlashMoviePlayer::play(const QString& fileName)
{
    stop();
    m_errorText.clear();
    auto movie = std::make_unique<FlashToQImage>();
    try {
        movie->load(fileName);
    } catch (const Error& error) {
        m_errorText = error.message;
        return false;
    }
    m_movie = std::move(movie);
    showFrame(0);
    if (m_image.isNull()) {
        m_errorText = tr("The first frame of %1 cannot be drawn.").arg(fileName);
        stop();
        return false;
    }
    // A one-frame movie needs no timer, so isPlaying() stays false although play() returns true.
    if (m_movie->frameCount() > 1)
        m_timer.start();
    return true;
}

void FlashMoviePlayer::stop()
{
    m_timer.stop();
    m_movie.reset();
    m_image = QImage();
    m_frame = -1;
    update();
}

void FlashMoviePlayer::showFrame(int frame)
{
    m_frame = frame;
    m_image = m_movie->frame(frame);
    update();
}

void FlashMoviePlayer::showNextFrame()
{
    if (m_movie)
        showFrame((m_frame + 1) % m_movie->frameCount());
}

void FlashMoviePlayer::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QSize size = m_image.size();
    // A 100x50 image in a 300x300 widget becomes 300x150 and is then moved down to y = 75.
    size.scale(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), size);
    target.moveCenter(rect().center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

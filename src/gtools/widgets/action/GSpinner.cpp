/*
 * Prepares rotated copies of one picture up front and shows them in turn while a timer runs.
 * Painting itself advances the animation, and a current frame of -1 means stopped.
 */
#include "GSpinner.h"
#include "GToolResources.h"

#include <QPainter>

namespace {
const int FrameCount = 18;
// With 18 frames one turn takes about 900 ms.
const int FrameInterval = 50; // ms
const char* const FramePicture = ":/gtools/spinner24.png";
}

GSpinner::GSpinner(QWidget* parent)
    : QWidget(parent)
{
    initToolResources();
    setMinimumSize(m_frameSize, m_frameSize);
    setMaximumSize(m_frameSize, m_frameSize);
    createFrames();
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::repaint));
}

void GSpinner::start()
{
    // A repeated start leaves the running animation where it is.
    if (m_timer.isActive())
        return;
    m_currentFrame = 0;
    m_timer.start(FrameInterval);
}

void GSpinner::stop()
{
    m_timer.stop();
    m_currentFrame = -1;
    // Clears the last frame, since paintEvent() draws none at -1.
    repaint();
}

void GSpinner::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_currentFrame == -1 || m_frames.isEmpty())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_frames.at(m_currentFrame));
    // Any repaint moves on one frame, not just those from the timer.
    m_currentFrame = (m_currentFrame + 1) % m_frames.size();
}

void GSpinner::createFrames()
{
    const QPixmap picture(QString::fromLatin1(FramePicture));
    const int width = picture.width();
    const int half = width / 2;
    for (int i = 0; i < FrameCount; ++i) {
        QPixmap frame(width, width);
        frame.fill(QColor(0, 0, 0, 0));
        QPainter painter(&frame);
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        // Puts the origin at the centre, so the picture turns about its middle.
        painter.translate(half, half);
        // Steps of 20 degrees; the last frame, at 340, leads evenly back to the first.
        painter.rotate(i * 360.0 / FrameCount);
        painter.drawPixmap(-half, -half, picture);
        painter.end();
        m_frames.append(frame.scaled(m_frameSize, m_frameSize, Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation));
    }
}

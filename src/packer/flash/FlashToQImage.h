#pragma once

#include <QDeadlineTimer>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class QPainter;
class SwfMovie;
class SwfPlayer;

// Renders the frames of one Flash movie into images with the program's own movie
// renderer. It needs no display and no GUI application object. Lives on the thread that
// uses it; frames are rendered on demand, each into a fresh image of the movie's size.
class FlashToQImage : public QObject
{
    Q_OBJECT

public:
    // Largest frame that is rendered, in pixels per side and in all.
    static constexpr int maxFrameSide = 8191;
    static constexpr qint64 maxFramePixels = 16777215;

    explicit FlashToQImage(QObject* parent = nullptr);
    ~FlashToQImage() override;

    // Reads the movie. Throws Error 22 when the file cannot be read, Error 40 when it is
    // no Flash movie, is damaged, cannot be decompressed, has a frame too large to render
    // or cannot be read before the deadline.
    void load(const QString& fileName);
    bool isLoaded() const;
    int frameCount() const;
    QSize size() const { return m_size; }
    QString fileName() const { return m_fileName; }

    // The frame as 32-bit ARGB; a null image when the frame size is empty or invalid or
    // the index lies outside the movie. Pixels the movie leaves empty are transparent black.
    QImage frame(int index);
    // Paints the frame onto the painter, one pixel of the frame per unit of the painter's
    // current transformation, the frame's top-left corner at the origin.
    void paintFrame(QPainter* painter, int index);

    // Work on the movie (reading, advancing, drawing) stops at this deadline; a frame cut
    // short sets timedOut().
    void setDeadline(QDeadlineTimer deadline) { m_deadline = deadline; }
    bool timedOut() const { return m_timedOut; }

private:
    QString m_fileName;
    QSize m_size = QSize(-1, -1);
    std::unique_ptr<SwfMovie> m_movie;
    std::unique_ptr<SwfPlayer> m_player;
    QDeadlineTimer m_deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    bool m_timedOut = false;
};

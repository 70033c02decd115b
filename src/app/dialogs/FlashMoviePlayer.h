#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

class FlashToQImage;

// Plays a Flash movie in a widget with the program's own movie renderer, looping, the
// frame scaled to fit and centred.
class FlashMoviePlayer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int framesPerSecond = 15;

    explicit FlashMoviePlayer(QWidget* parent = nullptr);
    ~FlashMoviePlayer() override;

    // Loads the movie and starts playing it from its first frame. False, with the reason
    // in errorText(), when the movie cannot be read or its first frame cannot be drawn;
    // the player then shows nothing.
    bool play(const QString& fileName);
    void stop();

    bool isPlaying() const { return m_timer.isActive(); }
    int currentFrame() const { return m_frame; }
    QImage currentImage() const { return m_image; }
    QString errorText() const { return m_errorText; }

    QSize sizeHint() const override { return QSize(300, 150); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showFrame(int frame);
    void showNextFrame();

    std::unique_ptr<FlashToQImage> m_movie;
    QTimer m_timer;
    QImage m_image;
    int m_frame = -1;
    QString m_errorText;
};

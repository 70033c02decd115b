#pragma once

#include <QPixmap>
#include <QTimer>
#include <QVector>
#include <QWidget>

// The small rotating busy indicator. Every paint shows the next of 18 frames, one turn
// in 900 ms while running; a stopped spinner paints nothing.
class GSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit GSpinner(QWidget* parent = nullptr);

    bool isSpinning() const { return m_currentFrame != -1; }
    int currentFrame() const { return m_currentFrame; }
    const QVector<QPixmap>& frames() const { return m_frames; }

public slots:
    void start();
    void stop();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createFrames();

    int m_currentFrame = -1;
    const int m_frameSize = 18;
    QTimer m_timer;
    QVector<QPixmap> m_frames;
};

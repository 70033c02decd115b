/*
 * Loads a movie and renders single frames of it. load() checks the frame size and parses the file;
 * for each frame the player then seeks to the index and the renderer paints the resulting display
 * list. One deadline is handed to all three stages.
 */
#include "FlashToQImage.h"

#include "settings/core/Error.h"
#include "FlashFileInfo.h"
#include "SwfMovie.h"
#include "SwfPlayer.h"
#include "SwfRenderer.h"

#include <QPainter>

FlashToQImage::FlashToQImage(QObject* parent)
    : QObject(parent)
{
}

FlashToQImage::~FlashToQImage() = default;

void FlashToQImage::load(const QString& fileName)
{
    m_fileName = fileName;
    // The player was built on a reference to the movie, so it goes first.
    m_player.reset();
    m_movie.reset();
    m_timedOut = false;

    const FlashFileInfo info(fileName);
    const QSize size = info.size();
    // A reversed rectangle gives negative sides; they count as 0, since two negatives would
    // multiply to a positive area. 4096 x 4096 is one pixel over the limit.
    if (size.width() > maxFrameSide || size.height() > maxFrameSide
        || qint64(qMax(size.width(), 0)) * qMax(size.height(), 0) > maxFramePixels)
        throw Error(40, QStringLiteral("%1 has a frame size of %2 x %3 pixels, more than can be rendered")
                            .arg(fileName)
                            .arg(size.width())
                            .arg(size.height()));
    m_size = size;

    // Filled as a local, so that an exception from read() leaves isLoaded() false.
    auto movie = std::make_unique<SwfMovie>();
    movie->read(info, fileName, m_deadline);
    m_movie = std::move(movie);
    m_player = std::make_unique<SwfPlayer>(*m_movie);
}

bool FlashToQImage::isLoaded() const
{
    return m_player != nullptr;
}

int FlashToQImage::frameCount() const
{
    return m_movie ? m_movie->frameCount() : 0;
}

QImage FlashToQImage::frame(int index)
{
    QImage image(m_size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || index < 0 || index >= frameCount())
        return QImage();
    // A new QImage holds uninitialised memory.
    image.fill(0);
    QPainter painter(&image);
    paintFrame(&painter, index);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

void FlashToQImage::paintFrame(QPainter* painter, int index)
{
    if (!m_player || index < 0 || index >= frameCount())
        return;
    if (!m_player->seek(index, m_deadline)) {
        m_timedOut = true;
        return;
    }
    const SwfRect frameRect = m_movie->frameRect();
    // Factors apply from left to right: a point 40 units right of xMin moves to 40, then scales to
    // pixel 2. The painter's own transformation comes last.
    const QTransform twipsToPixels = QTransform::fromTranslate(-frameRect.xMin, -frameRect.yMin)
        * QTransform::fromScale(1.0 / 20.0, 1.0 / 20.0);
    SwfRenderer renderer(m_movie->dictionary(), painter, m_deadline);
    renderer.render(m_player->displayList(), twipsToPixels * painter->worldTransform());
    if (renderer.timedOut())
        m_timedOut = true;
}

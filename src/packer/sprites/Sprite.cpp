/*
 * Turns an input image into the pixels that go into the texture, and remembers the settings used
 * so that the work is repeated only after a relevant change. update() compares the current
 * settings with the remembered ones and calls runPipeline() when one differs or the input is new.
 * Copies of a Sprite share one record that has no lock, so one thread at a time may change it.
 * variantImage() builds on the offsets and sizes left by an earlier run, so update() has to come
 * first.
 */
#include "Sprite.h"

#include "imagelib/imageops/ColorReduction.h"
#include "imagelib/imageops/SpriteImageOps.h"
#include "imagelib/imageops/SpriteScaling.h"
#include "settings/Settings.h"

#include <QtConcurrent>

#include <atomic>
#include <cmath>

namespace {
// Atomic, so records created on different threads still get distinct numbers.
std::atomic<int> nextSerial{0};
std::atomic<int> pipelineRunCount{0};
} // namespace

int Sprite::pipelineRuns()
{
    return pipelineRunCount.load();
}

// The settings from scale to shapeDebug are those of the last run, not the current ones; update()
// finds changes by comparing against them.
class SpriteData : public QSharedData
{
public:
    QList<Sprite> aliases;
    GCachedImage inputImage;
    GCachedImage processed;
    QSize sourceSize{-1, -1};
    QPoint trimOffset{0, 0};
    QPoint padOffset{0, 0}; // where the picture sits inside its padding (no trimming)
    bool trimmed = false;
    quint32 hash = 0;
    double scale = -1.0;
    int scaleMode = 0;
    bool heuristicMask = false;
    uint commonDivisorY = 1;
    uint commonDivisorX = 1;
    int trimThreshold = -1;
    uint extrude = 0;
    int trimMode = 0;
    uint innerPadding = 0;
    int outputFormat = 0;
    uint backgroundColor = 0;
    int ditherType = 0;
    bool premultiplyAlpha = false;
    bool shapeDebug = false;
    uint shapePadding = 0;
    // Starts true, so the first update() with an input image runs the pipeline even if every
    // setting equals its default here.
    bool needsUpdate = true;
    QString name;
    FileData fileData;
    // Taken once per record: copies of a Sprite share the record and therefore the serial.
    int serial = nextSerial.fetch_add(1);
};

Sprite::Sprite()
    : d(new SpriteData)
{
}

Sprite::Sprite(const QString& name, const FileData& fileData)
    : d(new SpriteData)
{
    d->name = name;
    d->fileData = fileData;
}

// Defined here, where SpriteData is complete: the shared pointer needs the full type to delete the
// record.
Sprite::~Sprite() = default;
Sprite::Sprite(const Sprite&) = default;
Sprite& Sprite::operator=(const Sprite&) = default;

// A reference into the shared record, valid while some handle to that record lives.
const QString& Sprite::name() const { return d->name; }
FileData Sprite::fileData() const { return d->fileData; }
int Sprite::serial() const { return d->serial; }
quint32 Sprite::hash() const { return d->hash; }
bool Sprite::isTrimmed() const { return d->trimmed; }
uint Sprite::extrude() const { return d->extrude; }
QSize Sprite::sourceSize() const { return d->sourceSize; }
QPoint Sprite::trimOffset() const { return d->trimOffset; }
QSize Sprite::processedSize() const { return d->processed.isNull() ? QSize(-1, -1) : d->processed.size(); }
GCachedImage Sprite::processedImage() const { return d->processed; }
QImage Sprite::processedPixels() const { return d->processed.image(); }
QList<Sprite> Sprite::aliases() const { return d->aliases; }

QSize Sprite::layoutSize() const
{
    // The padding is added once per axis, not on both sides: 64 x 32 with padding 2 reserves 66 x
    // 34.
    const QSize size = processedSize();
    const int padding = int(d->shapePadding);
    return QSize(size.width() + padding, size.height() + padding);
}

// The previous processed image, its size and its offsets stay readable until the next update().
void Sprite::setInputImage(const GCachedImage& image)
{
    d->hash = 0;
    d->inputImage = image;
    d->needsUpdate = true;
}

// The list holds owning handles: a sprite that became its own alias would keep its record alive
// until clearAliases().
void Sprite::addAlias(const Sprite& alias)
{
    d->aliases.append(alias);
}

void Sprite::clearAliases()
{
    d->aliases.clear();
}

namespace {

// Takes over a setting and raises the flag on a difference; it never lowers the flag, so an
// earlier change is not lost. Both values must have the same type T, hence the int() casts on enum
// settings at the calls.
template<typename T>
void adopt(T& applied, T current, bool& needsUpdate)
{
    if (applied != current) {
        applied = current;
        needsUpdate = true;
    }
}

} // namespace

void Sprite::update(const Settings* settings)
{
    const SpriteSettings* sprite = settings->globalSpriteSettings();
    // Stored before the early return and without raising the flag: the padding enters layoutSize()
    // but no pixels.
    d->shapePadding = settings->shapePadding();
    if (d->inputImage.isNull())
        return;

    bool& needs = d->needsUpdate;
    adopt(d->scaleMode, int(sprite->scaleMode()), needs);
    // Compared exactly, without a tolerance: the smallest change of scale runs the pipeline again.
    if (!(d->scale == sprite->scale())) {
        d->scale = sprite->scale();
        needs = true;
    }
    adopt(d->heuristicMask, sprite->heuristicMask(), needs);
    adopt(d->commonDivisorX, settings->commonDivisorX(), needs);
    adopt(d->commonDivisorY, settings->commonDivisorY(), needs);
    adopt(d->trimMode, int(sprite->trimMode()), needs);
    adopt(d->extrude, sprite->extrude(), needs);
    adopt(d->trimThreshold, int(sprite->trimThreshold()), needs);
    adopt(d->innerPadding, sprite->innerPadding(), needs);
    adopt(d->shapeDebug, settings->shapeDebug(), needs);
    adopt(d->outputFormat, int(settings->outputFormat()), needs);
    adopt(d->backgroundColor, settings->backgroundColor(), needs);
    adopt(d->ditherType, int(settings->ditherType()), needs);
    adopt(d->premultiplyAlpha, settings->premultiplyAlpha(), needs);
    if (needs)
        runPipeline();
}

void Sprite::runPipeline()
{
    ++pipelineRunCount;
    // Dropped first: if a later step throws, the sprite has no processed image and needsUpdate is
    // still set, so the next update() tries again.
    d->processed = GCachedImage();
    QImage image = d->inputImage.image();
    if (d->heuristicMask)
        image = applyHeuristicMask(image);
    image = scaleImage(image, d->scale, static_cast<ScaleMode>(d->scaleMode));
    image = extrudeImage(image, int(d->extrude));
    d->sourceSize = image.size();
    if (d->trimMode != SpriteSettings::None) {
        QPoint offset;
        // A divisor of 0 counts as 1, which puts no constraint on the size.
        image = findTrimRect(image, d->trimThreshold, int(d->extrude), int(std::max(1u, d->commonDivisorX)),
                             int(std::max(1u, d->commonDivisorY)), offset);
        d->trimOffset = offset;
        // Trim keeps the uncut size as source size; the other modes take the cut size. An image of
        // 64 x 64 cut to 40 x 30 at (10, 12) gives 64 x 64, trimmed, offset (10, 12) with Trim,
        // but 40 x 30, not trimmed, offset (0, 0) with Crop.
        if (d->trimMode == SpriteSettings::Trim) {
            d->trimmed = d->sourceSize != image.size();
        } else {
            d->sourceSize = image.size();
            d->trimmed = false;
            if (d->trimMode == SpriteSettings::Crop)
                d->trimOffset = QPoint(0, 0);
        }
    } else {
        const QSize unpadded = image.size();
        image = padImage(image, int(std::max(1u, d->commonDivisorX)), int(std::max(1u, d->commonDivisorY)), 0);
        // Integer division puts the odd pixel on the right or bottom: a width of 61 padded to 64
        // gives an offset of 1.
        d->padOffset = QPoint((image.width() - unpadded.width()) / 2, (image.height() - unpadded.height()) / 2);
        d->sourceSize = image.size();
        d->trimmed = false;
        d->trimOffset = QPoint(0, 0);
    }
    image = expandImage(image, int(d->innerPadding));
    // The source size counts the inner padding on both sides but not the extrusion: padding 3 and
    // extrusion 1 turn 102 x 52 into 106 x 56.
    const int grow = 2 * (int(d->innerPadding) - int(d->extrude));
    d->sourceSize = QSize(d->sourceSize.width() + grow, d->sourceSize.height() + grow);
    if (d->shapeDebug)
        image = outlineImage(image);
    image = reduceImage(image, static_cast<SettingsBase::OutputFormat>(d->outputFormat), QColor::fromRgba(d->backgroundColor),
                        static_cast<SettingsBase::DitherType>(d->ditherType), d->premultiplyAlpha);
    d->processed = GCachedImage(image);
    // Taken from the final pixels, after outline and reduction, so settings that alter those steps
    // can alter the hash too.
    d->hash = imageHash(image);
    d->needsUpdate = false;
}

// Starts again from the input image rather than resampling the processed one, and leaves the
// record unchanged. The extrusion is used as given, not multiplied by the scale ratio.
QImage Sprite::variantImage(double scale, int extrude) const
{
    QImage image = d->inputImage.image();
    if (d->heuristicMask)
        image = applyHeuristicMask(image);
    image = scaleImage(image, scale, static_cast<ScaleMode>(d->scaleMode));
    image = extrudeImage(image, extrude);

    // Offsets and sizes of the processed sprite are in the units of the scale it was
    // processed with; the variant's differ by the ratio of the two scales. The inner
    // padding is added again around the cut, as the pipeline does.
    const double factor = d->scale > 0.0 ? scale / d->scale : scale;
    // Halves round upwards for negative values too: at factor 0.5, 5 becomes 3 and -5 becomes -2.
    const auto scaled = [factor](double value) { return int(std::floor(float(value * factor) + 0.5f)); };
    // Untrimmed sprites were padded, so the cut starts outside the picture: a padOffset of (2, 1)
    // gives the origin (-2, -1).
    const QPoint origin = d->trimMode == SpriteSettings::None ? -d->padOffset : d->trimOffset;
    const QSize processed = processedSize();
    const int padding = int(d->innerPadding);
    const int variantPadding = scaled(padding);
    // The inner padding is taken off before scaling: 104 x 54 with padding 2 at factor 0.5 gives a
    // cut of 50 x 25, then padded by 1.
    const QRect rect(scaled(origin.x()), scaled(origin.y()), scaled(processed.width() - 2 * padding),
                     scaled(processed.height() - 2 * padding));
    image = expandImage(image.copy(rect), variantPadding); // outside the image comes out transparent
    if (d->shapeDebug)
        image = outlineImage(image);
    return reduceImage(image, static_cast<SettingsBase::OutputFormat>(d->outputFormat), QColor::fromRgba(d->backgroundColor),
                       static_cast<SettingsBase::DitherType>(d->ditherType), d->premultiplyAlpha);
}

// The parameter is a copy of the handle, so the changes reach the caller's sprite. Two handles to
// one record must not be processed at the same time.
void ConcurrentSpriteUpdate::operator()(Sprite sprite) const
{
    sprite.clearAliases();
    sprite.update(m_settings);
}

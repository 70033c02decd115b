#pragma once

#include "packer/results/FileData.h"
#include "imagelib/imagecache/GCachedImage.h"

#include <QExplicitlySharedDataPointer>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

class Settings;
class SpriteData;

// The engine's working copy of one input image: the loaded image, the processed image
// that goes into the texture, and the setting values it was processed with. A shared
// handle: every copy sees the same record.
class Sprite
{
public:
    Sprite();
    Sprite(const QString& name, const FileData& fileData);
    ~Sprite();
    Sprite(const Sprite&);
    Sprite& operator=(const Sprite&);

    const QString& name() const;
    FileData fileData() const;
    int serial() const;
    quint32 hash() const;
    bool isTrimmed() const;
    uint extrude() const;
    QSize sourceSize() const;
    QPoint trimOffset() const;
    // (-1, -1) while there is no processed image.
    QSize processedSize() const;
    // The processed size plus the shape padding: the room the layout reserves.
    QSize layoutSize() const;
    GCachedImage processedImage() const;
    QImage processedPixels() const;
    QList<Sprite> aliases() const;

    void setInputImage(const GCachedImage& image);
    void addAlias(const Sprite& alias);
    void clearAliases();

    // Runs the processing pipeline again when a setting it depends on changed or the
    // input image was replaced. Throws Error from the image operations.
    void update(const Settings* settings);
    // The processed image as it would look at another scale and extrusion, cut to the
    // same rectangle.
    QImage variantImage(double scale, int extrude) const;

    bool sharesRecordWith(const Sprite& other) const { return d == other.d; }

    // How often any sprite ran its processing pipeline in this process.
    static int pipelineRuns();

private:
    void runPipeline();

    QExplicitlySharedDataPointer<SpriteData> d;
};

// Applied to every sprite on the thread pool: clears the aliases and updates the sprite.
class ConcurrentSpriteUpdate
{
public:
    explicit ConcurrentSpriteUpdate(const Settings* settings)
        : m_settings(settings)
    {
    }

    void operator()(Sprite sprite) const;

private:
    const Settings* m_settings;
};

#pragma once

#include "packer/sprites/Sprite.h"

#include <QList>
#include <QSharedDataPointer>
#include <QSize>

class AlgorithmSettings;

// The input of one layout-algorithm run. Copied on write: changing one copy leaves the
// others as they were.
class PackerInput
{
public:
    PackerInput();
    ~PackerInput();
    PackerInput(const PackerInput&);
    PackerInput& operator=(const PackerInput&);

    QList<Sprite> sprites() const;
    void setSprites(const QList<Sprite>& sprites);
    bool allowRotation() const;
    void setAllowRotation(bool allow);
    bool forceWordAligned() const;
    void setForceWordAligned(bool force);
    bool forceSquared() const;
    void setForceSquared(bool force);
    int sizeConstraints() const;
    void setSizeConstraints(int constraints);
    bool stopWhenAllPlaced() const;
    void setStopWhenAllPlaced(bool stop);
    // Whether a run may stop as soon as it can tell that not every sprite fits, with what
    // it placed so far: for searches that want only layouts holding every sprite.
    bool stopWhenNotAllFit() const;
    void setStopWhenNotAllFit(bool stop);
    const AlgorithmSettings* algorithmSettings() const;
    void setAlgorithmSettings(const AlgorithmSettings* settings);
    int shapePadding() const;
    void setShapePadding(int padding);
    int borderPadding() const;
    void setBorderPadding(int padding);
    QSize textureSize() const;
    void setTextureSize(const QSize& size);

private:
    class Record;
    QSharedDataPointer<Record> d;
};

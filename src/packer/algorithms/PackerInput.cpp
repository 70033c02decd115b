/*
 * Holds the settings of a run in one reference-counted record that copies of the input share. The
 * getters are const and read the record in place; a setter goes through the non-const pointer,
 * which first clones the record if another copy still refers to it. The clone is memberwise, so
 * the settings pointer in it goes on naming the same object.
 */
#include "PackerInput.h"

class PackerInput::Record : public QSharedData
{
public:
    QList<Sprite> sprites;
    bool allowRotation = true;
    bool forceWordAligned = false;
    bool forceSquared = false;
    int sizeConstraints = 0;
    bool stopWhenAllPlaced = false;
    bool stopWhenNotAllFit = false;
    // Not owned: nothing here deletes it, so the object must outlive its use through this input
    // and its copies.
    const AlgorithmSettings* algorithmSettings = nullptr;
    int shapePadding = 0;
    int borderPadding = 0;
    // Negative sides make this an invalid QSize: isValid() is false until a valid size is set.
    QSize textureSize{-1, -1};
};

PackerInput::PackerInput()
    : d(new Record)
{
}

// Defaulted here and not in the header because copying or destroying the shared pointer needs
// Record to be a complete type.
PackerInput::~PackerInput() = default;
PackerInput::PackerInput(const PackerInput&) = default;
PackerInput& PackerInput::operator=(const PackerInput&) = default;

QList<Sprite> PackerInput::sprites() const { return d->sprites; }
void PackerInput::setSprites(const QList<Sprite>& sprites) { d->sprites = sprites; }
bool PackerInput::allowRotation() const { return d->allowRotation; }
void PackerInput::setAllowRotation(bool allow) { d->allowRotation = allow; }
bool PackerInput::forceWordAligned() const { return d->forceWordAligned; }
void PackerInput::setForceWordAligned(bool force) { d->forceWordAligned = force; }
bool PackerInput::forceSquared() const { return d->forceSquared; }
void PackerInput::setForceSquared(bool force) { d->forceSquared = force; }
int PackerInput::sizeConstraints() const { return d->sizeConstraints; }
void PackerInput::setSizeConstraints(int constraints) { d->sizeConstraints = constraints; }
bool PackerInput::stopWhenAllPlaced() const { return d->stopWhenAllPlaced; }
void PackerInput::setStopWhenAllPlaced(bool stop) { d->stopWhenAllPlaced = stop; }
bool PackerInput::stopWhenNotAllFit() const { return d->stopWhenNotAllFit; }
void PackerInput::setStopWhenNotAllFit(bool stop) { d->stopWhenNotAllFit = stop; }
const AlgorithmSettings* PackerInput::algorithmSettings() const { return d->algorithmSettings; }
void PackerInput::setAlgorithmSettings(const AlgorithmSettings* settings) { d->algorithmSettings = settings; }
int PackerInput::shapePadding() const { return d->shapePadding; }
void PackerInput::setShapePadding(int padding) { d->shapePadding = padding; }
int PackerInput::borderPadding() const { return d->borderPadding; }
void PackerInput::setBorderPadding(int padding) { d->borderPadding = padding; }
QSize PackerInput::textureSize() const { return d->textureSize; }
void PackerInput::setTextureSize(const QSize& size) { d->textureSize = size; }

#pragma once

#include <QByteArray>
#include <QString>

class PackedSprite;
class Settings;

// Replaces the data file with the given bytes in one step, so that a failed write leaves
// the previous file as it was. Throws Error 11 "Failed to write <kind> file <name>".
void writeDataFile(const QString& fileName, const QString& kind, const QByteArray& bytes);

// The name a sprite is stored under by the formats that honour the trimSpriteNames
// setting: without its image extension when the setting is on.
QString spriteKey(const PackedSprite& sprite, const Settings* settings);

#pragma once

#include "settings/model/SettingsBase.h"

#include <QString>

#include <memory>

class ImageExporter;

// The texture file formats: their extensions, file-dialog filters and writers.

// "png", "pvr.gz", ...; empty for an unknown format.
QString textureFormatExtension(SettingsBase::TextureFormat format);
// "Image format (*.png)".
QString textureFormatFilter(SettingsBase::TextureFormat format);
// The name with its texture extension (any letter case) exchanged for the format's.
// The extensions are tried once each, longest PVR containers first; empty stays empty.
QString replaceTextureExtension(const QString& fileName, SettingsBase::TextureFormat format);
// The compressed PVRTC pixel formats, which need square power-of-two textures.
bool isPvrtcFormat(SettingsBase::OutputFormat format);
// A new writer for the texture format; PNG goes through the optimiser when
// pngOptimizationLevel is not 0. Null for an unknown format.
std::unique_ptr<ImageExporter> createTextureWriter(SettingsBase::TextureFormat format, uint pngOptimizationLevel);

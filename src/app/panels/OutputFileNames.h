#pragma once

#include "settings/model/AlgorithmSettings.h"
#include "settings/model/SettingsBase.h"

#include <QSize>
#include <QString>

// How the settings dock names and checks the output files: deriving a name from one
// the user chose, and the checks its fields run before a value reaches the project.
// Each check returns true for a valid value, or false with a text for the user.
namespace OutputFileNames {

// The chosen file's folder and base name with the extension (without dot); a trailing
// ".pvr" of the base name goes too, so sheet.pvr.ccz gives sheet.<extension>. Empty when
// chosen is empty or when a file of the derived name exists already: an existing file
// is never picked as an output by accident.
QString deriveOutputFileName(const QString& chosen, const QString& extension);

// A fixed size against the size constraints; a dimension below 1 is empty.
bool validateFixedSize(const QSize& size, AlgorithmSettings::SizeConstraints constraints, QString* error);

// With AutoSD the file name must hold the main extension, which publishing replaces with
// each variant's. A main extension without "/" marks the file name, so only the file
// name is looked at; one with "/" marks a folder and is looked for in the whole path.
bool validateMainExtension(const QString& name, const QString& mainExtension, QString* error);

// The main extension check, then the texture format's extension at the end.
bool validateTextureFileName(const QString& name, const QString& mainExtension,
                             SettingsBase::TextureFormat format, QString* error);

// Sprite scale factors: 0.01 to 10, both included.
bool validateScale(double value, QString* error);

} // namespace OutputFileNames

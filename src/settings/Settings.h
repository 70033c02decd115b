#pragma once

#include "settings/model/SettingsBase.h"

#include <QMetaType>

// The project document: the root of the settings tree with the operations that work
// on a whole project.
class Settings : public SettingsBase
{
    Q_OBJECT

public:
    explicit Settings(QObject* parent = nullptr);

    // Opens a project file of either format; the caller owns the result. An empty file
    // gives the stored defaults. Throws Error (22 cannot open, 39/55 malformed XML, ...).
    static Settings* loadFromFile(const QString& fileName);
    // The user's stored default project, or the built-in defaults; never throws.
    static Settings* loadDefaults();

    // Writes the project atomically; throws Error 21 and keeps the modified flag on failure.
    void saveToFile(const QString& fileName);
    void saveAsDefault() const;
    // The root struct alone, without declaration or formatting, for change detection.
    QString toByteArray() const;
    // Turns settings of file-format version 0 into the current layout.
    void upgradeLoadedSettings();

    // A document's verbose flag belongs to the project file: the setter leaves it alone.
    void setVerbose(bool verbose) override;

    // Selects a data exporter by id or alias and switches off what it cannot express.
    // Throws Error 19 for an unknown name.
    virtual void selectDataFormat(const QString& name);

    // Smallest pixel count that every non-fractional AutoSD scale and both common
    // divisors turn into whole numbers, or -1 when there is none up to 64.
    int commonBaseFactor() const;
    float commonBaseFraction() const;
    int commonScaleDivisor() const;

    // Appends a half-size AutoSD variant and takes the main extension from the marker in
    // the texture's file name ("-hd.", "-ipadhd." with the variant "-ipad.", "@2x.", "2x.").
    // Returns false when the file name holds none of them.
    bool addHalfSizeVariant();

    void addFiles(const QStringList& paths);
    void addFile(const QString& path);
    // Appends a path given on the command line, absolute and cleaned, unless it is listed.
    void addCommandLineFiles(const QString& path);
    void removeFiles(const QStringList& paths);
};

Q_DECLARE_METATYPE(Settings*)

// Registers every settings class with the class registry and the meta types that
// travel between threads. Runs before main; calling it again does nothing.
void registerSettingsClasses();

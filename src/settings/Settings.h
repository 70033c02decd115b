#pragma once

#include "SettingsBase.h"

#include <QMetaType>

// The project document: the root of the settings tree with the operations that work
// on a whole project.
class Settings : public SettingsBase
{
    Q_OBJECT

public:
    explicit Settings(QObject* parent = nullptr);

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

    void addFiles(const QStringList& paths);
    void addFile(const QString& path);
    void removeFiles(const QStringList& paths);
};

Q_DECLARE_METATYPE(Settings*)

// Registers every settings class with the class registry and the meta types that
// travel between threads. Runs before main; calling it again does nothing.
void registerSettingsClasses();

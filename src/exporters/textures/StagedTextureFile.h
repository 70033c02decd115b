#pragma once

#include <QString>
#include <QTemporaryDir>

// A texture file for writers that want a file name rather than a device. The writer
// writes a staging copy under the target's own file name (so that it picks the same
// format and container from the ending) in a private temporary folder; commit() then
// puts it in the target's place in one step. Until then, and after any failure, an
// existing target keeps its previous contents.
class StagedTextureFile
{
public:
    explicit StagedTextureFile(const QString& targetFileName);

    // Where the writer writes; empty when no staging folder could be made.
    QString fileName() const;
    // False, with errorString() set, when nothing usable was staged or the target
    // could not be replaced.
    bool commit();
    QString errorString() const;

private:
    bool fail(const QString& reason);

    QString m_target;
    QTemporaryDir m_folder;
    QString m_staged;
    QString m_error;
};

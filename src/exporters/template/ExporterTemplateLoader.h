#pragma once

#include <grantlee/templateloader.h>

#include <QString>

// Loads templates, and the templates they include or extend, from one exporter directory
// only: a name that leads outside it (through "..", an absolute path or a symbolic link)
// is not found.
class ExporterTemplateLoader : public Grantlee::AbstractTemplateLoader
{
public:
    explicit ExporterTemplateLoader(const QString& directory);

    Grantlee::Template loadByName(const QString& name, const Grantlee::Engine* engine) const override;
    bool canLoadTemplate(const QString& name) const override;
    QPair<QString, QString> getMediaUri(const QString& fileName) const override;

    // The template file's canonical path, or an empty text when there is no such file inside the directory.
    QString resolve(const QString& name) const;
    // True when path, with symbolic links resolved, lies below directory.
    static bool liesInside(const QString& path, const QString& directory);

private:
    QString m_directory;
};

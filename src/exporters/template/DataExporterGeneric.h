#pragma once

#include "exporters/DataExporter.h"
#include "ExporterTemplateFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>

class ExporterDescription;

// A data format that an exporter directory defines: "exporter.xml" describes it, and its
// templates are rendered with the packed texture into the data files.
class DataExporterGeneric : public DataExporter
{
public:
    // Reads directory/exporter.xml; throws the Error of a missing or broken description.
    explicit DataExporterGeneric(const QString& directory);

    std::unique_ptr<DataExporter> clone() const override;
    // Renders every template and then writes all outputs, each atomically. Throws Error 19.
    void write() override;
    QString defaultFileName() const override { return m_defaultName; }

    const QString& version() const { return m_version; }
    const QString& directory() const { return m_directory; }
    const QList<ExporterTemplateFile>& files() const { return m_files; }

    // Where each template's output goes, in template order: the last template writes the
    // data file, each earlier one a file beside it with that template's extension.
    QStringList outputFileNames() const;

private:
    explicit DataExporterGeneric(const ExporterDescription& description);
    QVariantHash templateVariables() const;
    QVariantMap textureVariables() const;
    // All sprites, aliases included, in the order the layout algorithm sorted them.
    QList<PackedSprite> allSpritesInLayoutOrder() const;

    QString m_version;
    QString m_directory;
    QString m_defaultName;
    QList<ExporterTemplateFile> m_files;
};

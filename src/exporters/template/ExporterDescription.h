#pragma once

#include "ExporterTemplateFile.h"

#include <QList>
#include <QString>
#include <QStringList>

class GXmlElement;

// What an exporter directory's "exporter.xml" says about its data format.
class ExporterDescription
{
public:
    // Reads directory/exporter.xml. Throws Error 45 (unreadable), 40 (version) or
    // 51 (missing or illegal value, template outside the directory) with file and line.
    static ExporterDescription read(const QString& directory);

    QString directory;
    QString name;
    QStringList nameAliases;
    QString displayName;
    QString description;
    QString version;
    QList<ExporterTemplateFile> files;
    // Taken from the last template file.
    QString defaultFileName;
    QString fileFilter;
    QString fileExtension;
    bool supportsRotation = false;
    int rotationDirection = 0;
    bool supportsTrimming = false;
    bool supportsNPOT = false;

private:
    void readTemplateFiles(const GXmlElement& root);
    void checkTemplateName(const GXmlElement& file, const QString& templateName) const;
    void checkFileExtension(const GXmlElement& file, const QString& extension) const;
};

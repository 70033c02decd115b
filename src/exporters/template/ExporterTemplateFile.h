#pragma once

#include <QString>

// One output of a template exporter, as its description names it.
struct ExporterTemplateFile
{
    QString name;
    QString displayName;
    QString fileExtension;
    // The template's file name, relative to the exporter directory.
    QString templateName;
};

#pragma once

#include <QString>
#include <QVariantHash>

// Renders the templates of one exporter directory. Every rendering sets up an engine of
// its own, so a template edited on disk is read again. The directory is data only:
// templates load from it, but it never becomes a plug-in path, and no scripted tags
// are enabled.
class TemplateRenderer
{
public:
    explicit TemplateRenderer(const QString& directory);

    // The template's output with the variables. HTML special characters in variable
    // output are escaped unless the template turns auto-escaping off. Throws Error 19
    // when the template cannot be loaded or rendered; outputName names the file in that message.
    QString render(const QString& templateName, const QVariantHash& variables, const QString& outputName) const;

private:
    QString m_directory;
};

/*
 * Turns a named template and a hash of variables into text through Grantlee. Loading and rendering
 * each end in an error check that throws, so a caller gets either the complete text or an Error
 * 19.
 */
#include "TemplateRenderer.h"

#include "ExporterTemplateLoader.h"
#include "settings/core/Error.h"

#include <grantlee/context.h>
#include <grantlee/engine.h>
#include <grantlee/outputstream.h>
#include <grantlee/template.h>

#include <QCoreApplication>
#include <QSharedPointer>
#include <QTextStream>

TemplateRenderer::TemplateRenderer(const QString& directory)
    : m_directory(directory)
{
}

QString TemplateRenderer::render(const QString& templateName, const QVariantHash& variables, const QString& outputName) const
{
    Grantlee::Engine engine;
    engine.addTemplateLoader(QSharedPointer<ExporterTemplateLoader>::create(m_directory));
    // The path starts at the executable's folder, not at the template directory. It has to be set
    // before loadDefaultLibraries(), which searches the plug-in paths known by then.
    engine.addPluginPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Plugins"));
    engine.loadDefaultLibraries();

    const Grantlee::Template compiled = engine.loadByName(templateName);
    if (compiled->error() != Grantlee::NoError)
        throw Error(19, QStringLiteral("Failed to init exporter template %1: %2").arg(templateName, compiled->errorString()));

    QString text;
    QTextStream stream(&text);
    Grantlee::OutputStream output(&stream);
    Grantlee::Context context(variables);
    compiled->render(&output, &context);
    if (compiled->error() != Grantlee::NoError)
        throw Error(19, QStringLiteral("Failed to write %1: %2").arg(outputName, compiled->errorString()));
    // QTextStream buffers its output, so without the flush the returned string could lack its end.
    stream.flush();
    return text;
}

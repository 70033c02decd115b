/*
 * Maps template names to files below m_directory: both canLoadTemplate and loadByName go through
 * resolve(), so they apply the same test.
 */
#include "ExporterTemplateLoader.h"

#include <grantlee/engine.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

ExporterTemplateLoader::ExporterTemplateLoader(const QString& directory)
    : m_directory(directory)
{
}

bool ExporterTemplateLoader::liesInside(const QString& path, const QString& directory)
{
    const QString canonicalDirectory = QDir(directory).canonicalPath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    // The added slash keeps "/exporters/ab/x" from matching "/exporters/a". A path that doesn't
    // exist has an empty canonical path and gives false.
    return !canonicalDirectory.isEmpty() && canonicalPath.startsWith(canonicalDirectory + QLatin1Char('/'));
}

QString ExporterTemplateLoader::resolve(const QString& name) const
{
    const QFileInfo file(m_directory + QLatin1Char('/') + name);
    if (name.isEmpty() || !file.isFile() || !liesInside(file.filePath(), m_directory))
        return QString();
    return file.canonicalFilePath();
}

bool ExporterTemplateLoader::canLoadTemplate(const QString& name) const
{
    return !resolve(name).isEmpty();
}

Grantlee::Template ExporterTemplateLoader::loadByName(const QString& name, const Grantlee::Engine* engine) const
{
    QFile file(resolve(name));
    // A name that resolve() rejects leaves the file name empty; that case and a failed open both
    // return a null template.
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return Grantlee::Template();
    return engine->newTemplate(QString::fromUtf8(file.readAll()), name);
}

QPair<QString, QString> ExporterTemplateLoader::getMediaUri(const QString&) const
{
    return {};
}

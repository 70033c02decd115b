/*
 * Builds a description from exporter.xml and stops at the first bad value, so a caller gets either
 * a complete object or an Error. read() checks the format version, then takes the elements one by
 * one; readTemplateFiles collects the template entries and runs checkFileExtension and
 * checkTemplateName on each before adding it. Those checks rely on state filled earlier:
 * directory, and the entries already in files.
 */
#include "ExporterDescription.h"

#include "ExporterTemplateLoader.h"
#include "GXmlDocument.h"
#include "settings/core/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString trimmedText(const GXmlElement& element, const QString& name)
{
    // A child that is present but blank gives an empty text; only a missing one throws.
    return element.requiredChildText(name).trimmed();
}

} // namespace

ExporterDescription ExporterDescription::read(const QString& directory)
{
    const GXmlDocument document = GXmlDocument::load(directory + QStringLiteral("/exporter.xml"));
    // This attribute is the format of the file itself. The "version" child element read further
    // down is the exporter's own version.
    const QString formatVersion = document.rootAttribute(QStringLiteral("version"));
    if (formatVersion != QLatin1String("1.0")) {
        throw Error(40, QStringLiteral("Can't read exporter %1 with version \"%2\". Supported versions are: \"1.0\"")
                            .arg(directory, formatVersion));
    }

    ExporterDescription description;
    // Set before readTemplateFiles runs, because checkTemplateName resolves names against it.
    description.directory = directory;
    // Under another root name this is a null element, and the first required child then throws
    // Error 51.
    const GXmlElement root = document.child(QStringLiteral("exporter"));
    description.name = trimmedText(root, QStringLiteral("name"));
    for (GXmlElement alias = root.child(QStringLiteral("nameAlias")); !alias.isNull();
         alias = alias.nextSibling(QStringLiteral("nameAlias")))
        description.nameAliases.append(alias.text().trimmed());
    description.displayName = trimmedText(root, QStringLiteral("displayName"));
    description.description = trimmedText(root, QStringLiteral("description"));
    description.version = trimmedText(root, QStringLiteral("version"));
    description.readTemplateFiles(root);
    description.supportsRotation = root.boolValue(QStringLiteral("supportsRotation"), false, false);
    // Matched by exact text: "ccw" gives 1, while "CCW" or a padded value throws. The element is
    // required even when rotation is not supported.
    description.rotationDirection = root.enumValue(QStringLiteral("rotationDirection"),
                                                   {{QStringLiteral("cw"), 0}, {QStringLiteral("ccw"), 1}}, 0, false);
    description.supportsTrimming = root.boolValue(QStringLiteral("supportsTrimming"), false, false);
    description.supportsNPOT = root.boolValue(QStringLiteral("supportsNPOT"), false, false);
    return description;
}

// Every "files" element adds the first "file" it holds; the last one decides the
// default file name, the file filter and the extension.
void ExporterDescription::readTemplateFiles(const GXmlElement& root)
{
    GXmlElement files = root.child(QStringLiteral("files"));
    // The body runs once even without a "files" element: the first required read on the null
    // element then throws Error 51. A description that is returned therefore has at least one
    // template, which DataExporterGeneric::outputFileNames relies on.
    do {
        const GXmlElement file = files.child(QStringLiteral("file"));
        ExporterTemplateFile entry;
        entry.fileExtension = trimmedText(file, QStringLiteral("fileExtension"));
        // Checked before the entry is appended, or it would be found as its own duplicate.
        checkFileExtension(file, entry.fileExtension);
        entry.templateName = trimmedText(file, QStringLiteral("template"));
        checkTemplateName(file, entry.templateName);
        entry.name = trimmedText(file, QStringLiteral("name"));
        entry.displayName = trimmedText(file, QStringLiteral("displayName"));
        this->files.append(entry);
        defaultFileName = QStringLiteral("out.%1").arg(entry.fileExtension);
        fileFilter = QStringLiteral("%1 (*.%2)").arg(entry.displayName, entry.fileExtension);
        fileExtension = entry.fileExtension;
        files = files.nextSibling(QStringLiteral("files"));
    } while (!files.isNull());
}

// A template is data of its exporter: its name must stay inside the exporter directory.
void ExporterDescription::checkTemplateName(const GXmlElement& file, const QString& templateName) const
{
    const GXmlElement element = file.child(QStringLiteral("template"));
    // Splitting at both separators finds ".." only as a whole path part: "a/../b" is refused,
    // "a..b" is not.
    const QStringList parts = templateName.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    // isAbsolutePath follows the platform it runs on, so a leading backslash and drive forms such
    // as "C:x" are tested separately and refused everywhere.
    const bool absolute = QDir::isAbsolutePath(templateName) || templateName.startsWith(QLatin1Char('\\'))
        || templateName.contains(QRegularExpression(QStringLiteral("^[A-Za-z]:")));
    if (absolute || parts.contains(QStringLiteral("..")))
        element.error(51, QStringLiteral("Template %1 must lie inside the exporter directory").arg(templateName));
    const QString path = directory + QLatin1Char('/') + templateName;
    // A template that doesn't exist has no canonical path, so liesInside would give false and the
    // message would mislead; the existence test leaves that case to the loader. An existing one
    // can still lead out through a symbolic link.
    if (QFileInfo::exists(path) && !ExporterTemplateLoader::liesInside(path, directory))
        element.error(51, QStringLiteral("Template %1 leads outside the exporter directory").arg(templateName));
}

// The extension names the output files of the exporter's templates, so it must not lead
// into another folder, and each template needs an extension of its own.
void ExporterDescription::checkFileExtension(const GXmlElement& file, const QString& extension) const
{
    const GXmlElement element = file.child(QStringLiteral("fileExtension"));
    if (extension.contains(QLatin1Char('/')) || extension.contains(QLatin1Char('\\')))
        element.error(51, QStringLiteral("File extension %1 must not contain a folder separator").arg(extension));
    for (const ExporterTemplateFile& earlier : files) {
        if (earlier.fileExtension.compare(extension, Qt::CaseInsensitive) == 0)
            element.error(51, QStringLiteral("File extension %1 is already used by another template of this exporter").arg(extension));
    }
}

/*
 * Builds exporter directories on disk from strings, each with an exporter.xml and its template
 * files. A test takes the XML from description, changes it if it needs a broken or unusual one,
 * and hands it to makeExporter. The two-file variant does the same steps itself and adds a second
 * template. Both return the directory they were given, so a call can stand directly where a path
 * is expected.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Exporter directories written by the template exporter tests.
namespace TemplateExporterFixture {

inline void writeFile(const QString& path, const QByteArray& content)
{
    // QFile creates a file but not its folders, so the parent path has to exist before the open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

// A missing file and an empty one both give an empty array, so check existence separately where
// the difference matters.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A complete description, one element per line: the root <exporter> is on line 2,
// <file> on line 8, its <fileExtension> on line 11 and <template> on line 12.
inline QString description(const QString& name, const QString& templateName = QStringLiteral("data.txt"))
{
    // Tests may rely on the line positions given above, so keep one element per line and add new
    // ones below the elements listed there. The two-argument arg fills both markers in one pass,
    // which leaves a "%2" inside name untouched.
    return QStringLiteral("<?xml version=\"1.0\"?>\n"
                          "<exporter version=\"1.0\">\n"
                          "  <name>%1</name>\n"
                          "  <displayName>Test %1</displayName>\n"
                          "  <description>A test format</description>\n"
                          "  <version>2.5</version>\n"
                          "  <files>\n"
                          "    <file>\n"
                          "      <name>data</name>\n"
                          "      <displayName>Text data</displayName>\n"
                          "      <fileExtension>txt</fileExtension>\n"
                          "      <template>%2</template>\n"
                          "    </file>\n"
                          "  </files>\n"
                          "  <supportsRotation>yes</supportsRotation>\n"
                          "  <rotationDirection>cw</rotationDirection>\n"
                          "  <supportsTrimming>yes</supportsTrimming>\n"
                          "  <supportsNPOT>no</supportsNPOT>\n"
                          "</exporter>\n")
        .arg(name, templateName);
}

// Writes directory/exporter.xml and the template data.txt.
inline QString makeExporter(const QString& directory, const QString& descriptionText,
                            const QByteArray& templateText = QByteArrayLiteral("{{ sprites.0.fullName }}"))
{
    // The template is stored as data.txt whatever the description says, so a description with
    // another templateName refers to a file that this function does not write.
    writeFile(directory + QStringLiteral("/exporter.xml"), descriptionText.toUtf8());
    writeFile(directory + QStringLiteral("/data.txt"), templateText);
    return directory;
}

// An exporter with two templates: data.txt, and second.<extension>, which writes the data file.
inline QString makeTwoFileExporter(const QString& directory, const QString& extension, const QByteArray& firstTemplate,
                                   const QByteArray& secondTemplate)
{
    // The exporter is named after the last part of the path: "/tmp/two" gives "two". A trailing
    // slash would give an empty name.
    QString text = description(QFileInfo(directory).fileName());
    text.replace(QStringLiteral("  </files>\n"),
                 QStringLiteral("  </files>\n  <files><file><name>second</name><displayName>Second</displayName>"
                                "<fileExtension>%1</fileExtension><template>second.%1</template></file></files>\n")
                     .arg(extension));
    makeExporter(directory, text, firstTemplate);
    writeFile(directory + QStringLiteral("/second.") + extension, secondTemplate);
    return directory;
}

} // namespace TemplateExporterFixture

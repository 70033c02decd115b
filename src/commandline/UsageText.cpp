/*
 * Builds the command-line help and prints it to stdout. The fixed introduction and the image
 * formats come first, then the rows of the option table, then fixed examples. A row whose values
 * come from a list makes writeValues() read an enum, the exporter registry or the algorithm
 * registry. These are read again on each call, so template exporters have to be loaded before
 * printing for their formats to appear.
 */
#include "UsageText.h"

#include "packer/algorithms/Algorithm.h"
#include "packer/algorithms/AlgorithmRegistry.h"
#include "exporters/DataExporter.h"
#include "exporters/DataExporterRegistry.h"
#include "packer/ReadableImageExtensions.h"
#include "OptionTable.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Value lists start four columns right of the default description column 30, which continuation
// lines use, so a list reads as part of the option above it.
const QString valueIndent(34, QLatin1Char(' '));
const QString continuation(30, QLatin1Char(' '));

// "  --option <value>" padded to column 30, then the description.
QString option(const QString& name, const QString& description, int column = 30)
{
    QString line = name;
    // "   <*.swf>" has 10 characters and gets 20 spaces. A name of 30 characters or more gets a
    // single space, so it never runs into its description.
    if (line.size() < column)
        line += QString(column - line.size(), QLatin1Char(' '));
    else
        line += QLatin1Char(' ');
    return line + description;
}

void writeEnumKeys(QTextStream& out, const GEnumInfoBase* info)
{
    // The positive width 10 right-aligns: a 4-letter key gets 6 spaces in front, which lines up
    // the dashes. info must not be null, so a row with source EnumKeys has to set enumInfo.
    const QStringList keys = info->keys();
    for (const QString& key : keys)
        out << valueIndent << QStringLiteral("%1").arg(key, 10) << " - " << info->description(key) << '\n';
}

void writeDataFormats(QTextStream& out)
{
    const QList<const DataExporter*> exporters = DataExporterRegistry::instance().sortedForDisplay();
    // The negative width left-aligns and pads on the right, so the descriptions start at column 34
    // + 20 = 54.
    for (const DataExporter* exporter : exporters)
        out << valueIndent << QStringLiteral("%1").arg(exporter->name(), -20) << exporter->description() << '\n';
}

void writeAlgorithms(QTextStream& out)
{
    const QList<const Algorithm*> algorithms = AlgorithmRegistry::instance().algorithms();
    for (const Algorithm* algorithm : algorithms)
        out << valueIndent << QStringLiteral("%1").arg(algorithm->name(), -15) << ' ' << algorithm->description() << '\n';
}

// The lists are read when the text is printed: template formats are added at start-up.
void writeValues(QTextStream& out, const OptionValues& values)
{
    switch (values.source) {
    case OptionValues::None:
        break;
    case OptionValues::EnumKeys:
        writeEnumKeys(out, values.enumInfo);
        break;
    case OptionValues::DataFormats:
        writeDataFormats(out);
        break;
    case OptionValues::Algorithms:
        writeAlgorithms(out);
        break;
    }
}

void writeRow(QTextStream& out, const CommandLineOption& row)
{
    // Headings and blank lines are rows too, and print just their first help entry. Every row that
    // is printed therefore needs at least one entry in help.
    if (!row.isOption()) {
        out << row.help.constFirst() << '\n';
        return;
    }
    if (!row.isListed())
        return;
    QString name = QString(row.indent, QLatin1Char(' ')) + row.name;
    if (!row.placeholder.isEmpty())
        name += QLatin1Char(' ') + row.placeholder;
    out << option(name, row.help.constFirst(), row.column) << '\n';
    // Entry 0 is already on the option's own line. The others go below it at column 30, even when
    // the row sets a different column.
    for (int i = 1; i < row.help.size(); ++i)
        out << continuation << row.help.at(i) << '\n';
    writeValues(out, row.values);
}

void writeImageFormats(QTextStream& out)
{
    const QMap<QString, QString> formats = readableImageExtensions();
    // QMap iterates in key order, so the extensions come out sorted. Descriptions start at column
    // 37 + 10 = 47, the same as behind enum keys (34 + 10 + 3).
    for (auto it = formats.constBegin(); it != formats.constEnd(); ++it)
        out << QString(37, QLatin1Char(' ')) << QStringLiteral("%1").arg(it.key(), -10) << it.value() << '\n';
}

} // namespace

void UsageText::print()
{
    QTextStream out(stdout);
    write(out);
    out.flush();
}

void UsageText::write(QTextStream& out)
{
    out << "Atlasmith - " << QCoreApplication::applicationVersion() << "\n\n";
    out << "Usage: Atlasmith [options] [<*.png|gif|tif|jpg|swf|...>] [<imagefolder>] [<*.ams>*] \n\n";
    out << "You can specify one or more .png or .ams files or directories for processing.\n";
    out << option(QStringLiteral("   <folder>"), QStringLiteral("Recursively adds all known files in the sprite sheet")) << '\n';
    out << option(QStringLiteral("   <*.ams>"), QStringLiteral("Project file of Atlasmith, published as it is saved")) << '\n';
    out << continuation << "Additional set options override settings in the *.ams file\n";
    out << option(QStringLiteral("   <*.swf>"), QStringLiteral("Flash movie; every frame becomes a sprite (needs --enable-swf-import)")) << '\n';
    out << option(QStringLiteral("   <images>"), QStringLiteral("Image formats, supported: ")) << '\n';
    writeImageFormats(out);
    out << '\n';

    for (const CommandLineOption& row : OptionTable::rows())
        writeRow(out, row);
    out << '\n';

    // Unlike the lists above, the examples are plain text: option names, the format name and the
    // sizes in them do not follow a change of the options.
    out << "Examples:\n\n";
    out << "  Atlasmith assets/*.png\n";
    out << "        creates out.plist and out.png from all png files in assets\n";
    out << "        trimming all files and creating a texture with max. 2048x2048px \n\n";
    out << "  Atlasmith --data main-hd.plist --format cocos2d --sheet main-hd.png assets/*.png\n";
    out << "        creates main-hd.plist and main-hd.png from all png files in assets\n";
    out << "        trimming all files and creating a texture with max. 2048x2048px \n\n";
    out << "  Atlasmith --scale 0.5 --max-size 1024 --data main-sd.plist --format cocos2d --sheet main-sd.png assets/*.png\n";
    out << "        creates main-sd.plist and main-sd.png from all png files in assets\n";
    out << "        scaling all images to 50%, trimming all files and creating\n";
    out << "        a texture with max. 1024x1024px\n\n";
}

/*
 * Exports a sprite sheet as two files that belong together: an XML description of the texture and
 * its sprites, and a Java interface with an int constant per sprite. write() builds the XML,
 * checks that a Java file name is set, builds the Java source and then saves both. The files are
 * linked by the sprite's index in spritesForOutput(), which serves as the XML id and as the value
 * of the constant.
 */
#include "DataExporterAndEngine.h"

#include "exporters/DataFileContent.h"
#include "exporters/DataFileText.h"
#include "exporters/ExporterText.h"
#include "JavaConstantNames.h"
#include "JavaSourceText.h"
#include "exporters/XmlDataFile.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"

#include <QFileInfo>
#include <QUrl>

namespace {

QString textureType(const QString& textureFileName, SettingsBase::OutputFormat format)
{
    // The format is asked before the file name, so ETC1 gives "etc1" whatever the suffix.
    // Otherwise the suffix decides, compared case-sensitively, and a name that matches none of
    // them, such as "sheet.png", gives "bitmap".
    if (format == SettingsBase::ETC1)
        return QStringLiteral("etc1");
    if (textureFileName.endsWith(QLatin1String(".pvr")))
        return QStringLiteral("pvr");
    if (textureFileName.endsWith(QLatin1String(".pvr.gz")))
        return QStringLiteral("pvrgz");
    if (textureFileName.endsWith(QLatin1String(".pvr.ccz")))
        return QStringLiteral("pvrccz");
    return QStringLiteral("bitmap");
}

// Throws Error 11 for the pixel formats AndEngine cannot load.
QString pixelFormatName(SettingsBase::OutputFormat format)
{
    switch (format) {
    case SettingsBase::RGBA8888:
    // ETC1 shares its pixel format name with RGBA8888; the "type" attribute from textureType()
    // tells the two apart in the XML.
    case SettingsBase::ETC1:
        return QStringLiteral("RGBA_8888");
    case SettingsBase::RGBA4444:
        return QStringLiteral("RGBA_4444");
    case SettingsBase::RGB888:
        return QStringLiteral("RGB_888");
    case SettingsBase::RGB565:
        return QStringLiteral("RGB_565");
    case SettingsBase::ALPHA:
        return QStringLiteral("A_8");
    case SettingsBase::ALPHA_INTENSITY:
        return QStringLiteral("AI_8");
    // A format without a name in this list stops the export. A new one has to be added above
    // before it can be written.
    default:
        throw Error(11, QStringLiteral("Can't export in that pixel format for AndEngine"));
    }
}

// The text of an option value, or an empty text for a value outside the list.
QString optionText(int value, const QStringList& texts)
{
    return value >= 0 && value < texts.size() ? texts.at(value) : QString();
}

QString minFilterText(AndEngine::MinFilter filter)
{
    // The numeric value of the enumerator is the index into this list, so the order here must
    // match that of AndEngine::MinFilter. Value 2, for example, gives "linear_mipmap_linear".
    return optionText(filter, {QStringLiteral("nearest"), QStringLiteral("linear"),
                               QStringLiteral("linear_mipmap_linear"), QStringLiteral("linear_mipmap_nearest"),
                               QStringLiteral("nearest_mipmap_linear"), QStringLiteral("nearest_mipmap_nearest")});
}

QString magFilterText(AndEngine::MagFilter filter)
{
    return optionText(filter, {QStringLiteral("nearest"), QStringLiteral("linear")});
}

QString wrapText(AndEngineWrap::Wrap wrap)
{
    // Indexed by value like the filters: 0 gives "clamp", 1 gives "repeat", and another value
    // leaves the attribute empty.
    return optionText(wrap, {QStringLiteral("clamp"), QStringLiteral("repeat")});
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

DataExporterAndEngine::DataExporterAndEngine()
    : DataExporter(QStringLiteral("andengine"), QStringLiteral("AndEngine"), QStringLiteral("Format for AndEngine"),
                   QStringLiteral("AndEngine (*.xml)"), QStringLiteral("xml"))
{
    m_hasAndEngineOptions = true;
    m_supportsTrimSpriteNames = true;
}

std::unique_ptr<DataExporter> DataExporterAndEngine::clone() const
{
    return std::make_unique<DataExporterAndEngine>(*this);
}

QString DataExporterAndEngine::defaultFileName() const
{
    return QStringLiteral("out.xml");
}

void DataExporterAndEngine::write()
{
    const QString fileName = dataFileName();
    // The XML is built but not yet saved, because what follows can still throw. An unsupported
    // pixel format also surfaces here, ahead of a missing Java file name.
    const QByteArray data = dataFileContent(fileName);
    const QString javaFileName = settings()->andEngine()->javaFileName().toString();
    // Without a Java file name the whole export stops, so the XML is not written on its own
    // either.
    if (javaFileName.isEmpty()) {
        throw Error(36, QStringLiteral("AndEngine exproter needs a java file name to export definitions. On command "
                                       "line use --andengine-java <filename> to set the file name"));
    }
    // javaFileContent() returns the finished source before save() runs, so an invalid interface or
    // package name throws while both files are still untouched.
    javaFileContent(javaFileName).save(javaFileName, QStringLiteral("Failed to write java file %1"));
    DataFileContent::save(fileName, data, QStringLiteral("Failed to write xml file %1"));
}

QByteArray DataExporterAndEngine::dataFileContent(const QString& fileName) const
{
    const AndEngine* options = settings()->andEngine();
    const QString pixelFormat = pixelFormatName(settings()->outputFormat());
    XmlDataFile xml(fileName);
    xml.startElement(QStringLiteral("texture"));
    xml.attribute(QStringLiteral("version"), 1);
    xml.attribute(QStringLiteral("file"), textureFileName());
    xml.attribute(QStringLiteral("type"), textureType(textureFileName(), settings()->outputFormat()));
    xml.attribute(QStringLiteral("width"), texture().size().width());
    xml.attribute(QStringLiteral("height"), texture().size().height());
    xml.attribute(QStringLiteral("pixelformat"), pixelFormat);
    xml.attribute(QStringLiteral("minfilter"), minFilterText(options->minFilter()));
    xml.attribute(QStringLiteral("magfilter"), magFilterText(options->magFilter()));
    xml.attribute(QStringLiteral("wrapt"), wrapText(options->wrap()->t()));
    xml.attribute(QStringLiteral("wraps"), wrapText(options->wrap()->s()));
    xml.attribute(QStringLiteral("premultiplyalpha"), boolText(settings()->premultiplyAlpha()));
    // The comments have to come after the last attribute of "texture": writing one closes the
    // start tag, and no attribute can be added after that.
    xml.comment(QStringLiteral(" Created with Atlasmith %1 ").arg(productWebAddress()));
    xml.comment(QStringLiteral(" %1 ").arg(smartUpdateKey()));
    const QList<PackedSprite> sprites = spritesForOutput();
    for (int id = 0; id < sprites.size(); ++id) {
        const PackedSprite& sprite = sprites.at(id);
        const QRect frame = sprite.frame();
        // The writer closes an empty element by itself, so the loop calls no endElement(). The
        // attributes up to "srcheight" still belong to this element, and the endElement() after
        // the loop ends "texture".
        xml.emptyElement(QStringLiteral("textureregion"));
        xml.attribute(QStringLiteral("id"), id);
        xml.attribute(QStringLiteral("src"), sprite.name());
        xml.attribute(QStringLiteral("x"), frame.x());
        xml.attribute(QStringLiteral("y"), frame.y());
        xml.attribute(QStringLiteral("width"), frame.width());
        xml.attribute(QStringLiteral("height"), frame.height());
        xml.attribute(QStringLiteral("rotated"), boolText(sprite.isRotated()));
        xml.attribute(QStringLiteral("trimmed"), boolText(sprite.isTrimmed()));
        xml.attribute(QStringLiteral("srcx"), sprite.sourceOffset().x());
        xml.attribute(QStringLiteral("srcy"), sprite.sourceOffset().y());
        xml.attribute(QStringLiteral("srcwidth"), sprite.size().width());
        xml.attribute(QStringLiteral("srcheight"), sprite.size().height());
    }
    xml.endElement();
    return xml.finish();
}

DataFileContent DataExporterAndEngine::javaFileContent(const QString& javaFileName) const
{
    // baseName() drops the directory and cuts at the first dot, so "gen/Sheet.java" gives "Sheet".
    // Java wants a public type to carry the name of its file, which is why the name comes from
    // there and an unusable one is refused.
    const QString interfaceName = QFileInfo(javaFileName).baseName();
    if (!isJavaTypeName(interfaceName)) {
        throw Error(11, QStringLiteral("Cannot write the java file %1: \"%2\" is not a valid name for a Java interface")
                            .arg(javaFileName, printableText(interfaceName)));
    }
    const QString packageName = settings()->andEngine()->packageName();
    if (!packageName.isEmpty() && !isJavaPackageName(packageName)) {
        throw Error(11, QStringLiteral("Cannot write the java file %1: \"%2\" is not a valid Java package name")
                            .arg(javaFileName, printableText(packageName)));
    }

    DataFileContent java;
    // Text that comes from file names or settings passes through javaCommentText() first, since a
    // line break would end the comment and leave the rest to be read as code.
    java.appendLine(QStringLiteral("// Definitions for sprite sheet ")
                    + javaCommentText(QFileInfo(textureFileName()).baseName()));
    // host() leaves out the scheme and the path, so the comment shows the bare host name.
    java.appendLine(QStringLiteral("// Created with ") + javaCommentText(QUrl(productWebAddress()).host()));
    java.appendLine();
    java.appendLine(QStringLiteral("// ") + javaCommentText(smartUpdateKey()));
    java.appendLine();
    // Without a package name the interface lives in the default package.
    if (!packageName.isEmpty()) {
        java.appendLine(QStringLiteral("package %1;").arg(javaSourceName(packageName)));
        java.appendLine();
    }
    java.appendLine(QStringLiteral("public interface ") + javaSourceName(interfaceName));
    java.appendLine(QStringLiteral("{"));
    // Created outside the loop, so that one object supplies the names for the whole interface, in
    // which Java forbids two fields of the same name.
    JavaConstantNames constants;
    const QList<PackedSprite> sprites = spritesForOutput();
    for (int id = 0; id < sprites.size(); ++id) {
        // The value must equal the id that dataFileContent() writes, so both loops count through
        // spritesForOutput() from 0: the third sprite has id 2 in the XML and the constant 2 here.
        // Sorting or filtering in one of the loops alone would make the constants point to the
        // wrong regions.
        java.appendLine(QStringLiteral("\tpublic static final int %1 = %2;")
                            .arg(constants.nameFor(sprites.at(id).trimmedName()))
                            .arg(id));
    }
    java.appendLine(QStringLiteral("}"));
    return java;
}

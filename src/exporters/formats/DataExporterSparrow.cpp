/*
 * Produces an XML atlas with QXmlStreamWriter. The write() method opens the root element, lets
 * writeSparrowSubTexture() add one child per sprite, closes the document and hands the finished
 * bytes to writeDataFile(). Everything is built in memory first, so the file is touched only once
 * the XML is complete. The calls on the writer must keep this order, because attributes can be
 * added only while their start tag is still open.
 */
#include "DataExporterSparrow.h"

#include "DataFileOutput.h"
#include "exporters/ExporterText.h"
#include "settings/Settings.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

DataExporterSparrow::DataExporterSparrow()
    : DataExporter(QStringLiteral("sparrow"), QStringLiteral("Sparrow / Starling"),
                   QStringLiteral("xml file for Sparrow/Starling SDK"), QStringLiteral("Sparrow XML (*.xml)"),
                   QStringLiteral("xml"))
{
    // The SubTexture elements carry no rotation attribute, so sprites have to stay upright.
    m_supportsRotation = false;
}

std::unique_ptr<DataExporter> DataExporterSparrow::clone() const
{
    return std::make_unique<DataExporterSparrow>();
}

QString DataExporterSparrow::defaultFileName() const
{
    return QStringLiteral("out.xml");
}

void DataExporterSparrow::write()
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    // Must precede writeStartDocument(), which names the encoding in the XML declaration.
    writer.setCodec("UTF-8");
    writer.setAutoFormatting(true);
    writer.writeStartDocument(QStringLiteral("1.0"));
    // XML forbids two hyphens in a row inside a comment, so the texts inserted here and below must
    // not contain them.
    writer.writeComment(QStringLiteral(" Created with Atlasmith %1").arg(productWebAddress()));
    writer.writeComment(QStringLiteral(" %1 ").arg(smartUpdateKey()));
    writer.writeStartElement(QStringLiteral("TextureAtlas"));
    // The bare file name: Sparrow looks for the image beside the atlas.
    writer.writeAttribute(QStringLiteral("imagePath"), QFileInfo(settings()->textureFileName().toString()).fileName());
    const QList<PackedSprite> sprites = spritesForOutput();
    for (const PackedSprite& sprite : sprites)
        writeSparrowSubTexture(writer, sprite);
    writer.writeEndElement();
    writer.writeEndDocument();
    writeDataFile(dataFileName(), QStringLiteral("xml"), bytes);
}

void writeSparrowSubTexture(QXmlStreamWriter& writer, const PackedSprite& sprite)
{
    // The position is taken from rotatedFrame() and the size from frame().
    const QRect area = sprite.rotatedFrame();
    const QRect frame = sprite.frame();
    writer.writeStartElement(QStringLiteral("SubTexture"));
    writer.writeAttribute(QStringLiteral("name"), sprite.trimmedName());
    writer.writeAttribute(QStringLiteral("x"), QString::number(area.x()));
    writer.writeAttribute(QStringLiteral("y"), QString::number(area.y()));
    writer.writeAttribute(QStringLiteral("width"), QString::number(frame.width()));
    writer.writeAttribute(QStringLiteral("height"), QString::number(frame.height()));
    // Without these four attributes the sprite counts as untrimmed, its full size being width and
    // height.
    if (sprite.isTrimmed()) {
        // The offset is negated because the original frame is described relative to the trimmed
        // area: with 4 pixels cut off at the left and 7 at the top, frameX is -4 and frameY is -7.
        writer.writeAttribute(QStringLiteral("frameX"), QString::number(-sprite.sourceOffset().x()));
        writer.writeAttribute(QStringLiteral("frameY"), QString::number(-sprite.sourceOffset().y()));
        writer.writeAttribute(QStringLiteral("frameWidth"), QString::number(sprite.size().width()));
        writer.writeAttribute(QStringLiteral("frameHeight"), QString::number(sprite.size().height()));
    }
    writer.writeEndElement();
}

/*
 * Writes one flat XML element per sprite under a root that describes the texture. The write()
 * method fills an XmlDataFile step by step and saves it as the last call. Trim and rotation
 * attributes appear only on sprites they apply to, so a reader must treat a missing attribute as
 * "not trimmed" or "not rotated". A comment at the top of the output explains the short attribute
 * names.
 */
#include "DataExporterXML.h"

#include "exporters/ExporterText.h"
#include "exporters/XmlDataFile.h"

DataExporterXML::DataExporterXML()
    : DataExporter(QStringLiteral("xml"), QStringLiteral("Generic XML"), QStringLiteral("Generic XML format"),
                   QStringLiteral("XML (*.xml)"), QStringLiteral("xml"))
{
    m_supportsTrimSpriteNames = true;
}

std::unique_ptr<DataExporter> DataExporterXML::clone() const
{
    return std::make_unique<DataExporterXML>(*this);
}

QString DataExporterXML::defaultFileName() const
{
    return QStringLiteral("out.xml");
}

void DataExporterXML::write()
{
    XmlDataFile xml(dataFileName());
    xml.comment(QStringLiteral(" Created with Atlasmith ") + productWebAddress());
    xml.comment(QStringLiteral(" %1 ").arg(smartUpdateKey()));
    // This legend becomes part of the output, so it has to be changed together with the attributes
    // written in the loop.
    xml.comment(QStringLiteral("Format:\n"
                               "n  => name of the sprite\n"
                               "x  => sprite x pos in texture\n"
                               "y  => sprite y pos in texture\n"
                               "w  => sprite width (may be trimmed)\n"
                               "h  => sprite height (may be trimmed)\n"
                               "oX => sprite's x-corner offset (only available if trimmed)\n"
                               "oY => sprite's y-corner offset (only available if trimmed)\n"
                               "oW => sprite's original width (only available if trimmed)\n"
                               "oH => sprite's original height (only available if trimmed)\n"
                               "r => 'y' only set if sprite is rotated\n"));
    xml.startElement(QStringLiteral("TextureAtlas"));
    // The attributes of the root must be written before the first sprite element is started.
    xml.attribute(QStringLiteral("imagePath"), textureFileName());
    xml.attribute(QStringLiteral("width"), texture().size().width());
    xml.attribute(QStringLiteral("height"), texture().size().height());
    const QList<PackedSprite> sprites = spritesForOutput();
    for (const PackedSprite& sprite : sprites) {
        // Both position and size come from rotatedFrame(), unlike in the Sparrow and libGDX
        // exporters, which take the size from frame().
        const QRect frame = sprite.rotatedFrame();
        // An empty element needs no endElement(); the attributes that follow belong to it until
        // the next one begins.
        xml.emptyElement(QStringLiteral("sprite"));
        xml.attribute(QStringLiteral("n"), nameInDataFile(sprite));
        xml.attribute(QStringLiteral("x"), frame.x());
        xml.attribute(QStringLiteral("y"), frame.y());
        xml.attribute(QStringLiteral("w"), frame.width());
        xml.attribute(QStringLiteral("h"), frame.height());
        // The offset and the original size let a reader restore the cut border: oX 4, w 20 and oW
        // 30 leave 30 - 4 - 20 = 6 pixels at the right.
        if (sprite.isTrimmed()) {
            xml.attribute(QStringLiteral("oX"), sprite.sourceOffset().x());
            xml.attribute(QStringLiteral("oY"), sprite.sourceOffset().y());
            xml.attribute(QStringLiteral("oW"), sprite.size().width());
            xml.attribute(QStringLiteral("oH"), sprite.size().height());
        }
        if (sprite.isRotated())
            xml.attribute(QStringLiteral("r"), QStringLiteral("y"));
    }
    // Closes TextureAtlas, the one element opened with startElement().
    xml.endElement();
    xml.save(QStringLiteral("Failed to write xml file %1"));
}

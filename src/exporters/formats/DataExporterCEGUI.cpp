/*
 * Writes an Imageset document: the texture's name and size on the root element, and an "Image"
 * child with name, position and size per sprite. The XML is built in memory and goes to disk with
 * save() at the end, so a sprite name that XML cannot hold throws before the file is touched.
 */
#include "DataExporterCEGUI.h"

#include "exporters/ExporterText.h"
#include "exporters/XmlDataFile.h"

#include <QFileInfo>

DataExporterCEGUI::DataExporterCEGUI()
    : DataExporter(QStringLiteral("cegui"), QStringLiteral("CEGUI / OGRE"), QStringLiteral("Format for CEGUI / OGRE"),
                   QStringLiteral("CEGUI (*.xml)"), QStringLiteral("xml"))
{
    // An "Image" has no attribute here for a trim offset or a rotation.
    m_supportsTrimming = false;
    m_supportsRotation = false;
    m_supportsTrimSpriteNames = true;
}

std::unique_ptr<DataExporter> DataExporterCEGUI::clone() const
{
    return std::make_unique<DataExporterCEGUI>(*this);
}

QString DataExporterCEGUI::defaultFileName() const
{
    return QStringLiteral("out.xml");
}

void DataExporterCEGUI::write()
{
    XmlDataFile xml(dataFileName());
    // XML allows comments ahead of the root element; inside it they would have to wait until its
    // attributes are written.
    xml.comment(QStringLiteral(" Created with Atlasmith ") + productWebAddress());
    xml.comment(QStringLiteral(" %1 ").arg(smartUpdateKey()));
    xml.startElement(QStringLiteral("Imageset"));
    // baseName() cuts at the first dot: "sheet.v2.png" gives "sheet".
    xml.attribute(QStringLiteral("Name"), QFileInfo(textureFileName()).baseName());
    xml.attribute(QStringLiteral("Imagefile"), textureFileName());
    xml.attribute(QStringLiteral("NativeHorzRes"), texture().size().width());
    xml.attribute(QStringLiteral("NativeVertRes"), texture().size().height());
    xml.attribute(QStringLiteral("AutoScaled"), QStringLiteral("false"));
    const QList<PackedSprite> sprites = spritesForOutput();
    for (const PackedSprite& sprite : sprites) {
        const QRect frame = sprite.rotatedFrame();
        xml.emptyElement(QStringLiteral("Image"));
        xml.attribute(QStringLiteral("Name"), sprite.trimmedName());
        xml.attribute(QStringLiteral("XPos"), frame.x());
        xml.attribute(QStringLiteral("YPos"), frame.y());
        xml.attribute(QStringLiteral("Width"), frame.width());
        xml.attribute(QStringLiteral("Height"), frame.height());
    }
    // Ends "Imageset"; the "Image" elements are written as empty ones and need no end.
    xml.endElement();
    xml.save(QStringLiteral("Failed to write xml file %1"));
}

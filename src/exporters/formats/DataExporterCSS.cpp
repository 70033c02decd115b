/*
 * Writes a style sheet in which a shared .sprite rule carries the texture, while a rule per sprite
 * sets the size and the part to show. write() collects the placed sprites and their aliases, sorts
 * them with cssRuleLessThan() and passes them to writeCssRule(). Sorting and writing both get
 * class and state from cssClassName(), so the order matches the selectors that come out.
 */
#include "DataExporterCSS.h"

#include "CssText.h"
#include "DataFileOutput.h"
#include "exporters/ExporterText.h"

#include <algorithm>

namespace {

const QStringList& pseudoClassOrder()
{
    // The position in this list is the sort rank, 0 for link up to 4 for active. State rules of
    // one class weigh the same in CSS and the later one wins, so active has to follow hover to
    // show during a click.
    static const QStringList order{QStringLiteral("link"), QStringLiteral("visited"), QStringLiteral("focus"),
                                   QStringLiteral("hover"), QStringLiteral("active")};
    return order;
}

// Position of a rule among the rules of one class: the plain rule first.
int pseudoClassRank(const QString& pseudoClass)
{
    return pseudoClass.isNull() ? -1 : pseudoClassOrder().indexOf(pseudoClass);
}

} // namespace

CssClassName cssClassName(const PackedSprite& sprite)
{
    CssClassName result;
    result.name = sprite.trimmedName();
    const int dash = result.name.lastIndexOf(QLatin1Char('-'));
    // What follows the last dash is a state if it is spelled exactly as in the list:
    // "ui/button-hover" gives "ui-button" with hover, while "button-off" stays whole.
    if (dash >= 0 && pseudoClassOrder().contains(result.name.mid(dash + 1))) {
        result.pseudoClass = result.name.mid(dash + 1);
        result.name.truncate(dash);
    }
    // Replacing has to wait until the state is split off; done earlier, "menu/hover" would turn
    // into "menu-hover" and be read as a state of "menu".
    result.name.replace(QLatin1Char('/'), QLatin1Char('-'));
    result.name.replace(QLatin1Char('\\'), QLatin1Char('-'));
    result.name.replace(QLatin1Char(' '), QLatin1Char('-'));
    return result;
}

bool cssRuleLessThan(const PackedSprite& a, const PackedSprite& b)
{
    const CssClassName first = cssClassName(a);
    const CssClassName second = cssClassName(b);
    if (first.name != second.name)
        return first.name < second.name;
    return pseudoClassRank(first.pseudoClass) < pseudoClassRank(second.pseudoClass);
}

void writeCssRule(QTextStream& out, const PackedSprite& sprite)
{
    const CssClassName className = cssClassName(sprite);
    const QRect source = sprite.sourceRect();
    const QRect area = sprite.rotatedFrame();
    out << '.' << escapeCssIdentifier(className.name);
    // The state needs no escaping, being one of the words in pseudoClassOrder().
    if (!className.pseudoClass.isNull())
        out << ':' << className.pseudoClass;
    // The position is negated to shift the texture left and up until the sprite sits at the
    // element's corner: a frame at 64,32 gives "-64px -32px".
    out << " {width:" << source.width() << "px; height:" << source.height() << "px; background-position: -" << area.x()
        << "px -" << area.y() << "px}\n";
}

DataExporterCSS::DataExporterCSS()
    : DataExporter(QStringLiteral("css"), QStringLiteral("css"), QStringLiteral("css format for web design"),
                   QStringLiteral("CSS (*.css)"), QStringLiteral("css"))
{
    m_supportsTrimming = false;
    m_supportsRotation = false;
    m_supportsTextureSubPath = false;
    m_supportsNPOT = true;
}

std::unique_ptr<DataExporter> DataExporterCSS::clone() const
{
    return std::make_unique<DataExporterCSS>();
}

QString DataExporterCSS::defaultFileName() const
{
    return QStringLiteral("out.css");
}

void DataExporterCSS::write()
{
    QString text;
    QTextStream out(&text);
    writeHeader(out);
    QList<PackedSprite> sprites;
    const QList<PackedSprite> placed = texture().sprites();
    for (const PackedSprite& sprite : placed) {
        sprites.append(sprite);
        // An alias gets a rule of its own under its own name.
        sprites += sprite.aliases();
    }
    // Sprites with the same class and state keep the order in which they were collected.
    std::stable_sort(sprites.begin(), sprites.end(), cssRuleLessThan);
    for (const PackedSprite& sprite : sprites)
        writeCssRule(out, sprite);
    out.flush();
    writeDataFile(dataFileName(), QStringLiteral("css"), text.toUtf8());
}

void DataExporterCSS::writeHeader(QTextStream& out) const
{
    const char* const rule = "   ----------------------------------------------------\n";
    out << "/* ----------------------------------------------------\n"
        << "   created with " << productWebAddress() << " \n"
        << rule << "   " << smartUpdateKey() << '\n'
        << rule << '\n'
        << "   usage: <span class=\"{-spritename-} sprite\"></span>\n\n"
        << "   replace {-spritename-} with the sprite you like to use\n\n"
        << "*/\n\n"
        << ".sprite {display:inline-block; overflow:hidden; background-repeat: no-repeat;background-image:"
        << cssUrl(textureFileNameRelative()) << ";}\n\n";
}

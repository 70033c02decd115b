#pragma once

// A reader of the libGDX texture atlas text format, written from its grammar as libGDX's
// own loader reads it: a page starts with the image file name, followed by the optional
// "size" and the "format", "filter" and "repeat" lines; then come the regions, each a
// name line followed by "rotate", "xy", "size", optionally "split" and "pad", "orig",
// "offset" and "index". An empty line ends a page. libGDX takes a region's "size" in the
// sprite's own orientation and turns it itself when "rotate" is true.

#include <QFile>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace libgdxatlas {

struct Region
{
    QString name;
    int index = -1;
    bool rotate = false;
    // The area in the texture, as libGDX's texture region covers it.
    QRect area;
    QSize original;
    // From the bottom-left corner of the original image, as libGDX measures it.
    QPoint offset;
};

struct Page
{
    QString textureFile;
    QString format;
    QString minFilter;
    QString magFilter;
    QString repeat;
    QList<Region> regions;
};

class Reader
{
public:
    explicit Reader(const QString& text)
        : m_lines(text.split(QLatin1Char('\n')))
    {
    }

    // Throws QString with the problem when the text breaks the grammar.
    QList<Page> read()
    {
        QList<Page> pages;
        Page* page = nullptr;
        while (m_next < m_lines.size()) {
            const QString line = m_lines.at(m_next++);
            if (line.trimmed().isEmpty()) {
                page = nullptr;
            } else if (!page) {
                pages.append(readPageHeader(line));
                page = &pages.last();
            } else {
                page->regions.append(readRegion(line));
            }
        }
        return pages;
    }

private:
    QStringList readTuple(const char* key)
    {
        if (m_next >= m_lines.size())
            throw QStringLiteral("file ends where \"%1\" belongs").arg(QLatin1String(key));
        const QString line = m_lines.at(m_next++);
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0 || line.left(colon).trimmed() != QLatin1String(key))
            throw QStringLiteral("expected \"%1\" in line %2: %3").arg(QLatin1String(key)).arg(m_next).arg(line);
        QStringList values = line.mid(colon + 1).split(QLatin1Char(','));
        for (QString& value : values)
            value = value.trimmed();
        return values;
    }

    bool nextKeyIs(const char* key) const
    {
        return m_next < m_lines.size() && m_lines.at(m_next).trimmed().startsWith(QLatin1String(key) + QLatin1Char(':'));
    }

    static int number(const QString& text)
    {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok)
            throw QStringLiteral("not a number: %1").arg(text);
        return value;
    }

    static void expectOneOf(const QString& value, const QStringList& allowed, const char* what)
    {
        if (!allowed.contains(value))
            throw QStringLiteral("libGDX has no %1 \"%2\"").arg(QLatin1String(what), value);
    }

    Page readPageHeader(const QString& line)
    {
        Page page;
        page.textureFile = line;
        if (nextKeyIs("size"))
            readTuple("size");
        page.format = readTuple("format").value(0);
        expectOneOf(page.format,
                    {QStringLiteral("Alpha"), QStringLiteral("Intensity"), QStringLiteral("LuminanceAlpha"), QStringLiteral("RGB565"),
                     QStringLiteral("RGBA4444"), QStringLiteral("RGB888"), QStringLiteral("RGBA8888")},
                    "pixel format");
        const QStringList filters = readTuple("filter");
        const QStringList filterNames{QStringLiteral("Nearest"), QStringLiteral("Linear"), QStringLiteral("MipMap"),
                                      QStringLiteral("MipMapNearestNearest"), QStringLiteral("MipMapLinearNearest"),
                                      QStringLiteral("MipMapNearestLinear"), QStringLiteral("MipMapLinearLinear")};
        if (filters.size() != 2)
            throw QStringLiteral("the filter line needs two filters");
        expectOneOf(filters.at(0), filterNames, "filter");
        expectOneOf(filters.at(1), filterNames, "filter");
        page.minFilter = filters.at(0);
        page.magFilter = filters.at(1);
        page.repeat = readTuple("repeat").value(0);
        expectOneOf(page.repeat, {QStringLiteral("none"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("xy")},
                    "repeat mode");
        return page;
    }

    Region readRegion(const QString& line)
    {
        Region region;
        region.name = line;
        const QString rotate = readTuple("rotate").value(0);
        expectOneOf(rotate, {QStringLiteral("true"), QStringLiteral("false")}, "rotation");
        region.rotate = rotate == QLatin1String("true");
        const QStringList xy = readTuple("xy");
        const QStringList size = readTuple("size");
        if (nextKeyIs("split"))
            readTuple("split");
        if (nextKeyIs("pad"))
            readTuple("pad");
        const QStringList original = readTuple("orig");
        const QStringList offset = readTuple("offset");
        region.index = number(readTuple("index").value(0));
        const int width = number(size.value(0));
        const int height = number(size.value(1));
        region.area = QRect(number(xy.value(0)), number(xy.value(1)), region.rotate ? height : width, region.rotate ? width : height);
        region.original = QSize(number(original.value(0)), number(original.value(1)));
        region.offset = QPoint(number(offset.value(0)), number(offset.value(1)));
        return region;
    }

    QStringList m_lines;
    int m_next = 0;
};

inline QList<Page> readFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw QStringLiteral("cannot open %1").arg(fileName);
    return Reader(QString::fromUtf8(file.readAll())).read();
}

} // namespace libgdxatlas

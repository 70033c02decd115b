#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Raw pixel dump of one cached image. Swap files live only as long as the process,
// so they store the scan lines as they are instead of an encoded picture.
class GImageSwapFile
{
public:
    // Writes the image to a new file with an unpredictable name in folder and returns
    // its path. Throws Error 54 when the file cannot be created or written completely;
    // no partial file is left behind then.
    static QString write(const QImage& image, const QString& folder);

    // Reads back a file made by write. Throws Error 54 when it cannot be opened, is
    // short or does not hold an image of the expected size.
    static QImage read(const QString& fileName, const QSize& expectedSize);
};

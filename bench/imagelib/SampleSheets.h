#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Generated sprite sheets of the kinds games pack: shaded shapes on a transparent ground,
// painted-looking noise, a smooth photo-like picture, text and flat UI pieces.
struct SampleSheet
{
    QString name;
    QImage image; // ARGB32, power-of-two square
};

QList<SampleSheet> sampleSheets(int side);

#pragma once

#include "SwfColorTransform.h"

#include <QTransform>
#include <QVector>

class SwfStream;

// One change of a display list: placing, moving or replacing a character at a depth, or
// removing what stands there.
struct SwfPlacement
{
    enum Kind { Place, Remove };

    Kind kind = Place;
    int depth = 0;
    // Changes the object already at the depth instead of placing a new one.
    bool move = false;
    bool hasCharacter = false;
    quint16 characterId = 0;
    bool hasMatrix = false;
    QTransform matrix;
    bool hasColorTransform = false;
    SwfColorTransform colorTransform;
    bool hasClipDepth = false;
    int clipDepth = 0;
    bool hasVisible = false;
    bool visible = true;

    // PlaceObject (version 1), PlaceObject2 (2) and PlaceObject3 (3) tag bodies. False when
    // the body is too short for its fields.
    static bool readPlaceObject(SwfStream& stream, int version, SwfPlacement* placement);
    // RemoveObject (version 1) and RemoveObject2 (2).
    static bool readRemoveObject(SwfStream& stream, int version, SwfPlacement* placement);

private:
    void readOptionalFields(SwfStream& stream, quint8 flags, quint8 moreFlags);
};

using SwfFrame = QVector<SwfPlacement>;

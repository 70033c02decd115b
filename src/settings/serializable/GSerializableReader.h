#pragma once

#include "GSerializableNode.h"

#include <QDir>

class QIODevice;

// Parses a whole project XML document and reads its root settings object. Throws
// Error 39 for input that is not well-formed or has no <data> root.
class GSerializableReader : public GSerializableNode
{
public:
    GSerializableReader(const QDir& baseDirectory, QIODevice* device);
    GSerializableReader(const QDir& baseDirectory, const QByteArray& data);

    GSerializableReader(const GSerializableReader&) = delete;
    GSerializableReader& operator=(const GSerializableReader&) = delete;

    const QDir& baseDirectory() const { return m_baseDirectory; }

    // Reads the first child of <data> as a settings object; the caller owns it.
    GSerializable* readRoot() const;

private:
    void parse(const QByteArray& data);

    QDir m_baseDirectory;
};

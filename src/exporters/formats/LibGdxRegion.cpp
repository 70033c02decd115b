#include "LibGdxRegion.h"

#include <QRegularExpression>

LibGdxRegion::LibGdxRegion(const PackedSprite& sprite)
    : m_sprite(sprite)
    , m_name(sprite.trimmedName())
{
    static const QRegularExpression numbered(QStringLiteral("^(.*)_([0-9]+)$"));
    const QRegularExpressionMatch match = numbered.match(m_name);
    // A region needs a name: "_5" keeps its whole name, as does a name made only of an
    // extension, since an empty line would end the page in the atlas.
    if (match.hasMatch() && !match.capturedRef(1).isEmpty()) {
        // A number too large for an int gives 0, as the atlas has always held it.
        m_index = match.captured(2).toInt();
        m_name = match.captured(1);
    }
    if (m_name.isEmpty())
        m_name = sprite.name();
}

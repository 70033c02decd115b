/*
 * Answers the capability and format queries of a plug-in from two values fixed at construction, so
 * a subclass is left with the actual reading and writing.
 */
#include "FixedFormatLoaderPlugin.h"

namespace QtUniversalImageLoader {

FixedFormatLoaderPlugin::FixedFormatLoaderPlugin(const QStringList& extensions, const QString& name,
                                                 bool autoUnregister, Capability capability,
                                                 const QString& description)
    : ImageLoaderPlugin(extensions, name, autoUnregister)
    , m_capability(capability)
    , m_description(description)
{
}

QList<ImageLoaderOption> FixedFormatLoaderPlugin::options() const
{
    return {};
}

bool FixedFormatLoaderPlugin::canRead() const
{
    return m_capability != WriteOnly;
}

bool FixedFormatLoaderPlugin::canWrite() const
{
    return m_capability != ReadOnly;
}

// Gives each extension the same description; an extension listed twice yields one entry, as the
// map's keys are unique.
ImageFormats FixedFormatLoaderPlugin::formats() const
{
    ImageFormats result;
    const QStringList own = extensions();
    for (const QString& extension : own)
        result.insert(extension, m_description);
    return result;
}

} // namespace QtUniversalImageLoader

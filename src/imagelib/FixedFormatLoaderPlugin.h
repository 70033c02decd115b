#pragma once

#include "ImageLoaderPlugin.h"

namespace QtUniversalImageLoader {

// A plug-in with fixed capabilities and one description for all of its extensions, and no
// options unless the subclass lists some. Subclasses implement load and save.
class FixedFormatLoaderPlugin : public ImageLoaderPlugin
{
public:
    enum Capability { ReadOnly, ReadWrite, WriteOnly };

    FixedFormatLoaderPlugin(const QStringList& extensions, const QString& name, bool autoUnregister,
                            Capability capability, const QString& description);

    QList<ImageLoaderOption> options() const override;
    bool canRead() const override;
    bool canWrite() const override;
    ImageFormats formats() const override;

private:
    const Capability m_capability;
    const QString m_description;
};

} // namespace QtUniversalImageLoader

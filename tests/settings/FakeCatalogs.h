#pragma once

#include "settings/AlgorithmCatalog.h"
#include "settings/DataFormatCatalog.h"

// Stand-ins for the exporter and algorithm registries, which live in higher targets.
// "cocos2d" (alias "plist") supports everything but NPOT; "css" neither rotates nor
// trims; "npot" supports NPOT sizes.
class FakeDataFormats : public DataFormatCatalog
{
public:
    bool find(const QString& name, DataFormatCapabilities* capabilities) const override
    {
        DataFormatCapabilities found;
        if (name == QLatin1String("css")) {
            found.supportsRotation = false;
            found.supportsTrimming = false;
        } else if (name == QLatin1String("npot")) {
            found.supportsNPOT = true;
        } else if (name != QLatin1String("cocos2d") && name != QLatin1String("plist")) {
            return false;
        }
        if (capabilities)
            *capabilities = found;
        return true;
    }
    QStringList ids() const override { return {QStringLiteral("cocos2d"), QStringLiteral("css"), QStringLiteral("npot")}; }
};

class FakeAlgorithms : public AlgorithmCatalog
{
public:
    QStringList algorithmNames() const override { return {QStringLiteral("MaxRects"), QStringLiteral("Basic")}; }
    int algorithmId(const QString& name) const override { return algorithmNames().indexOf(name); }
};

inline void installFakeCatalogs()
{
    static FakeDataFormats formats;
    static FakeAlgorithms algorithms;
    DataFormatCatalog::install(&formats);
    AlgorithmCatalog::install(&algorithms);
}

/*
 * Supplies a fixed table of AutoSD presets, built afresh on each call, which the popup copies into
 * the project when one is applied.
 */
#include "AutoSDPreset.h"

QList<AutoSDPreset> AutoSDPreset::builtIn()
{
    const QSize size(2048, 2048);
    // Every variant shares the 2048 x 2048 limit. Extensions bring their own dot or slashes, and
    // the last field of a preset is the identical layout switch.
    const auto variant = [size](const char* extension, double scale) {
        return AutoSDPresetVariant{size, QString::fromLatin1(extension), scale};
    };
    return {
        {QStringLiteral("cocos2d hd/sd"), QStringLiteral("-hd."), {variant(".", 0.5)}, false},
        {QStringLiteral("cocos2d ipad/hd/sd"), QStringLiteral("-ipadhd."),
         {variant("-hd.", 0.5), variant(".", 0.25)}, false},
        {QStringLiteral("cocos2d-x HD/SD"), QStringLiteral("/HD/"), {variant("/SD/", 0.5)}, false},
        {QStringLiteral("cocos2d-x HDR/HD/SD"), QStringLiteral("/HDR/"),
         {variant("/HD/", 0.5), variant("/SD/", 0.25)}, false},
        {QStringLiteral("corona @2x"), QStringLiteral("@2x."), {variant(".", 0.5)}, true},
        {QStringLiteral("corona @4x/@2x"), QStringLiteral("@4x."),
         {variant("@2x.", 0.5), variant(".", 0.25)}, true},
    };
}

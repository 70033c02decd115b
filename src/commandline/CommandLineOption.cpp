/*
 * Fetches the settings' parts once, so option setters can use them directly.
 */
#include "CommandLineOption.h"

#include "settings/Settings.h"

OptionTarget::OptionTarget(Settings* settings)
    : settings(settings)
    , sprite(settings->globalSpriteSettings())
    , algorithm(settings->algorithmSettings())
    , andEngine(settings->andEngine())
{
}

#pragma once

#include "GSettings.h"

// The preference type the application's own code uses; it shares GSettings' store.
class GlobalSettings : public GSettings
{
public:
    GlobalSettings() = default;
};

#pragma once

#include <QSettings>

// The application-wide preference store in the user's scope. The organisation and
// application names set at start-up select the store; create one object per use.
class GSettings : public QSettings
{
public:
    GSettings() = default;
};

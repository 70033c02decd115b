/*
 * Each overridden setter first records the call and then forwards to its base class, so the
 * objects still store values like ordinary settings. CountingSettings keeps one tally per setter
 * name. A test clears the tallies, works the editor, then reads them back.
 */
#pragma once

// Settings objects that count how often the bound editors call their setters, so that
// tests can tell a write-back that changed nothing from no write-back at all.
#include "settings/model/SpriteSettings.h"
#include "settings/Settings.h"

#include <QByteArray>
#include <QHash>

class CountingSettings : public Settings
{
public:
    // The name must match the text given to count(), such as "setDpi". An unknown name gives 0,
    // just like a setter that was not called.
    int calls(const char* setter) const { return m_calls.value(setter); }
    void resetCalls() { m_calls.clear(); }

    // The qualified base call bypasses virtual dispatch; an unqualified one would call this
    // override again without end.
    void setFlipPVR(bool value) override { count("setFlipPVR"); Settings::setFlipPVR(value); }
    void setDpi(uint value) override { count("setDpi"); Settings::setDpi(value); }
    void setJpgQuality(uint value) override { count("setJpgQuality"); Settings::setJpgQuality(value); }
    void setTextureSubPath(const QString& value) override
    {
        count("setTextureSubPath");
        Settings::setTextureSubPath(value);
    }
    void setTextureFormatName(const QString& key) override
    {
        count("setTextureFormatName");
        Settings::setTextureFormatName(key);
    }
    void setDitherTypeName(const QString& key) override
    {
        count("setDitherTypeName");
        Settings::setDitherTypeName(key);
    }
    void setMaxTextureSize(const QSize& value) override
    {
        count("setMaxTextureSize");
        Settings::setMaxTextureSize(value);
    }
    void setDataFileName(const GFileName& value) override
    {
        count("setDataFileName");
        Settings::setDataFileName(value);
    }

private:
    // The key is compared by its text, not by pointer. A missing entry starts at 0, so two
    // setDpi() calls leave 2.
    void count(const char* setter) { ++m_calls[setter]; }
    QHash<QByteArray, int> m_calls;
};

class CountingSpriteSettings : public SpriteSettings
{
public:
    int scaleCalls = 0;
    void setScale(double value) override
    {
        ++scaleCalls;
        SpriteSettings::setScale(value);
    }
};

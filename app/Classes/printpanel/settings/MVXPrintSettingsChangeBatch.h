#pragma once

#include "printpanel/settings/MVXPrintSettings.h"

// Opened by every change of the settings from outside: changed() goes out
// once, when the outermost change is done and the settings are whole again.
class MVXPrintSettings::ChangeBatch
{
public:
    explicit ChangeBatch(MVXPrintSettings &settings) : _settings(settings) { ++_settings._batchDepth; }
    ~ChangeBatch()
    {
        if (--_settings._batchDepth == 0)
            emit _settings.changed();
    }
    ChangeBatch(const ChangeBatch &) = delete;
    ChangeBatch &operator=(const ChangeBatch &) = delete;

private:
    MVXPrintSettings &_settings;
};

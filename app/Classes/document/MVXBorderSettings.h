/*
 * Derives from the generated border settings, inheriting its constructors and adding nothing.
 */
#pragma once

#include "MOGenerated/MVXBorderSettings.h"

class MVXBorderSettings : public gen::MVXBorderSettings
{
public:
    using gen::MVXBorderSettings::MVXBorderSettings;
};

/*
 * Adds only the inherited constructors to the generated class.
 */
#pragma once

#include "MOGenerated/MVXCellDefinition.h"

class MVXCellDefinition : public gen::MVXCellDefinition
{
public:
    using gen::MVXCellDefinition::MVXCellDefinition;
};

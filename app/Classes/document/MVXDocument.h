#pragma once

#include "MOGenerated/MVXDocument.h"

// The root of a print document: its print settings and its sections.
class MVXDocument : public gen::MVXDocument
{
public:
    using gen::MVXDocument::MVXDocument;
};

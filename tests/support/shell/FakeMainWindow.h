#pragma once

#include "FakePageThumbnailWriter.h"
#include "FakeWindowOf.h"

#include "document/persistence/MVXMainWindow.h"

// The document window as a test drives it: a canvas that writes previews and
// print runs that the test starts and ends.
class FakeMainWindow final : public FakeWindowOf<MVXMainWindow>
{
public:
    explicit FakeMainWindow(MVXPersistentDocument &document) : _canvas(document) {}

    FakePageThumbnailWriter *mainDocumentViewController() override { return &_canvas; }
    void print() override;
    bool validateUserInterfaceItem(MVXDocumentAction action) const override;

    int printRuns() const { return _printRuns; }
    // A print run of this window executes (true) or has ended.
    void setPrinting(bool printing) { _printing = printing; }

private:
    FakePageThumbnailWriter _canvas;
    int _printRuns = 0;
    bool _printing = false;
};

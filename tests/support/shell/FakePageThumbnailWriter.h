#pragma once

#include "document/persistence/MVXPageThumbnailWriter.h"

#include <QSize>

class MVXPersistentDocument;

// The canvas of a document window as the save sees it. Each save's previews
// have a size of their own, so a test can tell which save wrote the preview
// in a file: page i of save n (counted from 1) is previewSize(n, i).
class FakePageThumbnailWriter final : public MVXPageThumbnailWriter
{
public:
    // `document` must outlive the writer.
    explicit FakePageThumbnailWriter(MVXPersistentDocument &document) : _document(document) {}

    static QSize previewSize(int save, int pageIndex) { return QSize(16 + save, 16 + pageIndex); }

    void savePageThumbnails() override;

    int saves() const { return _saves; }
    // Whether the document's undo manager recorded changes during the last save's previews.
    bool undoRegistrationWasEnabled() const { return _undoRegistrationWasEnabled; }

private:
    MVXPersistentDocument &_document;
    int _saves = 0;
    bool _undoRegistrationWasEnabled = false;
};

#pragma once

// The commands of a document that menus and toolbars validate against it.
enum class MVXDocumentAction {
    SaveDocument,
    SaveDocumentAs,
    PrintDocument,
    CloseDocument,
};

#pragma once

// The commands of a document window, each the id of one QAction in the
// window's MVXWindowActions. Menus, the toolbar, the canvas's context menu
// and tool buttons, palettes and keys name a command by its id.
enum class MVXCommand {
    // File
    NewDocument,
    OpenDocument,
    SaveDocument,
    SaveDocumentAs,
    DuplicateDocument,
    Print,
    Proof, // a SpectroProofer proof with the print settings
    CloseWindow,
    Quit,
    // Edit
    Undo,
    Redo,
    SelectAll,
    SelectAllOnPage, // the current page's cells
    DuplicateCells,
    DeleteCells, // the pictures of the selected cells leave the document
    // Edit ▸ Cutting Mode, one checkable command per automatic-cutting mode
    CutAfterLastPicture,
    CutAfterEachGroup,
    CutAroundEachGroup,
    CutAtCustomMarks,
    CutNone,
    // View
    ZoomIn,
    ZoomOut,
    ZoomToFit,
    ActualSize,
    ToggleRulers,
    ToggleLayoutRectangles, // titled Show or Hide Layout Rectangles as they are shown
    TogglePrintableArea,    // checked while the pages show their printable area
    ToggleSoftProof,        // checked while the pictures show as the print quality prints them
    ToggleImageInformation, // the image information pane of the left sidebar
    ToggleLeftSidebar,  // titled Show or Hide Left Sidebar as it is shown
    ToggleRightSidebar, // likewise for the right sidebar
    // Arrange
    FlipHorizontally,
    FlipVertically,
    CenterOnPage,
    BringToFront,
    BringForward,
    SendBackward,
    SendToBack,
    // Window
    ShowQueueManager, // the print manager window
    ShowMediaManager, // the media manager window
    AddPrinter,       // the preferences with the add-printer panel
    // The application's own
    ShowPreferences,
    ShowUserGuide,
    InstallPhotoshopPlugIns,
    InstallLightroomPlugIn,
    ShowAbout,
    // The document window's toolbar
    PlaceImages,       // image files chosen by the user onto the current page
    ToggleCropToFit,   // the document's pictures fill their cells (checkable)
    ToggleRotateToFit, // the document's pictures turn to fit their cells (checkable)
    // The cell tools over the canvas: what a drag on a cell edits (one of
    // three, checkable) and quarter turns
    EditCells,
    EditPictures,
    CropPictures,
    RotateRight,
    RotateLeft,
    // The current page
    AddPage, // a new page after it
    DeletePage,
    SaveAsTemplate,
};

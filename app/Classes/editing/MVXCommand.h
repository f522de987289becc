#pragma once

// The commands of Folvio's windows, each the id of one QAction in the
// window's MVXWindowActions. Menus, the toolbar, the canvas's context menu
// and tool buttons, palettes and keys name a command by its id. A window
// adds the commands it has; the print manager and the media manager have
// registries of their own with their own commands (and CloseWindow).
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
    // The print manager window
    PauseResumePrinter, // the selected printer's; titled Pause or Resume Printer as it stands
    HoldReleaseJob,     // the selected job's; titled Hold or Release Job as it stands
    CancelJob,          // the selected job, after the user agrees
    ShowPrintManagerSettings,
    // The media manager window
    DisableMedia,     // the checked installed media, for the current printer
    EditCustomMedia,  // the selected installed media in the custom-media editor; shown for custom media only
    InstallMedia,     // the checked available media
    CustomMediaAdvancedSettings, // the advanced settings of the custom media being defined
    SaveCustomMedia,
};

/*
 * Counts a print request only while no run executes, and disables the print action for the same
 * time.
 */
#include "FakeMainWindow.h"

void FakeMainWindow::print()
{
    if (_printing)
        return;
    ++_printRuns;
}

bool FakeMainWindow::validateUserInterfaceItem(MVXDocumentAction action) const
{
    return action != MVXDocumentAction::PrintDocument || !_printing;
}

/*
 * Builds the fake windows a document asks its shell for. Each request is counted before the window
 * is made, so a wizard from the test's own factory counts like the default one.
 */
#include "FakeDocumentShell.h"

#include "FakeMainWindow.h"
#include "FakeStartWizard.h"

std::unique_ptr<MVXWindow> FakeDocumentShell::makeFirstStartWindow()
{
    ++_firstStartWindows;
    return std::make_unique<FakeFirstStartWindow>();
}

std::unique_ptr<MVXStartWizard> FakeDocumentShell::makeStartWizard()
{
    ++_wizards;
    if (_wizardFactory)
        return _wizardFactory();
    return std::make_unique<FakeStartWizard>();
}

std::unique_ptr<MVXMainWindow> FakeDocumentShell::makeMainWindow(MVXPersistentDocument &document)
{
    ++_mainWindows;
    return std::make_unique<FakeMainWindow>(document);
}

#include "DocumentWindowTest.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"

#include <QAction>
#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

class UndoRedoAndTitleTest : public DocumentWindowTest
{
protected:
    // Drops a new picture file onto the middle of the first page.
    void dropPicture(MVXMainWindowController *window)
    {
        const QString path = folder.filePath(QStringLiteral("picture%1.png").arg(++_pictures));
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // With a profile of its own, so that no profile is asked for.
        picture.setColorSpace(QColorSpace::SRgb);
        ASSERT_TRUE(picture.save(path));
        dropFiles(window, {path});
    }
    static qsizetype cellCount(MVXPersistentDocument *document)
    {
        qsizetype cells = 0;
        for (MVXPage *page : document->document()->pages())
            cells += page->cells().size();
        return cells;
    }

private:
    int _pictures = 0;
};

} // namespace

// Untitled windows open side by side are told apart by number; a number
// is free again once its document has closed or has a file.
TEST_F(UndoRedoAndTitleTest, UntitledWindowsAreNumbered)
{
    MVXMainWindowController *first = newWindow();
    MVXMainWindowController *second = newWindow();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->windowTitle(), "Untitled[*] — Folvio");
    EXPECT_EQ(second->windowTitle(), "Untitled 2[*] — Folvio");

    documents.documents().first()->close();
    settle();
    MVXMainWindowController *third = newWindow();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->windowTitle(), "Untitled[*] — Folvio");

    savePanel.answer = folder.filePath("kept.folvio");
    type(third, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(third->windowTitle(), "kept.folvio[*] — Folvio");
    MVXMainWindowController *fourth = newWindow();
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->windowTitle(), "Untitled[*] — Folvio");
}

// The user's route: a picture dropped, then Ctrl+Z and Ctrl+Shift+Z through
// the window's menu shortcuts, the commands naming the step, the title
// marking what is not saved.
TEST_F(UndoRedoAndTitleTest, UndoAndRedoKeysReachTheDocumentAndTheTitleMarksUnsavedWork)
{
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    MVXPersistentDocument *document = documents.documents().first();
    QAction *undo = window->undoAction();
    QAction *redo = window->redoAction();
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(window->windowTitle(), "Untitled[*] — Folvio");
    EXPECT_FALSE(window->isWindowModified()) << "nothing done yet";
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undo->text(), "&Undo");

    dropPicture(window);
    ASSERT_EQ(cellCount(document), 1);
    const QString step = document->undoManager()->undoActionName();
    EXPECT_FALSE(step.isEmpty());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "&Undo " + step);
    EXPECT_TRUE(window->isWindowModified());

    type(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cellCount(document), 0);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(redo->text(), "&Redo " + step);
    EXPECT_FALSE(window->isWindowModified()) << "back where the new document started";

    type(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cellCount(document), 1);
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_FALSE(redo->isEnabled());

    // Save (Ctrl+S) of the untitled document asks where, proposing
    // "Untitled.folvio" (the folder is tested below); the extension is added.
    savePanel.answer = folder.filePath("pictures");
    type(window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(savePanel.proposed.size(), 1);
    EXPECT_EQ(QFileInfo(savePanel.proposed.first()).fileName(), "Untitled.folvio");
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("pictures.folvio")));
    EXPECT_EQ(window->windowTitle(), "pictures.folvio[*] — Folvio");
    EXPECT_FALSE(window->isWindowModified());

    // Undoing past the save is unsaved work again; redoing back to it is not.
    type(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(window->isWindowModified());
    type(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(window->isWindowModified());
    dropPicture(window);
    EXPECT_TRUE(window->isWindowModified());
    type(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cellCount(document), 1);
    EXPECT_FALSE(window->isWindowModified()) << "undone back to the saved state";

    // Opened again, the saved document shows no unsaved work: setting up its canvas is none.
    document->close();
    ASSERT_TRUE(processEventsUntil([&] { return documents.documents().isEmpty(); }));
    auto reopened = documents.openDocumentWithContentsOfURL(QUrl::fromLocalFile(folder.filePath("pictures.folvio")));
    ASSERT_TRUE(reopened);
    MVXMainWindowController *again = activate(*reopened);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(cellCount(*reopened), 1);
    EXPECT_EQ(again->windowTitle(), "pictures.folvio[*] — Folvio");
    EXPECT_FALSE(again->isWindowModified());
    EXPECT_FALSE(again->undoAction()->isEnabled());
}

// Save As is Ctrl+Shift+S and starts at the document's own file; Duplicate
// takes Ctrl+Alt+Shift+S and opens an untitled copy in a window of its own.
TEST_F(UndoRedoAndTitleTest, SaveAsAndDuplicateKeys)
{
    MVXMainWindowController *window = savedWindow("first.folvio");
    ASSERT_NE(window, nullptr);
    MVXPersistentDocument *document = documents.documents().first();
    document->document()->printInfo()->setPrintMedia("Matte");
    settle();
    EXPECT_TRUE(window->isWindowModified());

    savePanel.answer = folder.filePath("second.folvio");
    type(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(savePanel.proposed, QStringList{folder.filePath("first.folvio")});
    EXPECT_EQ(document->fileURL(), QUrl::fromLocalFile(folder.filePath("second.folvio")));
    EXPECT_EQ(window->windowTitle(), "second.folvio[*] — Folvio");
    EXPECT_FALSE(window->isWindowModified());

    // A cancelled panel saves nothing.
    savePanel.answer.clear();
    document->document()->printInfo()->setPrintMedia("Glossy");
    type(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(document->fileURL(), QUrl::fromLocalFile(folder.filePath("second.folvio")));
    EXPECT_TRUE(window->isWindowModified());

    type(window, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_EQ(documents.documents().size(), 2);
    MVXPersistentDocument *copy = documents.documents().last();
    MVXMainWindowController *copyWindow = activate(copy);
    ASSERT_NE(copyWindow, nullptr);
    EXPECT_TRUE(copy->fileURL().isEmpty());
    EXPECT_EQ(copyWindow->windowTitle(), "Untitled[*] — Folvio");
    EXPECT_TRUE(copyWindow->isWindowModified()) << "a copy is unsaved work until it is saved";
    EXPECT_EQ(copy->document()->printInfo()->printMedia(), "Glossy");
}

// An untitled document is proposed in the documents folder where there is
// one; on a machine without it (a fresh install has none) the panel would
// open wherever the program was started, so the home folder is proposed.
TEST_F(UndoRedoAndTitleTest, SaveProposesTheDocumentsFolderOnlyWhereItExists)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());

    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    savePanel.answer.clear();
    const QDir homeFolder(home.path());
    for (const bool documentsFolderExists : {false, true}) {
        if (documentsFolderExists)
            ASSERT_TRUE(homeFolder.mkdir("Documents"));
        savePanel.proposed.clear();
        type(window, Qt::Key_S, Qt::ControlModifier);
        const QString expected = documentsFolderExists ? homeFolder.filePath("Documents/Untitled.folvio")
                                                       : homeFolder.filePath("Untitled.folvio");
        EXPECT_EQ(savePanel.proposed, QStringList{expected}) << "documents folder exists: " << documentsFolderExists;
    }
}

/*
 * Drives the Open command by its keyboard shortcut over a document window, with an open panel
 * whose answer the test sets. A second document is saved and closed beforehand, so the count of
 * open documents tells whether the command opened it.
 */
#include "DocumentWindowTest.h"

namespace {

class OpenCommandTest : public DocumentWindowTest
{
protected:
    // A document saved as `name` and closed again: one to open.
    QString closedDocument(const QString &name)
    {
        MVXPersistentDocument *document = documents.newDocument();
        const QString path = folder.filePath(name);
        // The empty path tells the caller that no document was made or saved; the test checks for
        // it before going on.
        if (!document || !document->saveDocumentAs(QUrl::fromLocalFile(path)))
            return QString();
        document->close();
        processEventsUntil([] { return false; });
        return path;
    }
};

} // namespace

TEST_F(OpenCommandTest, OpenAsksOverTheWindowAndOpensTheChosenDocument)
{
    const QString other = closedDocument(QStringLiteral("other.folvio"));
    ASSERT_FALSE(other.isEmpty());
    MVXMainWindowController *window = savedWindow(QStringLiteral("first.folvio"));
    ASSERT_TRUE(window);
    // One and not two: `other` is closed, so documentForURL can find it below only because the
    // command opened it.
    ASSERT_EQ(documents.documents().size(), 1);

    // The user cancels: nothing opens.
    type(window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(openPanel.shownOver, QList<QWidget *>{window});
    EXPECT_EQ(documents.documents().size(), 1);

    openPanel.answer = other;
    type(window, Qt::Key_O, Qt::ControlModifier);
    // The panel's list covers both runs: the cancelled one and this one.
    EXPECT_EQ(openPanel.shownOver.size(), 2);
    MVXPersistentDocument *opened = documents.documentForURL(QUrl::fromLocalFile(other));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(activate(opened)) << "the chosen document comes up in a window of its own";
    EXPECT_EQ(documents.documents().size(), 2);
}

#pragma once

#include "DocumentWindows.h"
#include "ProcessEventsUntil.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXSection.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "layout/kinds/MVXLayout.h"
#include "printpanel/palette/MVXPrintViewController.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXPageView.h"
#include "window/mainwindow/MVXMainWindowController.h"
#include "window/mainwindow/MVXOpenPanel.h"
#include "window/mainwindow/MVXSavePanel.h"
#include "window/toolbar/MVXImageChooser.h"

#include "platform/AlertPresenter.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QColorSpace>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Answers the save panel with `answer` (empty: the user cancels) and keeps
// the paths it proposed.
class AnsweringSavePanel final : public MVXSavePanel
{
public:
    void chooseDocumentPath(QWidget *, const QString &proposedPath,
                            std::function<void(const QString &path)> chosen) override
    {
        proposed << proposedPath;
        chosen(answer);
    }

    QString answer;
    QStringList proposed;
};

// Answers the open panel with `answer` (empty: the user cancels) and keeps
// the windows it was shown over.
class AnsweringOpenPanel final : public MVXOpenPanel
{
public:
    void chooseDocumentPath(QWidget *window, std::function<void(const QString &path)> chosen) override
    {
        shownOver << window;
        chosen(answer);
    }

    QString answer;
    QList<QWidget *> shownOver;
};

// Answers the Place command's chooser with `answer` (empty: the user
// cancels) and counts the questions.
class AnsweringImageChooser final : public MVXImageChooser
{
public:
    void chooseImages(QWidget *, std::function<void(const QStringList &paths)> chosen) override
    {
        ++asked;
        chosen(answer);
    }

    QStringList answer;
    int asked = 0;
};

// Document windows of the application shell, shown and active, with the
// user's answers coming from the test: `answers` for the questions asked
// (in turn; the default button once they run out), `savePanel` for where to
// save, `openPanel` for what to open, `imageChooser` for what to place.
// The windows defer their work to a
// scheduler of the test's own. Files go into `folder`.
class DocumentWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        forgetDocumentWindowState();
        MVXDocumentWindowEnvironment environment = windowEnvironmentOn(scheduler);
        environment.savePanel = &savePanel;
        environment.openPanel = &openPanel;
        environment.imageChooser = &imageChooser;
        shell.setWindowEnvironment(environment);
        shell.setDocumentController(&documents);
        platform::AlertPresenter::setPresenter([this](const platform::Alert &alert) {
            questions << alert.messageText;
            return answers.isEmpty() ? 0 : answers.takeFirst();
        });
    }
    void TearDown() override
    {
        platform::AlertPresenter::setPresenter({});
        documents.closeAllDocuments();
        processEventsUntil([] { return false; });
    }

    // Runs what the window and its canvas deferred.
    void settle() { settleWindows(scheduler); }
    static MVXMainWindowController *windowOf(MVXPersistentDocument *document)
    {
        return document ? dynamic_cast<MVXMainWindowController *>(document->mainWindowController()) : nullptr;
    }
    // The window of `document` in front and active, so that its shortcuts work.
    MVXMainWindowController *activate(MVXPersistentDocument *document) { return activeWindowOf(document, scheduler); }
    MVXMainWindowController *newWindow() { return activate(documents.newDocument()); }
    // A new document saved as `name` in `folder`, its window active.
    MVXMainWindowController *savedWindow(const QString &name)
    {
        MVXPersistentDocument *document = documents.newDocument();
        if (!document || !document->saveDocumentAs(QUrl::fromLocalFile(folder.filePath(name))))
            return nullptr;
        return activate(document);
    }
    void type(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(window, key, modifiers);
        settle();
    }
    // Drops the files at `paths` onto the middle of the first page of
    // `window`, as the platform delivers a drop from the file manager.
    void dropFiles(MVXMainWindowController *window, const QStringList &paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        MVXDocumentScrollView *view = window->canvas()->documentScrollView();
        const QPoint at =
            view->mapFromScene(window->canvas()->controllerForPageAtIndex(0)->pageView()->sceneBoundingRect().center());
        const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &drop);
        settle();
    }
    // A new document starts on a grid; on a free layout cells are placed,
    // moved and resized and pages added and deleted by hand.
    static void layOutFreely(MVXPersistentDocument &document)
    {
        MVXSection *section = document.document()->sections().first();
        store::ManagedObjectContext *context = section->managedObjectContext();
        const store::UndoRegistrationBlocker blocker(context);
        platform::Result<MVXLayout *> free =
            MVXLayout::insertInManagedObjectContextWithValues(context, {{QStringLiteral("kind"), "free"}});
        ASSERT_TRUE(free);
        section->setLayout(free.value());
    }
    // A 300 × 200 picture of one colour with a profile of its own (so that
    // none is asked for), saved as `name` in `folder`; empty if it could not be.
    QString savedPicture(const QString &name, const QColor &color = Qt::darkCyan)
    {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(color);
        image.setColorSpace(QColorSpace::SRgb);
        const QString path = folder.filePath(name);
        return image.save(path, "PNG") ? path : QString();
    }
    bool isOpen(MVXPersistentDocument *document) const { return documents.documents().contains(document); }

    QTemporaryDir folder;
    AnsweringSavePanel savePanel;
    AnsweringOpenPanel openPanel;
    AnsweringImageChooser imageChooser;
    MVXScheduler scheduler{platform::NotificationCenter::defaultCenter()};
    DocumentWindowsShell shell;
    MVXDocumentController documents{shell};
    QList<int> answers;
    QStringList questions;
};

#pragma once

#include "layout/geometry/MVXMeasurementUtils.h"
#include "shell/wizard/MVXMenuPopUpButton.h"
#include "shell/wizard/MVXStartWizardWindowController.h"
#include "widgets/collection/MVXCollectionModelBase.h"
#include "widgets/collection/MVXModelledCollectionView.h"

#include "platform/NotificationCenter.h"

#include "ConfiguredPrintersFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

// A start wizard over the printers of ConfiguredPrintersFixture (SC-P800
// printers), shown offscreen, in the unit the test chooses.
class StartWizardTest : public ::testing::Test
{
protected:
    StartWizardTest() { MVXMeasurementUtils::instance()->setMeasurementToUse(MVXMeasurementUtils::Centimeters); }
    ~StartWizardTest() override
    {
        wizard.reset();
        MVXMeasurementUtils::instance()->setMeasurementToUse(MVXMeasurementUtils::Inches);
        QCoreApplication::sendPostedEvents();
    }

    MVXStartWizardWindowController::Environment environment()
    {
        return {printers.manager(), platform::NotificationCenter::defaultCenter(), commands, documentController,
                chooseDocuments};
    }
    MVXStartWizardWindowController &open()
    {
        wizard = std::make_unique<MVXStartWizardWindowController>(environment());
        wizard->showWindow();
        return *wizard;
    }

    // A click on the picture of the tile at `position`.
    static void clickTile(MVXModelledCollectionView *view, qsizetype position)
    {
        const QRect frame = view->frameForItemAtIndex(position);
        ASSERT_FALSE(frame.isNull()) << "no tile at " << position;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          frame.topLeft() + view->tilePrototype().pictureRect.center());
    }
    static QStringList captions(const MVXModelledCollectionView *view)
    {
        QStringList all;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            all << view->model()->index(row, 0).data(Qt::DisplayRole).toString();
        return all;
    }
    static QList<bool> enabled(const MVXModelledCollectionView *view)
    {
        QList<bool> all;
        for (qsizetype position = 0; position < view->count(); ++position)
            all << view->itemAt(position)->isEnabled();
        return all;
    }
    // What a menu item or button titled `title` shows: Qt takes a lone "&" as
    // the mark of a shortcut letter and shows "&&" as "&".
    static QString shown(const QString &title) { return QAction(title).iconText(); }
    static QAction *item(QMenu *menu, const QString &title)
    {
        for (QAction *action : menu->actions())
            if (action->iconText() == title)
                return action;
        return nullptr;
    }
    // The titles of a pop-up's items after its first as they show, separators as "-".
    static QStringList items(const MVXMenuPopUpButton *popUp)
    {
        QStringList all;
        for (QAction *action : popUp->popUpMenu()->actions().mid(1))
            all << (action->isSeparator() ? QStringLiteral("-") : action->iconText());
        return all;
    }
    // Chooses the item titled `title` of `popUp` as a user does, and lets the choice come in.
    static void choose(MVXMenuPopUpButton *popUp, const QString &title)
    {
        QAction *action = popUp ? item(popUp->popUpMenu(), title) : nullptr;
        ASSERT_NE(action, nullptr) << qPrintable(title);
        action->trigger();
        QCoreApplication::sendPostedEvents();
    }
    void chooseMedia(const QString &title)
    {
        for (qsizetype position = 0; position < wizard->printOnCollection()->count(); ++position)
            if (item(wizard->mediaPopUp(position)->popUpMenu(), title)) {
                choose(wizard->mediaPopUp(position), title);
                return;
            }
        ADD_FAILURE() << "no media " << qPrintable(title);
    }
    // Clicks the tile captioned `caption` in `view`.
    static void clickTileCaptioned(MVXModelledCollectionView *view, const QString &caption)
    {
        const qsizetype position = captions(view).indexOf(caption);
        ASSERT_GE(position, 0) << qPrintable(caption);
        clickTile(view, position);
    }

    ConfiguredPrintersFixture printers;
    MVXShellCommands commands;
    MVXDocumentController *documentController = nullptr;
    std::function<void(QWidget *, std::function<void(const QList<QUrl> &)>)> chooseDocuments;
    std::unique_ptr<MVXStartWizardWindowController> wizard;
};

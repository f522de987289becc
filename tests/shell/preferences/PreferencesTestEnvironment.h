#pragma once

#include "SupportFolderFixture.h"
#include "TemporaryPicturesFolder.h"

#include "printers/manager/MVXPrinter.h"
#include "printers/manager/MVXPrinterServices.h"
#include "shell/preferences/MVXFolderPanel.h"
#include "shell/preferences/MVXPreferencesWindowController.h"

#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"

#include <QList>

#include <memory>

class MVXAddPrinterViewController;
class MVXManagePrinting;
class MVXPrinterInstaller;

// Answers every folder question with `answer` (empty: cancelled).
class AnsweringFolderPanel final : public MVXFolderPanel
{
public:
    void chooseFolder(QWidget *, const QString &folder, std::function<void(const QString &)> chosen) override
    {
        askedAt << folder;
        chosen(answer);
    }
    QString answer;
    QStringList askedAt;
};

// The preferences as the application makes them: a printer manager over
// temporary support folders with the definitions of the "SC-P800 Series"
// (ink sets Photo Black, Matte Black) and of the violet-ink
// "SC-P5000 Series" (ink set Standard), whose queues are made on the
// private cupsd of the test run when `realQueues` (else nowhere); the
// application's settings (in memory in the tests, registered as at launch),
// a temporary Pictures folder, folder and sheet questions the test answers.
// GUI thread only.
class PreferencesTestEnvironment
{
public:
    explicit PreferencesTestEnvironment(bool realQueues = false);
    // Removes the queues of the printers configured by then.
    ~PreferencesTestEnvironment();

    // The manager, made on first use with `saved` printers in its settings, once it has read the definitions.
    MVXManagePrinting &manager(const QList<MVXPrinter> &saved = {});
    // An add-printer panel over the manager that finds no printers.
    std::unique_ptr<MVXAddPrinterViewController> makeAddPrinterPanel();
    // A new controller over the manager, the settings and the folder panel.
    std::unique_ptr<MVXPreferencesWindowController> makeController();
    // A controller as makeController(), its window shown.
    std::unique_ptr<MVXPreferencesWindowController> showPreferences();

    platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }

    TemporaryPicturesFolder pictures;
    AnsweringFolderPanel folderPanel;
    // Sheet questions asked so far.
    QList<platform::Alert> alerts;

private:
    class QueueServices;

    SupportFolderFixture _folders;
    std::unique_ptr<QueueServices> _services;
    platform::UserDefaults _printerDefaults{platform::UserDefaults::makeMemoryBackend()};
    std::unique_ptr<MVXManagePrinting> _manager;
    std::unique_ptr<MVXPrinterInstaller> _installer;
};

#include "canvas/MVXCanvasNotifications.h"
#include "document/persistence/MVXDocumentController.h"
#include "layout/templates/MVXLayoutManager.h"
#include "printers/manager/MVXManagePrinting.h"
#include "window/lightroom/MVXLightroomExportSettings.h"
#include "window/lightroom/MVXLightroomImporter.h"
#include "window/mainwindow/MVXApplicationShell.h"

#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Questions of the model are modal alerts.
int presentAlert(const platform::Alert &alert)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), alert.messageText);
    box.setInformativeText(alert.informativeText);
    QList<QPushButton *> buttons;
    for (const QString &title : alert.buttons)
        buttons << box.addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    if (!buttons.isEmpty())
        box.setDefaultButton(buttons.first());
    box.exec();
    return int(buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
}

std::optional<QString> promptForName(const QString &message, const QString &name)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(nullptr, QApplication::applicationName(), message,
                                                 QLineEdit::Normal, name, &ok);
    return ok ? std::optional<QString>(answer) : std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folvio"));
    QApplication::setOrganizationName(QStringLiteral("Folvio"));

    platform::UserDefaults::standard().registerDefaults(canvasDefaultSettings());
    platform::UserDefaults::standard().registerDefaults(MVXLightroomExportSettings::registeredDefaults());
    platform::AlertPresenter::setPresenter(presentAlert);
    MVXLayoutManager::sharedLayoutManager()->setNamePrompt(promptForName);
    // The printer manager over the local CUPS server and printer discovery:
    // the configured printers get their queues and the search for printers starts.
    MVXManagePrinting &printers = MVXManagePrinting::sharedPrintManager();
    // The exporter plug-in in Lightroom can poll from now on; the bridge
    // answers on a thread of its own.
    MVXLightroomImporter &lightroom = MVXLightroomImporter::sharedImporter();
    lightroom.startHTTPServer();

    MVXApplicationShell shell;
    MVXDocumentController documents(shell);
    shell.setDocumentController(&documents);
    shell.setPrintManager(&printers);

    const QStringList files = QApplication::arguments().mid(1);
    for (const QString &file : files)
        shell.openDocumentAtPath(file);
    if (files.isEmpty() || documents.documents().isEmpty())
        documents.newDocument();
    const int status = app.exec();
    lightroom.stopHTTPServer();
    return status;
}

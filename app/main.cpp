#include "canvas/drag/MVXLightroomImport.h"
#include "document/persistence/MVXDocumentController.h"
#include "layout/templates/MVXLayoutManager.h"
#include "printers/manager/MVXManagePrinting.h"
#include "shell/application/MVXApplicationDelegate.h"
#include "shell/application/MVXInstanceMessage.h"
#include "shell/application/MVXSingleInstance.h"
#include "shell/application/MVXApplicationDocumentShell.h"
#include "window/lightroom/MVXLightroomImporter.h"

#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>

#include <functional>
#include <optional>

namespace {

// Catalogue images dropped on a page are exported through the application's
// Lightroom bridge.
class LightroomBridge final : public MVXLightroomImport
{
public:
    explicit LightroomBridge(MVXLightroomImporter &importer) : _importer(importer) {}

    std::optional<QStringList> importLightroomImages(const QList<QVariantMap> &items,
                                                     const QPointer<QObject> &notificationObject,
                                                     const std::function<bool()> &isCancelled) override
    {
        return _importer.importLightroomImages(items, notificationObject, isCancelled);
    }

private:
    MVXLightroomImporter &_importer;
};

// Fills `box` with the alert's texts and buttons; answers the buttons in the
// alert's order.
QList<QAbstractButton *> fillAlertBox(QMessageBox &box, const platform::Alert &alert)
{
    box.setWindowTitle(QApplication::applicationName());
    box.setIcon(alert.kind == platform::Alert::Kind::Warning ? QMessageBox::Warning : QMessageBox::Question);
    // The texts name documents and files: shown as they are.
    box.setTextFormat(Qt::PlainText);
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    QList<QAbstractButton *> buttons;
    for (qsizetype index = 0; index < alert.buttons.size(); ++index) {
        const QMessageBox::ButtonRole role = index == 0                    ? QMessageBox::AcceptRole
                                             : index == alert.cancelButton ? QMessageBox::RejectRole
                                                                           : QMessageBox::DestructiveRole;
        buttons << box.addButton(alert.buttons.at(index), role);
    }
    if (!buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.first()));
    if (alert.cancelButton >= 0 && alert.cancelButton < buttons.size())
        box.setEscapeButton(buttons.at(alert.cancelButton));
    return buttons;
}

// Questions of the model are modal alerts.
int presentAlert(const platform::Alert &alert)
{
    QMessageBox box;
    const QList<QAbstractButton *> buttons = fillAlertBox(box, alert);
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

// A window's own questions are modal to that window and leave the event loop running.
void presentSheet(const platform::Alert &alert, QObject *window, std::function<void(int)> answered)
{
    auto *box = new QMessageBox(qobject_cast<QWidget *>(window));
    const QList<QAbstractButton *> buttons = fillAlertBox(*box, alert);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, answered = std::move(answered)] {
        answered(int(buttons.indexOf(box->clickedButton())));
    });
    box->open();
}

// Hands the files of a later start to the running program: the exit status
// of this start then, none when this start is the running program (listening
// for later ones when it can).
std::optional<int> handOverToRunningProgram(MVXSingleInstance &instance, const QStringList &files)
{
    const auto refuse = [](const QString &message) {
        QTextStream(stderr) << message << Qt::endl;
        platform::AlertPresenter::runModal({message, {}, {QStringLiteral("OK")}});
        return 1;
    };
    // Twice: a program that started meanwhile may have taken the socket first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (instance.forwardToRunningInstance(files)) {
        case MVXSingleInstance::Forward::HandedOver:
            return 0;
        case MVXSingleInstance::Forward::TooLarge:
            return refuse(QStringLiteral("Folvio is running already, and the files given to this start are too many "
                                         "to hand over to it (at most %1). Open them from the running Folvio.")
                              .arg(MVXInstanceMessage::MaxPaths));
        case MVXSingleInstance::Forward::NotTaken:
            return refuse(QStringLiteral("Folvio is running already but did not take the files given to this start: "
                                         "they could not be handed over. If it does not respond, quit it and start "
                                         "Folvio again."));
        case MVXSingleInstance::Forward::NoneRunning:
            if (instance.listen())
                return std::nullopt;
            break;
        }
    }
    return std::nullopt;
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

    platform::AlertPresenter::setPresenter(presentAlert);
    platform::AlertPresenter::setSheetPresenter(presentSheet);

    // A later start hands its files to the running program and ends.
    const QStringList files = QApplication::arguments().mid(1);
    MVXSingleInstance instance(MVXSingleInstance::standardSocketPath());
    if (const std::optional<int> status = handOverToRunningProgram(instance, files))
        return *status;

    MVXLayoutManager::sharedLayoutManager()->setNamePrompt(promptForName);
    // The printer manager over the local CUPS server and printer discovery:
    // the configured printers get their queues and the search for printers starts.
    MVXManagePrinting &printers = MVXManagePrinting::sharedPrintManager();
    // The exporter plug-in in Lightroom can poll from now on; the bridge
    // answers on a thread of its own.
    MVXLightroomImporter &lightroom = MVXLightroomImporter::sharedImporter();
    lightroom.startHTTPServer();
    // Made before the windows, so it outlives their drops.
    LightroomBridge lightroomBridge(lightroom);
    MVXLightroomImport::setCurrent(&lightroomBridge);

    MVXApplicationDocumentShell shell;
    MVXDocumentController documents(shell);
    shell.setDocumentController(&documents);
    shell.setPrintManager(&printers);
    MVXApplicationDelegate::Environment services = MVXApplicationDelegate::standardEnvironment(printers, &documents);
    services.frontPrinter = [&shell] { return shell.selectedPrinterForFrontDocument(); };
    MVXApplicationDelegate delegate(std::move(services));
    shell.setApplicationDelegate(&delegate);
    delegate.applicationWillFinishLaunching();
    QObject::connect(&instance, &MVXSingleInstance::filesHandedOver, &delegate,
                     [&delegate](const QStringList &paths) { delegate.openFiles(paths); });
    QObject::connect(&instance, &MVXSingleInstance::startedAgain, &delegate, &MVXApplicationDelegate::reopen);

    delegate.openFiles(files);
    if (documents.documents().isEmpty())
        documents.newDocument();
    const int status = app.exec();
    lightroom.stopHTTPServer();
    return status;
}

/*
 * Runs the first-start window, in which a welcome area and the add-printer panel slide past each
 * other on a fixed stage. Whether the panel exists decides what the two buttons do: Create first
 * brings it in and later closes the window, Cancel slides it out again or, without a panel, quits.
 * The licence is asked for shortly after construction and again on Create until its acceptance is
 * stored in the user defaults. Declining leads to a quit, and if that is called off, back to the
 * licence.
 */
#include "shell/firststart/MVXFirstStartWindowController.h"

#include "printers/addprinter/MVXAddPrinterViewController.h"
#include "scene/MVXScheduler.h"
#include "widgets/desktop/MVXScreenFit.h"

#include "platform/UserDefaults.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const QSize kStageSize(660, 480);
constexpr double kTitleDelaySeconds = 0.1;
constexpr double kLicenseDelaySeconds = 0.5;

QWidget *makePrinterView(QWidget *parent)
{
    auto *view = new QWidget(parent);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(48, 48, 48, 48);
    auto *welcome = new QLabel(QObject::tr("Welcome to Folvio"), view);
    QFont large = welcome->font();
    // Scaled from the user's own font rather than set outright: 10 pt becomes 22 pt.
    large.setPointSizeF(large.pointSizeF() * 2.2);
    large.setWeight(QFont::Light);
    welcome->setFont(large);
    auto *text = new QLabel(QObject::tr("Folvio prints on the printers you set up in it. "
                                        "Choose Create to add your first printer."),
                            view);
    text->setWordWrap(true);
    // Centred inside the label: a wrapping label placed centred in the
    // layout would get its one-line height and cut off the lines below.
    text->setAlignment(Qt::AlignHCenter);
    // One part of the free height goes above the texts and two parts below, which sets them above
    // the middle.
    layout->addStretch(1);
    layout->addWidget(welcome, 0, Qt::AlignHCenter);
    layout->addSpacing(18);
    layout->addWidget(text);
    layout->addStretch(2);
    // No layout of the stage places this view, so it needs its size here. It must match the stage,
    // as the slides take their distance from its width.
    view->setGeometry(QRect(QPoint(0, 0), kStageSize));
    return view;
}

} // namespace

MVXFirstStartWindowController::MVXFirstStartWindowController(Environment environment, QWidget *parent)
    : QWidget(parent, Qt::Window), _environment(std::move(environment))
{
    // The welcome area and the panel slide past each other: placed by hand.
    _stage = new QWidget(this);
    _stage->setFixedSize(kStageSize);
    _printerView = makePrinterView(_stage);

    _cancelButton = new QPushButton(tr("Cancel"), this);
    _cancelButton->setShortcut(QKeySequence::Cancel);
    connect(_cancelButton, &QPushButton::clicked, this, &MVXFirstStartWindowController::cancelClicked);
    _createButton = new QPushButton(tr("Create"), this);
    _createButton->setDefault(true);
    connect(_createButton, &QPushButton::clicked, this, &MVXFirstStartWindowController::createClicked);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 0, 16, 0);
    bar->addStretch(1);
    bar->addWidget(_cancelButton);
    bar->addWidget(_createButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(_stage);
    layout->addLayout(bar);
    // Ties the window to its layout's size, so the user cannot resize it away from the fixed
    // stage.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The name of the document that shows this window means nothing yet.
    _environment.scheduler.later(QStringLiteral("MVXFirstStart title"), kTitleDelaySeconds, this,
                                 [this] { setWindowTitle(QStringLiteral(" ")); });
    // Due after the title change, at 0.5 s against 0.1 s. Nothing appears when the licence was
    // accepted before.
    _environment.scheduler.later(QStringLiteral("MVXFirstStart licence"), kLicenseDelaySeconds, this,
                                 [this] { checkForAcceptedLicense(); });
}

MVXFirstStartWindowController::~MVXFirstStartWindowController() = default;

void MVXFirstStartWindowController::showWindow()
{
    // Fitted before it is shown, so that it does not jump on the screen. Raising and activating
    // also bring a window to the front that is already open.
    MVXScreenFit::fitWindow(*this);
    show();
    raise();
    activateWindow();
}

void MVXFirstStartWindowController::closeEvent(QCloseEvent *event)
{
    event->accept();
    // A window can get more than one close event; the flag keeps the announcement to a single one.
    if (_closeAnnounced)
        return;
    _closeAnnounced = true;
    announceWindowWillClose();
}

void MVXFirstStartWindowController::createClicked()
{
    // Nothing works before the licence is accepted.
    if (!licenseAccepted()) {
        checkForAcceptedLicense();
        return;
    }
    // With the panel in place the user is done and the button ends the first start; without it the
    // button brings the panel in.
    if (_addPrinterController)
        close();
    else
        addPrinter();
}

void MVXFirstStartWindowController::addPrinter()
{
    // The factory may be unset or give no panel. Then nothing has changed yet, and Create can
    // simply be clicked again.
    std::unique_ptr<MVXAddPrinterViewController> panel = _environment.makeAddPrinterPanel
                                                             ? _environment.makeAddPrinterPanel()
                                                             : nullptr;
    if (!panel)
        return;
    // From here the stage owns the panel as its QObject parent; the member only points to it.
    _addPrinterController = panel.release();
    _addPrinterController->setParent(_stage);
    const QRect area = _printerView->geometry();
    // The panel starts just outside the stage. With the welcome area at x 0 and 660 wide, the
    // panel moves from 660 to 0 while the welcome area moves from 0 to -660.
    _addPrinterController->setGeometry(area.translated(area.width(), 0));
    _addPrinterController->show();
    slide(area.translated(-area.width(), 0), area.translated(area.width(), 0), area);
    // Create now means closing the window, so it stays disabled until there is a printer. The
    // connection below follows later changes.
    _createButton->setEnabled(_addPrinterController->hasPrinters());
    connect(_addPrinterController, &MVXAddPrinterViewController::hasPrintersChanged, _createButton,
            &QPushButton::setEnabled);
}

void MVXFirstStartWindowController::cancelClicked()
{
    // Without a panel there is no step to go back to, so Cancel quits. The window is not closed
    // here, so it stays if the quit is called off.
    if (!_addPrinterController) {
        if (_environment.commands.quit)
            _environment.commands.quit();
        return;
    }
    // Cut before the slide, so that a printer change in the leaving panel no longer switches
    // Create.
    disconnect(_addPrinterController, &MVXAddPrinterViewController::hasPrintersChanged, _createButton, nullptr);
    const QRect panel = _addPrinterController->geometry();
    // The way in reversed: the welcome area goes from -660 to 0 and the panel from 0 to 660. The
    // panel must live until the animation has finished, so it is deleted only in panelSlidOut().
    QAbstractAnimation *out = slide(QRect(QPoint(0, _printerView->y()), _printerView->size()), panel,
                                    panel.translated(panel.width(), 0));
    connect(out, &QAbstractAnimation::finished, this, &MVXFirstStartWindowController::panelSlidOut);
}

void MVXFirstStartWindowController::panelSlidOut()
{
    // A second click on Cancel during the slide starts another one, so this can be called again
    // when the panel is already gone.
    if (!_addPrinterController)
        return;
    // The member is a guarded pointer and becomes null with the deletion, which gives both buttons
    // their first meaning back.
    delete _addPrinterController.data();
    // Enabled even without printers, since Create opens the panel again.
    _createButton->setEnabled(true);
}

// Moves both views in one parallel group with the same duration and curve, so that their touching
// edges stay together. The group deletes itself once stopped: a caller that wants its finished
// signal must connect at once and not keep the pointer.
QAbstractAnimation *MVXFirstStartWindowController::slide(const QRect &printerViewTo, const QRect &panelFrom,
                                                         const QRect &panelTo)
{
    auto *group = new QParallelAnimationGroup(this);
    const auto move = [group](QWidget *view, const QRect &from, const QRect &to) {
        auto *animation = new QPropertyAnimation(view, "geometry", group);
        animation->setDuration(slideDurationMs);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setStartValue(from);
        animation->setEndValue(to);
        group->addAnimation(animation);
    };
    move(_printerView, _printerView->geometry(), printerViewTo);
    move(_addPrinterController, panelFrom, panelTo);
    group->start(QAbstractAnimation::DeleteWhenStopped);
    _slide = group;
    return group;
}

bool MVXFirstStartWindowController::licenseAccepted() const
{
    // A missing value counts as not accepted.
    return _environment.defaults.boolValue(AcceptedLicenseAgreementKey);
}

// Returns without waiting for an answer, since open() does not block. The answer arrives through
// acceptLicense() or licenseDeclined(), so callers must not take the licence as accepted
// afterwards.
void MVXFirstStartWindowController::checkForAcceptedLicense()
{
    if (licenseAccepted())
        return;
    buildLicenseWindow();
    _licenseWindow->open();
}

void MVXFirstStartWindowController::licenseDeclined()
{
    // Declining quits. The quit asks first about other documents' unsaved
    // changes: when the user calls it off there, the licence is asked again,
    // so that the window never works without it.
    const QPointer<MVXFirstStartWindowController> self(this);
    if (_environment.commands.quit)
        _environment.commands.quit();
    // The quit may have deleted this window, so self is tested before any member is used. A window
    // that was closed meanwhile does not ask again.
    if (self && isVisible() && !licenseAccepted())
        _licenseWindow->open();
}

void MVXFirstStartWindowController::buildLicenseWindow()
{
    // Built on first need and then kept: asking again opens the same dialog.
    if (_licenseWindow)
        return;
    _licenseWindow = new QDialog(this);
    _licenseWindow->setWindowModality(Qt::WindowModal);
    _licenseWindow->setWindowTitle(tr("Licence Agreement"));
    _licenseTextView = new QTextBrowser(_licenseWindow);
    QFile licence(QStringLiteral(":/shell/License_Folvio.txt"));
    if (licence.open(QIODevice::ReadOnly))
        _licenseTextView->setPlainText(QString::fromUtf8(licence.readAll()));
    _acceptLicenseButton = new QPushButton(tr("Accept"), _licenseWindow);
    _acceptLicenseButton->setDefault(true);
    _declineLicenseButton = new QPushButton(tr("Decline"), _licenseWindow);
    connect(_acceptLicenseButton, &QPushButton::clicked, this, &MVXFirstStartWindowController::acceptLicense);
    connect(_declineLicenseButton, &QPushButton::clicked, this, &MVXFirstStartWindowController::declineLicense);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_declineLicenseButton);
    buttons->addWidget(_acceptLicenseButton);
    auto *layout = new QVBoxLayout(_licenseWindow);
    layout->addWidget(new QLabel(tr("Please read the licence agreement of Folvio."), _licenseWindow));
    layout->addWidget(_licenseTextView, 1);
    layout->addLayout(buttons);
    _licenseWindow->resize(600, 440);
    // Escape and closing the sheet decline too.
    connect(_licenseWindow, &QDialog::rejected, this, &MVXFirstStartWindowController::licenseDeclined);
}

void MVXFirstStartWindowController::acceptLicense()
{
    // Stored before the dialog closes, so that whatever runs on closing already finds the licence
    // accepted. Accepting does not emit rejected, so no quit follows.
    _environment.defaults.setValue(AcceptedLicenseAgreementKey, true);
    _licenseWindow->accept();
}

void MVXFirstStartWindowController::declineLicense()
{
    // Quits only indirectly: reject() emits rejected, which runs licenseDeclined(). The button and
    // Escape thus share one path, and the quit is asked for once.
    _licenseWindow->reject();
}

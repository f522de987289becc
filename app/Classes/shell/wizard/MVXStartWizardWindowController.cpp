#include "shell/wizard/MVXStartWizardWindowController.h"

#include "document/persistence/MVXDocumentController.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "layout/geometry/MVXPageSize.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/qualities/MVXPrintQuality.h"
#include "shell/wizard/MVXMenuPopUpButton.h"
#include "shell/wizard/MVXStartWizardButtonCell.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "widgets/controls/MVXNamedImages.h"
#include "widgets/desktop/MVXMenu.h"
#include "widgets/desktop/MVXScreenFit.h"

#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include "platform/MenuTitle.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kStepColumnWidth = 190;
constexpr int kArrowAnimationMs = 250;
const QColor kWizardBackground(52, 54, 60);

QImage stepArrow()
{
    QImage image(16, 28, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(2, 2);
    arrow.lineTo(14, 14);
    arrow.lineTo(2, 26);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow);
    return image;
}

MVXModelledCollectionView *makeTileRow(const MVXCollectionTilePrototype &prototype, QWidget *parent)
{
    auto *view = new MVXModelledCollectionView(parent);
    view->setTilePrototype(prototype);
    view->setWrapping(false);
    view->setBackgroundColor(view->palette().color(QPalette::Button));
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFixedHeight(prototype.size.height() + view->horizontalScrollBar()->sizeHint().height() + 4);
    view->setMinimumWidth(4 * prototype.size.width());
    return view;
}

} // namespace

MVXStartWizardWindowController::MVXStartWizardWindowController(Environment environment, QWidget *parent)
    : QWidget(parent, Qt::Window), _environment(std::move(environment))
{
    setWindowTitle(tr("Start Assistant"));
    buildWindow();
    MVXManagePrinting &manager = _environment.manager;
    // The printer manager may change its printers from a download's thread:
    // the connection brings each change to this window's thread.
    connect(&manager, &MVXManagePrinting::configuredPrintersChanged, this, [this] { checkState(); });
    connect(&manager, &MVXManagePrinting::pageSizeRegionsChanged, this, [this] { checkState(); });
    // After the printers have dropped their old media lists.
    connect(&manager, &MVXManagePrinting::mediaTypesChanged, this, [this] { checkState(); });
    _environment.center.addObserver(this, MVXCurrentLocaleDidChangeNotification, nullptr,
                                    [this](const platform::Notification &) { checkState(); });
    checkState();
}

MVXStartWizardWindowController::~MVXStartWizardWindowController()
{
    _environment.center.removeObserver(this);
}

void MVXStartWizardWindowController::buildWindow()
{
    _scrollView = new QScrollArea(this);
    _scrollView->setWidgetResizable(true);
    _scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scrollView->setFrameShape(QFrame::NoFrame);
    _contentView = new QWidget;
    _contentView->setAutoFillBackground(true);
    QPalette dark = _contentView->palette();
    dark.setColor(QPalette::Window, kWizardBackground);
    dark.setColor(QPalette::WindowText, Qt::white);
    _contentView->setPalette(dark);

    const QImage flag = MVXNamedImages::image(QStringLiteral("wizard_flag"));
    _printToCollection = makeTileRow({}, _contentView);
    _printToCollection->setSelectedBackgroundImage(flag);
    _addPrinterButton = new QPushButton(tr("Add Printer…"), _contentView);
    connect(_addPrinterButton, &QPushButton::clicked, this, &MVXStartWizardWindowController::addNewPrinter);

    MVXCollectionTilePrototype makerTile;
    makerTile.size = {150, 154};
    makerTile.pictureRect = {31, 6, 88, 92};
    makerTile.captionRect = {4, 100, 142, 18};
    makerTile.widgetRect = {6, 122, 138, 26};
    _printOnCollection = makeTileRow(makerTile, _contentView);
    _printOnCollection->setSelectedBackgroundImage(flag);
    _mediaManagerButton = new QPushButton(tr("Media Manager…"), _contentView);
    connect(_mediaManagerButton, &QPushButton::clicked, this, &MVXStartWizardWindowController::openMediaManager);

    _qualityCollection = makeTileRow({}, _contentView);
    _qualityCollection->setSelectedBackgroundImage(flag);
    _finestDetailsButton = new QCheckBox(tr("Finest details"), _contentView);

    _sourcesPopup = new MVXMenuPopUpButton(tr("Choose a paper source"), _contentView);
    _sizesPopup = new MVXMenuPopUpButton(tr("Other sizes"), _contentView);
    _sizeCollectionCut = makeTileRow({}, _contentView);
    _sizeCollectionRoll = makeTileRow({}, _contentView);
    _sizeCollection = _sizeCollectionCut;

    for (MVXModelledCollectionView *view :
         {_printToCollection, _printOnCollection, _qualityCollection, _sizeCollectionCut, _sizeCollectionRoll})
        view->setCollectionDelegate(this);

    const auto column = [this](std::initializer_list<QWidget *> widgets) {
        auto *controls = new QWidget(_contentView);
        auto *layout = new QVBoxLayout(controls);
        layout->setContentsMargins(0, 0, 0, 0);
        for (QWidget *widget : widgets)
            layout->addWidget(widget, 0, Qt::AlignLeft);
        return controls;
    };
    auto *rows = new QGridLayout(_contentView);
    rows->setHorizontalSpacing(36);
    rows->setVerticalSpacing(22);
    rows->setColumnMinimumWidth(0, kStepColumnWidth);
    rows->setColumnStretch(1, 1);
    const struct
    {
        Step step;
        QString title;
        QWidget *controls;
    } steps[] = {
        {Step::PrintTo, tr("Print to"), column({_printToCollection, _addPrinterButton})},
        {Step::PrintOn, tr("Print on"), column({_printOnCollection, _mediaManagerButton})},
        {Step::Quality, tr("Quality"), column({_qualityCollection, _finestDetailsButton})},
        {Step::Source, tr("Source"), column({_sourcesPopup})},
        {Step::Size, tr("Size"), column({_sizeCollectionCut, _sizeCollectionRoll, _sizesPopup})},
    };
    int row = 0;
    for (const auto &step : steps) {
        auto *button = new MVXStartWizardButtonCell(step.title, _contentView);
        button->setMinimumWidth(kStepColumnWidth);
        _stepButtons[std::size_t(step.step)] = button;
        _stepRows[std::size_t(step.step)] = step.controls;
        connect(button, &QAbstractButton::clicked, this, [this, s = step.step] { activateButton(s); });
        rows->addWidget(button, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        rows->addWidget(step.controls, row, 1);
        ++row;
    }
    _arrowView = new QLabel(_contentView);
    _arrowView->setPixmap(QPixmap::fromImage(stepArrow()));
    _arrowView->resize(_arrowView->sizeHint());
    _scrollView->setWidget(_contentView);

    _recentFilesButton = new QPushButton(tr("Recent Documents"), this);
    _recentFilesMenu = new QMenu(_recentFilesButton);
    _recentFilesMenu->setObjectName(QStringLiteral("recentFiles"));
    _recentFilesMenu->addAction(tr("Recent Documents"))->setEnabled(false);
    _recentFilesButton->setMenu(_recentFilesMenu);
    connect(_recentFilesMenu, &QMenu::aboutToShow, this, &MVXStartWizardWindowController::fillRecentFilesMenu);
    _openButton = new QPushButton(tr("Open…"), this);
    connect(_openButton, &QPushButton::clicked, this, &MVXStartWizardWindowController::openDocuments);
    _loadLastSettingsButton = new QPushButton(tr("Load Last Settings"), this);
    connect(_loadLastSettingsButton, &QPushButton::clicked, this, &MVXStartWizardWindowController::loadLastSettings);
    _cancelButton = new QPushButton(tr("Cancel"), this);
    _cancelButton->setShortcut(QKeySequence::Cancel);
    connect(_cancelButton, &QPushButton::clicked, this, &MVXStartWizardWindowController::cancelWindow);
    _createButton = new QPushButton(tr("Create"), this);
    _createButton->setDefault(true);
    connect(_createButton, &QPushButton::clicked, this, &MVXStartWizardWindowController::closeWindow);

    auto *bar = new QHBoxLayout;
    bar->addWidget(_recentFilesButton);
    bar->addWidget(_openButton);
    bar->addWidget(_loadLastSettingsButton);
    bar->addStretch(1);
    bar->addWidget(_cancelButton);
    bar->addWidget(_createButton);
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 10);
    window->addWidget(_scrollView, 1);
    auto *barMargins = new QHBoxLayout;
    barMargins->setContentsMargins(16, 0, 16, 0);
    barMargins->addLayout(bar);
    window->addLayout(barMargins);
}

void MVXStartWizardWindowController::showWindow()
{
    adjustSize();
    const QSize whole(_contentView->sizeHint().width() + _scrollView->verticalScrollBar()->sizeHint().width(),
                      _contentView->sizeHint().height() + _createButton->sizeHint().height() + 24);
    resize(whole);
    // A window taller than the screen's free area is cut to it, and its steps scroll.
    MVXScreenFit::fitWindow(*this);
    if (height() < whole.height())
        _scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    show();
    raise();
    activateWindow();
    activateButton(_activeStep);
}

MVXStartWizardButtonCell *MVXStartWizardWindowController::stepButton(Step step) const
{
    return _stepButtons[std::size_t(step)];
}

MVXMenuPopUpButton *MVXStartWizardWindowController::mediaPopUp(qsizetype position) const
{
    return qobject_cast<MVXMenuPopUpButton *>(_printOnCollection->tileWidget(position));
}

void MVXStartWizardWindowController::activateButton(Step step)
{
    _activeStep = step;
    for (Step each : {Step::PrintTo, Step::PrintOn, Step::Quality, Step::Size, Step::Source})
        stepButton(each)->setIsActive(each == step);
    const MVXStartWizardButtonCell *button = stepButton(step);
    const QPoint target(button->geometry().right() + 12,
                        button->geometry().center().y() - _arrowView->height() / 2);
    auto *slide = new QPropertyAnimation(_arrowView, "pos", _arrowView);
    slide->setDuration(kArrowAnimationMs);
    slide->setEndValue(target);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    _scrollView->ensureWidgetVisible(_stepRows[std::size_t(step)], 0, 0);
}

void MVXStartWizardWindowController::closeWindow()
{
    const bool boxTicked = _finestDetailsButton->isChecked();
    // The box may stay ticked from a quality that allowed finest details.
    _finestDetails = boxTicked && _chosen.quality && _chosen.quality->allowsFinestDetails();
    _choosenPaperSize = _chosen.size ? _chosen.size->sizeInPoints() : QSizeF();
    _environment.manager.userDefaults().setValue(LastWizardSettingsKey,
                                                 QVariantMap{{QStringLiteral("printer"), _choosenPrinterName},
                                                             {QStringLiteral("media"), _choosenMediaName},
                                                             {QStringLiteral("quality"), _choosenQualityName},
                                                             {QStringLiteral("source"), _choosenSourceName},
                                                             {QStringLiteral("size"), _choosenSizeName},
                                                             {QStringLiteral("finestDetails"), boxTicked}});
    _dialogResult = DialogCreated;
    close();
}

void MVXStartWizardWindowController::cancelWindow()
{
    _dialogResult = DialogCancelled;
    close();
}

void MVXStartWizardWindowController::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (_closeAnnounced)
        return;
    _closeAnnounced = true;
    announceWindowWillClose();
}

void MVXStartWizardWindowController::loadLastSettings()
{
    const QVariant stored = _environment.manager.userDefaults().value(LastWizardSettingsKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return;
    // The settings file may have been edited: only text counts as a name,
    // and names only ever match against what the lists hold.
    const QVariantMap settings = stored.toMap();
    const auto name = [&settings](const char *key) {
        const QVariant value = settings.value(QLatin1String(key));
        return value.typeId() == QMetaType::QString ? value.toString() : QString();
    };
    _choosenPrinterName = name("printer");
    _choosenMediaName = name("media");
    _choosenQualityName = name("quality");
    _choosenSourceName = name("source");
    _choosenSizeName = name("size");
    _finestDetails = settings.value(QStringLiteral("finestDetails")).toBool();
    _finestDetailsButton->setChecked(_finestDetails);
    checkState();
}

void MVXStartWizardWindowController::addNewPrinter()
{
    if (_environment.commands.addNewPrinter)
        _environment.commands.addNewPrinter();
}

void MVXStartWizardWindowController::openMediaManager()
{
    if (_environment.commands.openMediaManager)
        _environment.commands.openMediaManager(_choosenPrinterName);
}

void MVXStartWizardWindowController::openDocuments()
{
    if (!_environment.chooseDocuments)
        return;
    _environment.chooseDocuments(this, [guard = QPointer(this)](const QList<QUrl> &urls) {
        if (guard && !urls.isEmpty())
            guard->loadDocuments(urls);
    });
}

void MVXStartWizardWindowController::fillRecentFilesMenu()
{
    removeAllButFirstItem(*_recentFilesMenu);
    if (!_environment.documentController)
        return;
    for (const QUrl &url : _environment.documentController->recentDocumentURLs()) {
        QAction *item = _recentFilesMenu->addAction(platform::menuTitleForText(QFileInfo(url.toLocalFile()).completeBaseName()));
        item->setData(url);
        connect(item, &QAction::triggered, this, [this, url] {
            // The menu is done with its item before the wizard may close.
            QMetaObject::invokeMethod(this, [this, url] { loadDocuments({url}); }, Qt::QueuedConnection);
        });
    }
}

void MVXStartWizardWindowController::loadDocuments(const QList<QUrl> &urls)
{
    if (!_environment.documentController)
        return;
    bool opened = false;
    QStringList failures;
    for (const QUrl &url : urls) {
        const platform::Result<MVXPersistentDocument *> document =
            _environment.documentController->openDocumentWithContentsOfURL(url);
        if (document)
            opened = true;
        else
            failures << QStringLiteral("%1: %2").arg(QFileInfo(url.toLocalFile()).fileName(), document.error().description);
    }
    if (!failures.isEmpty())
        platform::AlertPresenter::beginSheetModal({tr("Some documents could not be opened."),
                                                   failures.join(QLatin1Char('\n')), {tr("OK")}},
                                                  opened ? nullptr : this, [](int) {});
    if (opened)
        cancelWindow();
}

/*
 * Runs the print queue window: printer tiles on top, the selected printer's jobs below, and the
 * details of one job beside them. A poll asks the queues of all tiles for their state; its answer
 * goes into the tiles model, from there into the job table, and then into the details and the
 * commands' state. Each completed round either starts another poll at once, schedules one, or
 * closes the window. Selection changes take the same path from the tile or job onwards without
 * asking the server. The poll flags and the first-job flag tie these steps together, so the order
 * within them matters.
 */
#include "printpanel/manager/MVXPrintManagerWindowController.h"

#include "editing/MVXWindowActions.h"
#include "printers/cups/MVXCupsQueues.h"
#include "printers/cups/MVXJobPreviews.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printpanel/manager/MVXJobTableModel.h"
#include "printpanel/manager/MVXJobTableView.h"
#include "printpanel/manager/MVXPrintManagerSettings.h"
#include "printpanel/manager/MVXPrinterCollectionItemView.h"
#include "printpanel/manager/MVXPrinterTilesModel.h"
#include "printpanel/manager/MVXQueuePoll.h"
#include "printpanel/settings/MVXPrintPanelLog.h"
#include "scene/MVXScheduler.h"
#include "widgets/controls/MVXNamedImages.h"
#include "widgets/desktop/MVXCloseShortcut.h"
#include "widgets/desktop/MVXScreenFit.h"

#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Counted from the arrival of an answer, not from the start of the poll: an answer that takes 2
// seconds puts the starts 7 seconds apart.
constexpr double kPollIntervalSeconds = 5.0;
constexpr QSize kPreviewSize{180, 180};

// The tile area's one colour (no alternating rows).
QColor tileAreaColor()
{
    return QColor::fromRgbF(0.87f, 0.89f, 0.914f, 1.0f);
}

// A label for texts from the server or the user: never read as markup.
QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The models come first because buildWindow hands them to the views, and the commands come before
// the buttons that show them. The selection signals are connected after buildWindow, since a view
// gets its selection model with setModel; setting another model later would leave these
// connections on the old one.
MVXPrintManagerWindowController::MVXPrintManagerWindowController(MVXPrintManagerEnvironment environment,
                                                                 QWidget *parent)
    : QMainWindow(parent), _environment(std::move(environment))
{
    setWindowTitle(tr("Queue Manager"));
    _tiles = new MVXPrinterTilesModel({}, this);
    _jobs = new MVXJobTableModel(this);
    addCommands();
    buildWindow();

    _tiles->setPrinters(_environment.printManager.configuredPrinters());
    connect(&_environment.printManager, &MVXManagePrinting::configuredPrintersChanged, this,
            [this](const MVXConfiguredPrintersChange &change) {
                _tiles->applyChange(change);
                _actions->validate();
                // New tiles have no answer yet.
                refreshPrinterModels();
            });
    connect(_printerCollectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MVXPrintManagerWindowController::tileSelectionChanged);
    connect(_jobTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MVXPrintManagerWindowController::jobSelectionChanged);
    _environment.notifications.addObserver(this, MVXCupsQueues::PrinterUpdateNotification,
                                           &_environment.printManager,
                                           [this](const platform::Notification &) { refreshPrinterModels(); });
    refreshPrinterModels();

    setAlwaysOnTop(_environment.defaults.boolValue(MVXPreferencesPrintManagerAlwaysOnTop));
    connect(&_environment.defaults, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == MVXPreferencesPrintManagerAlwaysOnTop)
            setAlwaysOnTop(_environment.defaults.boolValue(key));
    });
}

MVXPrintManagerWindowController::~MVXPrintManagerWindowController()
{
    // A window can be destroyed without having been closed, so polling is stopped here as well as
    // in closeEvent.
    cleanup();
    _environment.notifications.removeObserver(this);
}

// Registers the commands with a test for when each is available, and refresh functions that fit
// the text to the selection. The tests and refreshes look the selection up each time, so they hold
// no pointer to a tile or job that a poll may replace.
void MVXPrintManagerWindowController::addCommands()
{
    _actions = new MVXWindowActions(this);
    _actions->add(MVXCommand::PauseResumePrinter, tr("Pause Printer"), {}, this, [this] { pauseResumePrinter(); },
                  [this] { return selectedTile() != nullptr; });
    _actions->setRefresh(MVXCommand::PauseResumePrinter, [this](QAction &action) {
        const MVXPrinterCollectionModel *tile = selectedTile();
        // Without a selected tile this is false, and the command reads "Pause Printer".
        const bool paused = tile && tile->printerState() == MVXPrinterCollectionModel::Paused;
        action.setText(paused ? tr("Resume Printer") : tr("Pause Printer"));
        action.setIcon(QIcon(QPixmap::fromImage(MVXNamedImages::image(
            paused ? QStringLiteral("print-manager-status-start") : QStringLiteral("print-manager-status-pause")))));
    });
    const auto hasJob = [this] { return selectedJob() != nullptr; };
    _actions->add(MVXCommand::HoldReleaseJob, tr("Hold Job"), {}, this, [this] { pauseJob(); }, hasJob);
    _actions->setRefresh(MVXCommand::HoldReleaseJob, [this](QAction &action) {
        const MVXJobModel *job = selectedJob();
        action.setText(MVXJobModel::pauseButtonTitle(job ? job->jobState() : MVXJobModel::OtherState));
    });
    _actions->add(MVXCommand::CancelJob, tr("Cancel Job…"), {}, this, [this] { cancelJob(); }, hasJob);
    _actions->add(MVXCommand::ShowPrintManagerSettings, tr("Settings…"), {}, this, [this] { showSettings(); });
    _actions->adopt(MVXCommand::CloseWindow, MVXCloseShortcut::add(*this, MVXCloseShortcut::Escape::Ignored));
}

void MVXPrintManagerWindowController::buildWindow()
{
    QToolBar *toolbar = addToolBar(tr("Printer"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(32, 32));
    toolbar->addAction(_actions->action(MVXCommand::PauseResumePrinter));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 6);

    _printerCollectionView = new QListView(central);
    _printerCollectionView->setModel(_tiles);
    _printerCollectionView->setItemDelegate(new MVXPrinterCollectionItemView(_printerCollectionView));
    _printerCollectionView->setFlow(QListView::LeftToRight);
    _printerCollectionView->setWrapping(false);
    _printerCollectionView->setUniformItemSizes(true);
    _printerCollectionView->setSpacing(4);
    _printerCollectionView->setSelectionMode(QAbstractItemView::SingleSelection);
    _printerCollectionView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _printerCollectionView->setFrameShape(QFrame::NoFrame);
    _printerCollectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _printerCollectionView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The 8 is the spacing of 4 above and below a tile. Room for the horizontal scroll bar is
    // reserved even while it is hidden, so that its appearance does not cut into the tiles: a tile
    // 100 high and a bar of 16 would give 124.
    _printerCollectionView->setFixedHeight(MVXPrinterCollectionItemView::tileSize.height() + 8
                                           + _printerCollectionView->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    QPalette tilesPalette = _printerCollectionView->palette();
    tilesPalette.setColor(QPalette::Base, tileAreaColor());
    _printerCollectionView->setPalette(tilesPalette);
    layout->addWidget(_printerCollectionView);

    auto *split = new QSplitter(Qt::Horizontal, central);
    _jobTableView = new MVXJobTableView(split);
    _jobTableView->setModel(_jobs);
    // A resize mode for a single section needs that section to exist, so the model has to be set
    // before this.
    _jobTableView->horizontalHeader()->setSectionResizeMode(MVXJobTableModel::ButtonColumn, QHeaderView::Fixed);
    _jobTableView->setColumnWidth(MVXJobTableModel::ButtonColumn, 28);
    _jobTableView->horizontalHeader()->setSectionResizeMode(MVXJobTableModel::TitleColumn, QHeaderView::Stretch);
    connect(_jobTableView, &MVXJobTableView::rowsDropped, this, &MVXPrintManagerWindowController::moveJobs);
    // The button acts on the row that was clicked, whatever else is selected, whereas the Hold Job
    // command goes by the selection.
    connect(_jobTableView, &MVXJobTableView::rowButtonClicked, this, [this](int row) {
        if (const MVXJobModel *job = _jobs->job(row))
            pauseResumeJob(job->jobID(), job->jobState());
    });
    split->addWidget(_jobTableView);
    split->addWidget(buildDetails());
    // Extra width goes to the job table; the details keep theirs.
    split->setStretchFactor(0, 1);
    layout->addWidget(split, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 0, 6, 0);
    auto *settings = new QToolButton(central);
    _actions->showOn(*settings, MVXCommand::ShowPrintManagerSettings);
    bottom->addWidget(settings);
    bottom->addStretch(1);
    layout->addLayout(bottom);

    setCentralWidget(central);
    resize(780, 560);
    // The commands' tests read the selection models of both views, so this has to wait until both
    // views exist and have their models.
    _actions->validate();
}

QWidget *MVXPrintManagerWindowController::buildDetails()
{
    auto *details = new QWidget(this);
    auto *layout = new QVBoxLayout(details);
    _imagePreview = new QLabel(details);
    _imagePreview->setFixedSize(kPreviewSize);
    _imagePreview->setAlignment(Qt::AlignCenter);
    layout->addWidget(_imagePreview, 0, Qt::AlignHCenter);

    auto *form = new QFormLayout;
    _titleText = plainLabel(details);
    _titleText->setWordWrap(true);
    _statusText = plainLabel(details);
    _mediaText = plainLabel(details);
    form->addRow(tr("Name:"), _titleText);
    form->addRow(tr("Status:"), _statusText);
    form->addRow(tr("Media:"), _mediaText);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    // These buttons show the same actions as the commands, so one validate() updates their text
    // and availability too.
    for (const MVXCommand command : {MVXCommand::HoldReleaseJob, MVXCommand::CancelJob}) {
        auto *button = new QToolButton(details);
        _actions->showOn(*button, command);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return details;
}

// The early return matters: without it, setting the value the window already has would hide and
// show it again for nothing.
void MVXPrintManagerWindowController::setAlwaysOnTop(bool onTop)
{
    if (onTop == _alwaysOnTop)
        return;
    _alwaysOnTop = onTop;
    // Changing a window's flags hides it: show it again where it was.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // A window that was not visible, as during construction, stays hidden.
    if (shown)
        show();
}

// Selects the printer's tile and asks for its first job to be selected. A printer without a tile
// leaves the tile selection as it is.
void MVXPrintManagerWindowController::setCurrentPrinter(std::shared_ptr<MVXPrinter> printer)
{
    if (printer == _currentPrinter)
        return;
    _currentPrinter = printer;
    const qsizetype row = _tiles->rowOfPrinter(printer.get());
    if (row < 0)
        return;
    // This calls tileSelectionChanged before it returns, which clears _firstJobWanted and loads
    // the tile's jobs. The flag therefore has to be set after this line, not before.
    _printerCollectionView->setCurrentIndex(_tiles->index(int(row)));
    // Its first job, now or once an answer lists it.
    _firstJobWanted = true;
    selectFirstJobIfWanted();
}

// Called when a printer is set and again after each answer. The wish stays open while the list is
// empty: a printer whose queue has not been read shows 0 rows, and when a later answer brings 3
// jobs, row 0 is selected and the flag cleared. An existing selection is left alone.
void MVXPrintManagerWindowController::selectFirstJobIfWanted()
{
    if (!_firstJobWanted || _jobTableView->selectionModel()->hasSelection() || _jobs->rowCount() == 0)
        return;
    _firstJobWanted = false;
    selectJobRows(0, 1);
}

// A new tile cancels the pending first-job wish of the previous one. The job selection is not
// carried over, because the selected ids belong to the other printer's list.
void MVXPrintManagerWindowController::tileSelectionChanged()
{
    _firstJobWanted = false;
    const MVXPrinterCollectionModel *tile = selectedTile();
    _currentPrinter = tile ? tile->printer() : nullptr;
    reloadJobs(false);
    _actions->validate();
}

MVXPrinterCollectionModel *MVXPrintManagerWindowController::selectedTile() const
{
    const QModelIndexList selected = _printerCollectionView->selectionModel()->selectedIndexes();
    FOLVIO_CHECK(selected.size() <= 1, "Unexpected multiple selection", return nullptr);
    return selected.isEmpty() ? nullptr : _tiles->tile(selected.first().row());
}

// When several jobs are selected, this is the one lowest in the table. Selected rows come in no
// promised order, hence the search: rows 4, 1 and 3 give the job in row 4. Do not keep the pointer
// across reloadJobs, which gives the model a new list.
const MVXJobModel *MVXPrintManagerWindowController::selectedJob() const
{
    const QModelIndexList rows = _jobTableView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    const auto last = std::max_element(rows.begin(), rows.end(),
                                       [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    return _jobs->job(last->row());
}

void MVXPrintManagerWindowController::reloadJobs(bool keepSelection)
{
    // Ids and the lowest selected row are noted before setJobs, since a table laid out anew loses
    // its selection.
    QList<int> selectedIDs;
    qsizetype lastRow = -1;
    for (const QModelIndex &row : _jobTableView->selectionModel()->selectedRows()) {
        selectedIDs.append(row.data(MVXJobTableModel::JobIDRole).toInt());
        lastRow = std::max<qsizetype>(lastRow, row.row());
    }
    const MVXPrinterCollectionModel *tile = selectedTile();
    _jobs->setJobs(tile ? tile->jobs() : QList<MVXJobModel>());

    // If the model kept its rows, the selection is still there and needs no repair.
    if (keepSelection && !_jobTableView->selectionModel()->hasSelection()) {
        // The jobs the user picked, wherever they are now; only when all have
        // gone, the row the last of them was in, whichever job fills it now.
        QItemSelection kept;
        for (int jobID : std::as_const(selectedIDs)) {
            const qsizetype row = _jobs->rowOfJob(jobID);
            if (row >= 0)
                kept.select(_jobs->index(int(row), 0), _jobs->index(int(row), MVXJobTableModel::ColumnCount - 1));
        }
        // Suppose the only selected job was in row 2 of 5 and has gone: row 2 of the remaining 4
        // is selected. Had it been in row 4, no such row is left and nothing gets selected.
        if (!kept.isEmpty())
            _jobTableView->selectionModel()->select(kept, QItemSelectionModel::ClearAndSelect);
        else if (lastRow >= 0 && lastRow < _jobs->rowCount())
            selectJobRows(lastRow, 1);
    }
    // Called directly because new texts for the same rows change the details without any selection
    // signal.
    jobSelectionChanged();
}

// Replaces the selection with `count` rows from `first`. A range that does not fit entirely is
// ignored rather than cut: with 4 rows, first 2 and count 3 reach 5, so the selection stays as it
// was.
void MVXPrintManagerWindowController::selectJobRows(qsizetype first, qsizetype count)
{
    if (count <= 0 || first < 0 || first + count > _jobs->rowCount())
        return;
    const QItemSelection rows(_jobs->index(int(first), 0),
                              _jobs->index(int(first + count - 1), MVXJobTableModel::ColumnCount - 1));
    _jobTableView->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    // Moves the current cell, from which keyboard navigation continues, without reducing the
    // selection to that one row.
    _jobTableView->selectionModel()->setCurrentIndex(_jobs->index(int(first), MVXJobTableModel::TitleColumn),
                                                     QItemSelectionModel::NoUpdate);
}

// Fills the details from selectedJob, or empties them when there is none, and then brings the
// commands in line with it.
void MVXPrintManagerWindowController::jobSelectionChanged()
{
    const MVXJobModel *job = selectedJob();
    _titleText->setText(job ? job->title() : QString());
    _statusText->setText(job ? job->status() : QString());
    _mediaText->setText(job ? job->mediaType() : QString());
    const QImage preview = job ? job->preview() : QImage();
    // boundedTo takes the smaller width and height, so it returns the same size only for a picture
    // that fits both ways. One of 100 by 50 is shown as it is; one of 360 by 180 is bounded to 180
    // by 180, differs, and is scaled to 180 by 90. Small pictures are not enlarged.
    _imagePreview->setPixmap(preview.isNull() ? QPixmap()
                                              : QPixmap::fromImage(preview.size().boundedTo(kPreviewSize) == preview.size()
                                                                       ? preview
                                                                       : preview.scaled(kPreviewSize, Qt::KeepAspectRatio,
                                                                                        Qt::SmoothTransformation)));
    _actions->validate();
}

// The window's address, in hexadecimal, keeps the keys of windows sharing one scheduler apart, so
// that one does not cancel the other's poll.
QString MVXPrintManagerWindowController::pollKey() const
{
    return QStringLiteral("MVXPrintManagerPoll-%1").arg(quintptr(this), 0, 16);
}

void MVXPrintManagerWindowController::cleanup()
{
    cancelScheduledPoll();
    _server.cancel();
    // With the flags reset, a later refresh starts a new poll instead of waiting for the answer of
    // the cancelled one.
    _pollUnderWay = false;
    _pollAgain = false;
}

void MVXPrintManagerWindowController::cancelScheduledPoll()
{
    _environment.scheduler.cancel(pollKey());
}

// The way into every poll, timed or asked for. At most one is under way: requests made meanwhile
// only set _pollAgain, so three of them lead to one further poll. The scheduled poll is dropped
// because this one takes its place, and pollAnswered arranges the next.
void MVXPrintManagerWindowController::refreshPrinterModels()
{
    cancelScheduledPoll();
    if (_pollUnderWay) {
        _pollAgain = true;
        return;
    }
    _pollUnderWay = true;
    // The queue names are copied into the work, so it reads neither the window nor the tiles
    // model; tiles added later are covered by the next poll.
    _server.start([queues = _tiles->queueNames()](const platform::OwnedWorker::IsCancelled &cancelled) {
        return MVXQueuePoll::ask(queues, cancelled);
    }, [this](const MVXQueuePoll &poll) { pollAnswered(poll); });
}

void MVXPrintManagerWindowController::waitForPoll()
{
    // An answer may start the next poll at once when one was requested meanwhile, so a single wait
    // may not be enough.
    while (_pollUnderWay)
        _server.waitForDone();
}

void MVXPrintManagerWindowController::pollAnswered(const MVXQueuePoll &poll)
{
    // Cleared first, or the refresh further down would merely note another request and start
    // nothing.
    _pollUnderWay = false;
    const bool firstAnswer = _pollsAnswered++ == 0;
    // The tiles have to take the answer before reloadJobs, which reads the job list from the
    // selected tile.
    _tiles->applyPoll(poll);
    reloadJobs(true);
    selectFirstJobIfWanted();
    // The answer is shown, but a newer one has already been asked for. Previews, closing and the
    // timer are left to that one.
    if (std::exchange(_pollAgain, false)) {
        refreshPrinterModels();
        return;
    }

    // A queue whose jobs could not be read (or a tile added since the poll
    // began) is no empty queue: the poll then neither deletes previews nor
    // closes the window.
    const bool everyQueueAnswered = poll.jobsReadFor(_tiles->queueNames());
    const QSet<int> listedJobs = poll.listedJobIDs();
    if (everyQueueAnswered)
        MVXJobPreviews::deleteUnusedPreviews(listedJobs);
    // The first answer is the one the window opened with: it never closes it.
    if (!firstAnswer && _openedAutomatically && everyQueueAnswered && listedJobs.isEmpty() && !hasAttachedSheet()) {
        // An attached sheet puts off the closing; the poll goes on, and a later empty answer
        // closes the window once the sheet has gone.
        qCInfo(lcPrintPanel, "no job left: the queue manager closes");
        close();
        return;
    }
    // Scheduled only here, at the end of a round, so timed polls do not pile up behind a slow
    // server.
    _environment.scheduler.later(pollKey(), kPollIntervalSeconds, this, [this] { refreshPrinterModels(); });
}

void MVXPrintManagerWindowController::closeEvent(QCloseEvent *event)
{
    // Polling ends before closing() is emitted, so its receivers find no poll scheduled.
    cleanup();
    emit closing();
    QMainWindow::closeEvent(event);
}

#include "MVXDocument.h"

#include "document/model/MVXCell.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXNotificationDelay.h"
#include "document/model/MVXNotificationWrapper.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "document/model/MVXSection.h"
#include "document/model/MVXSectionRebuild.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"
#include "layout/geometry/MVXPageSize.h"
#include "printers/MVXPaperSourceDirectory.h"

#include "platform/Assert.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace {

const QString sectionsKey = QStringLiteral("sections");
const QString layoutKey = QStringLiteral("layout");
const QString printInfoPageSizeKeyPath = QStringLiteral("printInfo.pageSize");

constexpr double pointsPerMillimetre = 72.0 / 25.4;

MVXEdgeInsets sideBySide(const MVXEdgeInsets &a, const MVXEdgeInsets &b)
{
    return {a.top + b.top, a.left + b.left, a.bottom + b.bottom, a.right + b.right};
}

} // namespace

// --- Set-up and tear-down

void MVXDocument::awakeFromInsert()
{
    gen::MVXDocument::awakeFromInsert();
    store::ManagedObjectContext *context = managedObjectContext();
    MVXSection *section = MVXSection::insertInManagedObjectContext(context);
    MVXPage *page = MVXPage::insertInManagedObjectContext(context);
    section->pagesSet().add(page);
    sectionsSet().add(section);

    MVXPrintInfo *info = MVXPrintInfo::insertInManagedObjectContext(context);
    setPrintInfo(info);
    info->setPageSize(MVXPageSize::defaultPointSize());

    const platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QVariant scale = defaults.value(MVXPreferencesLayoutScaleToFit);
    if (scale.isValid())
        setScaleToFitValue(scale.toBool());
    const QVariant rotate = defaults.value(MVXPreferencesLayoutRotateToFit);
    if (rotate.isValid())
        setRotateToFitValue(rotate.toBool());

    setUpObservers();
    setUpLayoutIfNeeded();
    isUpdatingPages = false;
    _previousLayoutWasFree = false;
}

void MVXDocument::awakeFromFetch()
{
    gen::MVXDocument::awakeFromFetch();
    // A read-only document shows the file as it stands (the thumbnailer
    // reads it so): it gets no default layout and no rebuild, which would
    // drop the pages its layout does not need, previews and all.
    if (!managedObjectContext()->isReadOnly()) {
        setUpObservers();
        setUpLayoutIfNeeded();
    }
    isUpdatingPages = false;
}

void MVXDocument::awakeFromResurrection()
{
    // Undo brought a deleted document back: it watches its model again.
    gen::MVXDocument::awakeFromResurrection();
    setUpObservers();
}

void MVXDocument::willTurnIntoFault()
{
    gen::MVXDocument::willTurnIntoFault();
    removeObservers();
}

void MVXDocument::setUpObservers()
{
    if (_observing)
        return;
    _observing = true;
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // The controllers deleted the cells of these images: the images go too.
    center.addObserver(this, MVXImagesRemovedNotification, this,
                       [this](const platform::Notification &notification) { handleRemovedImages(notification); });
    // A redraw after images were hidden or replaced rebuilds.
    center.addObserver(this, MVXDocumentRedrawNotification, this,
                       [this](const platform::Notification &) { handleUpdatedImages(); });
    // Printers known only after the document opened, or gone since.
    center.addObserver(this, MVXPaperSourcesChangedNotification, nullptr,
                       [this](const platform::Notification &) { printersChanged(); });

    // Undo and redo restore a step value by value: the model's announcements
    // wait until the whole step is back, so that what observers read on
    // hearing them (palettes, cell views) is the step restored, not a mix.
    if (platform::UndoManager *undo = MVXModelUndo::undoManager(this)) {
        connect(undo, &platform::UndoManager::stepReplayStarted, this, [this] { _replayDelay.emplace(); });
        connect(undo, &platform::UndoManager::stepReplayFinished, this, [this] { _replayDelay.reset(); });
    }

    store::observe(this, this, sectionsKey,
                   store::ObserveOption::New | store::ObserveOption::Old | store::ObserveOption::Initial,
                   [this](const store::Change &change) { sectionsChanged(change); });
    store::observe(this, this, printInfoPageSizeKeyPath, store::ObserveOption::New,
                   [this](const store::Change &) { pageSizeChanged(); });
    if (MVXPrintInfo *info = printInfo())
        store::observe(this, info, MVXPrintInfo::marginsKey, store::ObserveOption::Initial,
                       [this](const store::Change &) { updatePrintingMargins(); });
}

void MVXDocument::removeObservers()
{
    if (!_observing)
        return;
    _observing = false;
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (platform::UndoManager *undo = MVXModelUndo::undoManager(this))
        disconnect(undo, nullptr, this, nullptr);
    _replayDelay.reset();
    for (MVXSection *section : sections())
        stopObservingSection(section);
    store::removeObserver(this, this);
    if (MVXPrintInfo *info = printInfo())
        store::removeObserver(this, info, MVXPrintInfo::marginsKey);
}

void MVXDocument::setUpLayoutIfNeeded()
{
    for (MVXSection *section : sections()) {
        if (section->layout())
            continue;
        const MVXLayout *fitting = firstTemplateFittingPaper();
        FOLVIO_CHECK(fitting, "no layout templates to lay out a section with", return);
        section->setLayout(fitting->copyToManagedObjectContext(section->managedObjectContext()));
    }
}

void MVXDocument::fitLayoutsToPaper()
{
    for (MVXSection *section : sections()) {
        const MVXLayout *layout = section->layout();
        if (!layout || !section->imagesSet().isEmpty() || layoutFitsPaper(*layout))
            continue;
        const MVXLayout *fitting = firstTemplateFittingPaper();
        if (fitting && layoutFitsPaper(*fitting))
            section->setLayout(fitting->copyToManagedObjectContext(section->managedObjectContext()));
    }
}

bool MVXDocument::layoutFitsPaper(const MVXLayout &layout) const
{
    return layout.isCompatibleWithPageSizeAndMargins(pageSize(), printingMargins());
}

const MVXLayout *MVXDocument::firstTemplateFittingPaper()
{
    const QList<MVXLayout *> templates = availableLayouts();
    if (templates.isEmpty())
        return nullptr;
    const auto fitting = std::find_if(templates.cbegin(), templates.cend(),
                                      [this](const MVXLayout *candidate) { return layoutFitsPaper(*candidate); });
    return fitting != templates.cend() ? *fitting : templates.first();
}

void MVXDocument::observeSection(MVXSection *section)
{
    store::observe(this, section, layoutKey, store::ObserveOption::New | store::ObserveOption::Old,
                   [this](const store::Change &change) { layoutChanged(change); });
    platform::NotificationCenter::defaultCenter().addObserver(
        this, MVXBorderSettingsChanged, section, [this](const platform::Notification &) { borderChanged(); });
}

void MVXDocument::stopObservingSection(MVXSection *section)
{
    store::removeObserver(this, section, layoutKey);
    platform::NotificationCenter::defaultCenter().removeObserver(this, MVXBorderSettingsChanged, section);
}

// --- Reactions

void MVXDocument::sectionsChanged(const store::Change &change)
{
    if (change.kind == store::ChangeKind::Setting || change.kind == store::ChangeKind::Removal
        || change.kind == store::ChangeKind::Replacement) {
        for (MVXSection *section : change.oldObjects<MVXSection>())
            stopObservingSection(section);
    }
    if (change.kind == store::ChangeKind::Setting || change.kind == store::ChangeKind::Insertion
        || change.kind == store::ChangeKind::Replacement) {
        for (MVXSection *section : change.newObjects<MVXSection>())
            observeSection(section);
    }
}

void MVXDocument::layoutChanged(const store::Change &change)
{
    if (change.kind == store::ChangeKind::Setting) {
        if (const MVXLayout *old = change.oldObject<MVXLayout>())
            _previousLayoutWasFree = old->isFreeLayout();
    }
    // Whichever section's layout changed, the current section is the one laid out anew.
    MVXSection *section = currentSection();
    willChangeValueForKey(currentSectionKey);
    // The preparation is part of the one rebuild: what it announces (a new
    // border) must not start a rebuild of its own halfway through, which
    // would lay the cells out at their old sizes.
    updatePagesAndCellsAfter([&] {
        if (section && section->layout() && !isReplayingUndo())
            section->layout()->prepareSectionForLayout(section);
    });
    didChangeValueForKey(currentSectionKey);
    _previousLayoutWasFree = false;
    MVXNotificationWrapper::instance()->sendNotificationObject(MVXModelCurrentLayoutChangedNotification, this);
}

void MVXDocument::pageSizeChanged()
{
    MVXPrintInfo *info = printInfo();
    if (!info || !info->isValid())
        return;
    updatePagesAndCells();
    MVXModelUndo::setActionName(this, "changing page size");
}

void MVXDocument::borderChanged()
{
    updatePagesAndCells();
}

void MVXDocument::handleUpdatedImages()
{
    updatePagesAndCells();
    platform::NotificationQueue::defaultQueue().enqueue(MVXImageRefreshNotification, this);
}

// --- Queries

MVXSection *MVXDocument::currentSection() const
{
    const QList<MVXSection *> all = sections();
    return all.isEmpty() ? nullptr : all.first();
}

QList<MVXPage *> MVXDocument::pages() const
{
    QList<MVXPage *> all;
    for (MVXSection *section : sections())
        all << section->pages();
    return all;
}

qsizetype MVXDocument::numberOfPages() const
{
    qsizetype count = 0;
    for (MVXSection *section : sections())
        count += section->pagesSet().size();
    return count;
}

QSizeF MVXDocument::pageSize() const
{
    const MVXPrintInfo *info = printInfo();
    return info ? info->pageSize() : QSizeF();
}

void MVXDocument::setPageSize(const QSizeF &size)
{
    MVXPrintInfo *info = printInfo();
    FOLVIO_ASSERT(info, return);
    info->setPageSize(size);
}

bool MVXDocument::isRollPaper() const
{
    // Asked for every cell an event moves: the height alone decides.
    const MVXPrintInfo *info = printInfo();
    return info && std::isinf(std::abs(double(info->pageHeightValue())));
}

std::optional<qint16> MVXDocument::autoCutMode() const
{
    const MVXPrintInfo *info = printInfo();
    return info ? info->autoCutMode() : std::nullopt;
}

std::optional<qint16> MVXDocument::cropMarkMode() const
{
    const MVXPrintInfo *info = printInfo();
    return info ? info->cropMarkMode() : std::nullopt;
}

std::optional<bool> MVXDocument::printBorderless() const
{
    const MVXPrintInfo *info = printInfo();
    return info ? info->printBorderless() : std::nullopt;
}

std::optional<MVXPaperSourceInfo> MVXDocument::selectedPaperSource() const
{
    const MVXPrintInfo *info = printInfo();
    if (!info || info->printerName().isEmpty() || info->printSource().isEmpty())
        return std::nullopt;
    return MVXPaperSourceDirectory::shared().paperSource(info->printerName(), info->printSource(),
                                                         info->printBorderlessValue());
}

bool MVXDocument::canAutoCut() const
{
    const std::optional<MVXPaperSourceInfo> source = selectedPaperSource();
    return source && source->hasCutter;
}

QSizeF MVXDocument::minimumPageSize() const
{
    const std::optional<MVXPaperSourceInfo> source = selectedPaperSource();
    if (!source)
        return QSizeF(0.0, 0.0);
    return QSizeF(source->minimumPageSizeMM.width() * pointsPerMillimetre,
                  source->minimumPageSizeMM.height() * pointsPerMillimetre);
}

QList<MVXLayout *> MVXDocument::availableLayouts()
{
    if (!_availableLayouts)
        refreshAvailableLayouts();
    return *_availableLayouts;
}

void MVXDocument::refreshAvailableLayouts()
{
    _availableLayouts = MVXLayoutManager::sharedLayoutManager()->availableLayouts();
}

QStringList MVXDocument::keyPathsForValuesAffectingValueForKey(const QString &key) const
{
    if (key == pageSizeKey || key == autoCutModeKey || key == cropMarkModeKey || key == printBorderlessKey)
        return {QStringLiteral("printInfo.") + key};
    return gen::MVXDocument::keyPathsForValuesAffectingValueForKey(key);
}

std::optional<QVariant> MVXDocument::derivedValueForKey(const QString &key) const
{
    if (key == pageSizeKey)
        return QVariant(pageSize());
    if (key == autoCutModeKey || key == cropMarkModeKey || key == printBorderlessKey) {
        const MVXPrintInfo *info = printInfo();
        return info ? info->valueForKey(key) : QVariant();
    }
    if (key == currentSectionKey)
        return QVariant::fromValue(static_cast<store::ManagedObject *>(currentSection()));
    if (key == printingMarginsKey)
        return QVariantList{_printingMargins.top, _printingMargins.left, _printingMargins.bottom,
                            _printingMargins.right};
    return gen::MVXDocument::derivedValueForKey(key);
}

// --- Margins

void MVXDocument::setPrintingMargins(const MVXEdgeInsets &margins)
{
    if (margins == _printingMargins)
        return;
    willChangeValueForKey(printingMarginsKey);
    _printingMargins = margins;
    didChangeValueForKey(printingMarginsKey);
}

void MVXDocument::printersChanged()
{
    // The printers of a document opened with the program are read after it:
    // the margins they give are those the file was laid out with, no edit of
    // the user's while there is nothing to undo. Once there is, the layout
    // they change is a step like the others, so that undoing the steps
    // before it finds the cells they were made on.
    const platform::UndoManager *undo = MVXModelUndo::undoManager(this);
    std::optional<store::UndoRegistrationBlocker> unrecorded;
    if (undo && !undo->canUndo() && !undo->canRedo())
        unrecorded.emplace(managedObjectContext());
    updatePrintingMargins();
}

void MVXDocument::updatePrintingMargins()
{
    MVXEdgeInsets margins;
    if (const std::optional<MVXPaperSourceInfo> source = selectedPaperSource())
        margins = sideBySide(source->marginPoints, source->marginExtentsPoints);
    if (margins == _printingMargins)
        return;
    setPrintingMargins(margins);
    for (MVXSection *section : sections()) {
        const MVXLayout *layout = section->layout();
        if (layout && layout->needsUpdateWhenMarginsChange()) {
            updatePagesAndCells();
            return;
        }
    }
}

// --- Rebuild

bool MVXDocument::isReplayingUndo() const
{
    const platform::UndoManager *undoManager = MVXModelUndo::undoManager(this);
    return undoManager && (undoManager->isUndoing() || undoManager->isRedoing());
}

void MVXDocument::updatePagesAndCells()
{
    updatePagesAndCellsAfter({});
}

void MVXDocument::updatePagesAndCellsAfter(const std::function<void()> &change)
{
    // A request made while a rebuild runs, or while its held-back
    // announcements go out (observers of cell changes ask for one), is part
    // of that rebuild: its change runs, nothing is laid out or held back anew.
    if (isUpdatingPages) {
        if (change)
            change();
        return;
    }
    // Undo and redo restore a rebuild with the change that caused it: the
    // rebuild's own changes are part of the same step. Running the layout
    // again meanwhile would move cells the step is about to move back.
    const bool rebuilds = printInfo() && !isReplayingUndo();
    if (rebuilds)
        platform::NotificationCenter::defaultCenter().post(MVXModelDocumentWillUpdateNotification, this);
    {
        // Still set while the held-back announcements go out, so that
        // observers asking for a rebuild then are ignored.
        const QScopedValueRollback<bool> updating(isUpdatingPages, true);
        const MVXNotificationDelay delay;
        if (change)
            change();
        if (rebuilds)
            layOutSections();
    }
    if (rebuilds)
        sendDocumentUpdated();
}

void MVXDocument::layOutSections()
{
    for (MVXSection *section : sections()) {
        MVXLayout *layout = section->layout();
        if (!layout || layout->identifier().isEmpty())
            continue;
        QList<MVXImage *> visible;
        for (MVXImage *image : section->images()) {
            if (image->isHiddenValue())
                removeContentsFromImage(image);
            else
                visible << image;
        }
        if (layout->updatesCellRectsOrPages())
            MVXSectionRebuild(this, section, layout).run(visible);
    }
}

// --- Announcements

void MVXDocument::sendDocumentUpdated()
{
    MVXModelUndo::registerUndo(this, [this] { sendDocumentUpdated(); });
    platform::NotificationQueue::defaultQueue().enqueue(MVXDocumentModelUpdatedNotification, this);
}

// --- Removing placements

void MVXDocument::removeContentsFromImage(MVXImage *image)
{
    FOLVIO_ASSERT(image, return);
    for (MVXImageContent *content : image->imageContents())
        removeImageContent(content);
}

void MVXDocument::removeImageContent(MVXImageContent *imageContent)
{
    if (!imageContent)
        return;
    removeImageCell(imageContent->cell());
    if (MVXImage *image = imageContent->image())
        image->imageContentsSet().remove(imageContent);
    managedObjectContext()->deleteObject(imageContent);
}

void MVXDocument::removeImageCell(MVXCell *cell)
{
    if (!cell)
        return;
    if (MVXPage *page = cell->page())
        page->removeCell(cell);
    managedObjectContext()->deleteObject(cell);
}

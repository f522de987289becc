/*
 * Turns the five wished names into objects and shows them in the rows and menus. checkState runs
 * the fill methods from the printer down to the size; each looks for its name among what the
 * object above it offers, stores the match in _chosen and refills its row, or shows faded
 * placeholders when the step above has no choice. A click on a tile or a menu item only has to
 * record the new name and start another check, at once for tiles and through the event loop for
 * menus. Names without a match stay in _choice, so they can match again later.
 */
#include "shell/wizard/MVXStartWizardWindowController.h"

#include "layout/geometry/MVXMeasurementUtils.h"
#include "layout/geometry/MVXPageSize.h"
#include "media/models/MVXPrintMediaCVModel.h"
#include "media/models/MVXPrinterCVModel.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQuality.h"
#include "shell/wizard/MVXMenuPopUpButton.h"
#include "shell/wizard/MVXWizardQualityModel.h"
#include "shell/wizard/MVXWizardSizeModel.h"
#include "widgets/collection/MVXCollectionTile.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "widgets/desktop/MVXMenu.h"

#include "platform/MenuTitle.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace {

using WizardTiles = std::vector<std::unique_ptr<MVXCollectionModelBase>>;

// Placeholders show through at a fifth of their strength.
constexpr qreal kDisabledTileOpacity = 0.2;

// Fades the tile's picture and passes the tile on, so that it can wrap a factory call inside
// push_back.
template<typename Tile>
std::unique_ptr<Tile> placeholder(std::unique_ptr<Tile> tile)
{
    tile->setThumbnail(MVXModelledCollectionView::fadedPicture(tile->thumbnail(), kDisabledTileOpacity));
    return tile;
}

// For placeholder rows, which are filled without numbering; real tiles get their index while they
// are added.
void numberByPosition(WizardTiles &items)
{
    for (std::size_t position = 0; position < items.size(); ++position)
        items[position]->setItemIndex(qint64(position));
}

} // namespace

// Rebuilds everything from _choice. The order of the fill methods is fixed, as each reads what the
// ones before it left in _chosen: a media needs a printer, a quality needs a media, and so on.
void MVXStartWizardWindowController::checkState()
{
    // A call that arrives while a check is running is dropped, not postponed, so the running pass
    // is never restarted over a half-filled _chosen.
    if (_isCheckingState)
        return;
    _isCheckingState = true;
    // Drops objects that may belong to printers or media lists since replaced; the names in
    // _choice survive and are all that the search needs.
    _chosen = {};
    fillPrinters();
    fillMedia();
    fillQuality();
    fillSource();
    fillSizes();
    // Follows the order on screen, with Source before Size. Size is also the active step when
    // nothing is missing.
    if (!_chosen.printer)
        activateButton(Step::PrintTo);
    else if (!_chosen.media)
        activateButton(Step::PrintOn);
    else if (!_chosen.quality)
        activateButton(Step::Quality);
    else if (!_chosen.source)
        activateButton(Step::Source);
    else
        activateButton(Step::Size);
    _createButton->setEnabled(_chosen.printer && _chosen.media && _chosen.quality && _chosen.source && _chosen.size);
    _isCheckingState = false;
}

void MVXStartWizardWindowController::checkStateLater()
{
    // Queued even though the call comes from the same thread, so the check starts only after the
    // menu item's signal has returned. Qt drops the queued call if the wizard is destroyed first.
    QMetaObject::invokeMethod(this, &MVXStartWizardWindowController::checkState, Qt::QueuedConnection);
}

void MVXStartWizardWindowController::fillPrinters()
{
    const QList<std::shared_ptr<MVXPrinter>> &printers = _environment.manager.configuredPrinters();
    // A single printer leaves nothing to choose, so its name replaces whatever was asked for, even
    // the name of another printer.
    if (printers.size() == 1)
        _choice.printerName = printers.first()->printingQueueName();
    WizardTiles tiles;
    // -1 stands for no active tile and stays when no printer has the wanted name.
    qint64 active = -1;
    for (const std::shared_ptr<MVXPrinter> &printer : printers) {
        auto tile = std::make_unique<MVXPrinterCVModel>(printer);
        tile->setIsEnabled(true);
        tile->setItemIndex(qint64(tiles.size()));
        if (printer->printingQueueName() == _choice.printerName) {
            _chosen.printer = printer;
            active = tile->itemIndex();
        }
        tiles.push_back(std::move(tile));
    }
    // The content goes in before the active index, which counts within the new tiles. The other
    // rows keep the same order.
    _printToCollection->setContent(std::move(tiles));
    _printToCollection->setActiveItem(active);
}

// Shows one tile per paper maker, not per media, and hangs the maker's media in a pop-up on it.
// Without a printer, three faded makers are shown and the choices further down are cleared.
void MVXStartWizardWindowController::fillMedia()
{
    _chosen.media = nullptr;
    std::vector<std::unique_ptr<MVXPrintMediaCVModel>> makers;
    if (_chosen.printer) {
        _mediaManagerButton->setEnabled(true);
        MVXManagePrinting &manager = _environment.manager;
        const std::shared_ptr<MVXPrinterModel> model = manager.printerModelWithName(*_chosen.printer);
        for (const std::shared_ptr<MVXPrintMedia> &media :
             _chosen.printer->mediaTypes(model.get(), manager.userDefaults())) {
            // Groups by maker: media of the makers A, B, A give two tiles, the first holding two
            // media.
            auto maker = std::find_if(makers.begin(), makers.end(),
                                      [&media](const auto &tile) { return tile->vendor() == media->vendorName(); });
            if (maker == makers.end()) {
                makers.push_back(std::make_unique<MVXPrintMediaCVModel>(*media));
                makers.back()->setIsEnabled(true);
                // push_back may have moved the vector's storage, so the iterator is taken anew.
                maker = makers.end() - 1;
            }
            (*maker)->addMediaType(media, std::nullopt);
            // Only an exact name counts. If two media share it, the later one wins.
            if (media->mediaName() == _choice.mediaName)
                _chosen.media = media;
        }
        // Sorted before the tiles are numbered below, since the index must be the position in the
        // finished row. Makers that compare equal keep the printer's order.
        std::stable_sort(makers.begin(), makers.end(), [](const auto &a, const auto &b) {
            return MVXPrintMediaCVModel::vendorNameComparator(*a, *b) < 0;
        });
    } else {
        _mediaManagerButton->setEnabled(false);
        _chosen.quality = nullptr;
        _chosen.source = nullptr;
        _chosen.size = nullptr;
        for (const QString &vendor : {QStringLiteral("Epson"), QStringLiteral("Canson"), QStringLiteral("Tecco")})
            makers.push_back(placeholder(MVXPrintMediaCVModel::dummyMediaWithVendor(vendor)));
    }
    WizardTiles tiles;
    qint64 active = -1;
    for (std::unique_ptr<MVXPrintMediaCVModel> &maker : makers) {
        maker->setItemIndex(qint64(tiles.size()));
        // Compares the objects, not just the names, so a maker whose media happens to have the
        // same name is not marked.
        if (_chosen.media && maker->mediaForNameOrType(_chosen.media->mediaName(), false) == _chosen.media)
            active = maker->itemIndex();
        tiles.push_back(std::move(maker));
    }
    _printOnCollection->setContent(std::move(tiles));
    // Needs the new tiles in place, as it walks through the view's items and attaches a pop-up by
    // position.
    addMediaPopUps();
    _printOnCollection->setActiveItem(active);
}

// Gives each maker's tile a menu of its media. Each menu checks the wanted name for itself; the
// menus without it are left with no selected item.
void MVXStartWizardWindowController::addMediaPopUps()
{
    for (qsizetype position = 0; position < _printOnCollection->count(); ++position) {
        // The cast relies on fillMedia putting nothing but paper-maker models into this row.
        const auto *maker = static_cast<const MVXPrintMediaCVModel *>(_printOnCollection->itemAt(position));
        auto *popUp = new MVXMenuPopUpButton(tr("Choose a media"));
        popUp->setEnabled(maker->isEnabled());
        QAction *chosen = nullptr;
        for (const std::shared_ptr<CVMediaType> &entry : maker->categorizedMediaTypes()) {
            // The entry builds its own menu item and checks it against the wanted name. The
            // callback ends in a queued state check because that check replaces this very pop-up.
            QAction *item = entry->menuItemWithAction(
                [this](const std::shared_ptr<MVXPrintMedia> &media) { mediaSelected(media); }, _choice.mediaName,
                popUp->popUpMenu());
            popUp->popUpMenu()->addAction(item);
            if (item->isChecked())
                chosen = item;
        }
        popUp->selectItem(chosen);
        _printOnCollection->setTileWidget(position, popUp);
    }
}

// Offers the qualities of the chosen media, or three faded ones without a media.
void MVXStartWizardWindowController::fillQuality()
{
    _chosen.quality = nullptr;
    WizardTiles tiles;
    qint64 active = -1;
    if (_chosen.media) {
        const MVXPrintMedia::QualityList qualities = _chosen.media->qualitySettings();
        // As with a single printer, the only quality is taken without asking, and its name
        // overwrites the one wanted before.
        if (qualities.size() == 1)
            _choice.qualityName = qualities.first()->name();
        for (const std::shared_ptr<MVXPrintQuality> &quality : qualities) {
            auto tile = std::make_unique<MVXWizardQualityModel>(quality);
            tile->setItemIndex(qint64(tiles.size()));
            if (quality->name() == _choice.qualityName) {
                _chosen.quality = quality;
                active = tile->itemIndex();
            }
            tiles.push_back(std::move(tile));
        }
    } else {
        _chosen.source = nullptr;
        _chosen.size = nullptr;
        for (const QString &name : {QStringLiteral("draft"), QStringLiteral("normal"), QStringLiteral("high")})
            tiles.push_back(placeholder(MVXWizardQualityModel::dummyQualityWithName(name)));
        numberByPosition(tiles);
    }
    _qualityCollection->setContent(std::move(tiles));
    _qualityCollection->setActiveItem(active);
    // The box keeps its tick whatever the quality: it is the user's wish.
    _finestDetailsButton->setEnabled(_chosen.quality && _chosen.quality->allowsFinestDetails());
}

// Fills the source menu with what the printer offers for the chosen quality and the media accepts.
// Unlike printers and qualities, a single source is not picked by itself: its name must match.
void MVXStartWizardWindowController::fillSource()
{
    _chosen.source = nullptr;
    // The menu's first entry is permanent; only the sources after it are rebuilt.
    removeAllButFirstItem(*_sourcesPopup->popUpMenu());
    if (!_chosen.quality) {
        _chosen.size = nullptr;
        _sourcesPopup->selectItem(nullptr);
        _sourcesPopup->setEnabled(false);
        return;
    }
    _sourcesPopup->setEnabled(true);
    MVXManagePrinting &manager = _environment.manager;
    // A quality is found only under a media, and a media only under a printer, so both pointers
    // are set from here on.
    const std::shared_ptr<MVXPrinterModel> model = manager.printerModelWithName(*_chosen.printer);
    QAction *chosen = nullptr;
    for (const std::shared_ptr<MVXPaperSource> &source :
         _chosen.printer->paperSourcesForPrintQuality(model.get(), manager.userDefaults(), _chosen.quality.get())) {
        // A source refused for this media and quality is left out altogether. If it was the wanted
        // one, the step counts as unchosen while its name is kept.
        if (!_chosen.media->allowsPaperSourceQualityBorderless(*source, _chosen.quality.get(), false))
            continue;
        QAction *item = _sourcesPopup->popUpMenu()->addAction(platform::menuTitleForText(source->descriptiveName()));
        item->setCheckable(true);
        // The captured shared pointer keeps the source alive as long as its menu item can be
        // triggered.
        connect(item, &QAction::triggered, this, [this, source] { sourceSelected(source); });
        if (source->name() == _choice.sourceName) {
            _chosen.source = source;
            item->setChecked(true);
            chosen = item;
        }
    }
    _sourcesPopup->selectItem(chosen);
}

// Lists the sizes of the chosen source twice: all of them in the menu, and those with a tile of
// their own in the row for cut sheets or rolls.
void MVXStartWizardWindowController::fillSizes()
{
    _chosen.size = nullptr;
    const bool roll = _chosen.source && _chosen.source->isRollBased();
    _sizeCollectionRoll->setVisible(roll);
    _sizeCollectionCut->setVisible(!roll);
    // Switched before any content is set, since the tiles go to the row in use. The hidden row
    // keeps its old tiles until it is used again. Without a source the cut row shows the
    // placeholders.
    _sizeCollection = roll ? _sizeCollectionRoll : _sizeCollectionCut;
    const int unit = MVXMeasurementUtils::instance()->measurementToUse();
    removeAllButFirstItem(*_sizesPopup->popUpMenu());
    WizardTiles tiles;
    qint64 active = -1;
    QAction *chosen = nullptr;
    if (!_chosen.source) {
        // The placeholders follow the unit: A sizes for centimetres, sizes in inches for anything
        // else.
        const QStringList names = unit == MVXMeasurementUtils::Centimeters
                                      ? QStringList{QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("A2")}
                                      : QStringList{QStringLiteral("8x10"), QStringLiteral("11x14"), QStringLiteral("16x20")};
        for (const QString &name : names)
            tiles.push_back(placeholder(MVXWizardSizeModel::dummySizeWithName(name)));
        numberByPosition(tiles);
        _sizesPopup->setEnabled(false);
    } else {
        _sizesPopup->setEnabled(true);
        QMenu &menu = *_sizesPopup->popUpMenu();
        std::shared_ptr<MVXPageSize> previous;
        for (const std::shared_ptr<MVXPageSize> &size :
             _environment.manager.pageSizesForPaperSource(*_chosen.printer, *_chosen.source, false)) {
            auto *item = new QAction(platform::menuTitleForText(size->name()), &menu);
            item->setCheckable(true);
            connect(item, &QAction::triggered, this, [this, size] { sizeSelected(size); });
            const bool isChosen = size->name() == _choice.sizeName;
            if (isChosen) {
                item->setChecked(true);
                chosen = item;
                _chosen.size = size;
            }
            // Separates groups of neighbouring sizes: regions A, A, B give one separator, before
            // the third size. The manager's order is kept, so a region that returns later starts a
            // new group.
            if (previous && size->region() != previous->region())
                menu.addSeparator();
            menu.addAction(item);
            previous = size;
            std::unique_ptr<MVXWizardSizeModel> tile = MVXWizardSizeModel::initWithSizeIsRoll(size, roll, unit);
            // Sizes that would give an equal tile share the first one. The comparison takes time
            // for each tile already in the row.
            const bool known = tile && std::any_of(tiles.cbegin(), tiles.cend(), [&tile](const auto &other) {
                                   return static_cast<const MVXWizardSizeModel &>(*other).isEqual(*tile);
                               });
            // Such a size can be reached only through the menu, where it has been added already.
            // If it is the chosen one, no tile is marked and only the menu shows it.
            if (!tile || known)
                continue;
            tile->setItemIndex(qint64(tiles.size()));
            if (isChosen)
                active = tile->itemIndex();
            tiles.push_back(std::move(tile));
        }
    }
    _sizesPopup->selectItem(chosen);
    _sizeCollection->setContent(std::move(tiles));
    _sizeCollection->setActiveItem(active);
}

// Records the clicked tile's name and runs the check directly. The object put into _chosen is
// cleared and found again by that check, so the name is what lasts.
void MVXStartWizardWindowController::collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &view,
                                                                        qsizetype index)
{
    MVXCollectionModelBase *item = view.itemAt(index);
    if (!item)
        return;
    if (&view == _printToCollection) {
        const auto &tile = static_cast<const MVXPrinterCVModel &>(*item);
        _chosen.printer = tile.printer();
        _choice.printerName = tile.printer()->printingQueueName();
    } else if (&view == _qualityCollection) {
        const auto &tile = static_cast<const MVXWizardQualityModel &>(*item);
        _chosen.quality = tile.value();
        _choice.qualityName = tile.value()->name();
    } else if (&view == _sizeCollection) {
        const auto &tile = static_cast<const MVXWizardSizeModel &>(*item);
        _chosen.size = tile.value();
        _choice.sizeName = tile.value()->name();
        // Clears the old menu choice; the check below selects the item that belongs to the new
        // name.
        _sizesPopup->selectItem(nullptr);
    } else {
        // Media are chosen from the paper makers' pop-ups, not by their pictures.
        return;
    }
    view.setActiveItem(index);
    // Must stay last: the check gives the view new tiles, after which item and the references
    // taken from it no longer hold.
    checkState();
}

void MVXStartWizardWindowController::collectionViewUpdateItemWithModel(MVXModelledCollectionView &view,
                                                                       MVXCollectionTile &tile,
                                                                       const MVXCollectionModelBase &model)
{
    // Which model type a tile has depends only on its view, so each cast must match what the fill
    // method puts there. The last branch serves both size rows, including the one not in use.
    if (&view == _printToCollection)
        tile.caption = static_cast<const MVXPrinterCVModel &>(model).title();
    else if (&view == _printOnCollection)
        tile.caption = static_cast<const MVXPrintMediaCVModel &>(model).vendor();
    else if (&view == _qualityCollection)
        tile.caption = static_cast<const MVXWizardQualityModel &>(model).title();
    else
        tile.caption = static_cast<const MVXWizardSizeModel &>(model).title();
}

// The names further down stay as they are, so a quality or size that the new media also offers
// remains chosen after the check.
void MVXStartWizardWindowController::mediaSelected(const std::shared_ptr<MVXPrintMedia> &media)
{
    _chosen.media = media;
    _choice.mediaName = media->mediaName();
    // The printer offers the paper sources of the media it printed on last.
    if (_chosen.printer)
        _chosen.printer->setLastSelectedMediaName(media->mediaName());
    checkStateLater();
}

// Leaves the size's name alone: a size called A4 stays chosen if the new source offers one of that
// name, and otherwise the size step becomes open.
void MVXStartWizardWindowController::sourceSelected(const std::shared_ptr<MVXPaperSource> &source)
{
    _chosen.source = source;
    _choice.sourceName = source->name();
    checkStateLater();
}

void MVXStartWizardWindowController::sizeSelected(const std::shared_ptr<MVXPageSize> &size)
{
    _chosen.size = size;
    _choice.sizeName = size->name();
    // Unmarks the tile of the former size at once; the queued check marks the new size's tile, if
    // it has one.
    _sizeCollection->setActiveItem(-1);
    checkStateLater();
}

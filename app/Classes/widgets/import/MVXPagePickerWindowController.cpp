/*
 * Walks through the multi-page files one at a time, with _currentIndex naming the file shown. A
 * step in either direction stores the grid's selection, moves the index and calls updateButtons(),
 * which loads the new file and puts its earlier choice back. The choices live in _imageArray,
 * which the importer reads when the sheet has ended.
 */
#include "widgets/import/MVXPagePickerWindowController.h"

#include "widgets/import/MVXImportFile.h"
#include "widgets/import/MVXModalResponse.h"
#include "widgets/import/MVXPageCellDelegate.h"
#include "widgets/import/MVXPagePickerModel.h"

#include "platform/Assert.h"

#include <QItemSelection>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

MVXPagePickerWindowController::MVXPagePickerWindowController(QList<MVXImportedImage> imageArray, QWidget *parent)
    : MVXImportSheet(tr("Choose Pages"), parent), _imageArray(std::move(imageArray))
{
    const QSize thumbnail(kThumbnailSide, kThumbnailSide);
    _pages = new MVXPagePickerModel(thumbnail, devicePixelRatioF(), this);
    _imageBrowser = new QListView(this);
    _imageBrowser->setViewMode(QListView::IconMode);
    // Pages stay where they are and are never dragged out or dropped on.
    _imageBrowser->setMovement(QListView::Static);
    _imageBrowser->setDragEnabled(false);
    _imageBrowser->setDragDropMode(QAbstractItemView::NoDragDrop);
    _imageBrowser->setAcceptDrops(false);
    _imageBrowser->setSelectionMode(QAbstractItemView::ExtendedSelection);
    _imageBrowser->setSelectionRectVisible(true);
    _imageBrowser->setResizeMode(QListView::Adjust);
    _imageBrowser->setSpacing(10);
    // Thousands of pages are laid out a batch at a time without stalling the window.
    _imageBrowser->setUniformItemSizes(true);
    _imageBrowser->setLayoutMode(QListView::Batched);
    _imageBrowser->setBatchSize(200);
    // The delegate's size hint depends only on the thumbnail size and the font, not on the page,
    // as the uniform item sizes set above require.
    _imageBrowser->setItemDelegate(new MVXPageCellDelegate(thumbnail, _imageBrowser));
    // Setting the model gives the view its selection model for these pages, which updateButtons()
    // needs at the end of the constructor.
    _imageBrowser->setModel(_pages);

    contentLayout()->addWidget(textField());
    contentLayout()->addWidget(_imageBrowser, 1);
    resize(660, 520);

    FOLVIO_CHECK(!_imageArray.isEmpty(), "Image array is empty.", return);
    _currentIndex = 0;
    updateButtons();
}

MVXPagePickerWindowController::~MVXPagePickerWindowController() = default;

const MVXImportedImage *MVXPagePickerWindowController::currentImage() const
{
    return _currentIndex < _imageArray.size() ? &_imageArray.at(_currentIndex) : nullptr;
}

void MVXPagePickerWindowController::updateButtons()
{
    const MVXImportedImage *image = currentImage();
    FOLVIO_ASSERT(image != nullptr, return);
    // With three files the buttons read Cancel and Next on the first, Back and Next on the second,
    // Back and OK on the third.
    setStepTitles(_currentIndex > 0, _currentIndex + 1 < _imageArray.size());
    textField()->setText(tr("The file '%1' contains multiple pages. Please select the pages which you would like "
                           "to import.")
                            .arg(image->url().fileName()));
    // Resetting the model clears the grid's selection, so the old choice must be stored before
    // this and the new file's choice selected after it. The file is opened afresh each time it is
    // shown.
    _pages->setFile(MVXImportFile::open(image->url()));
    selectChosenPages();
}

void MVXPagePickerWindowController::selectChosenPages()
{
    QItemSelection selection;
    const int rows = _pages->rowCount();
    if (const auto &chosen = currentImage()->indexSet()) {
        // Runs of neighbouring pages make one range each.
        int first = -1;
        int last = -1;
        for (const quint32 page : *chosen) {
            // Stopping here, like the joining of neighbours below, relies on the pages coming in
            // ascending order. With 4 rows and pages 1, 2 and 7, the loop ends at 7 and rows 1 to
            // 2 are selected.
            if (page >= quint32(rows))
                break;
            if (first >= 0 && int(page) == last + 1) {
                last = int(page);
                continue;
            }
            // A gap closes the run so far: pages 0, 1, 2 and 5 give the ranges 0 to 2 and 5 to 5.
            // The last run has no page after it to close it, hence the same step after the loop.
            if (first >= 0)
                selection.select(_pages->index(first), _pages->index(last));
            first = last = int(page);
        }
        if (first >= 0)
            selection.select(_pages->index(first), _pages->index(last));
    }
    _imageBrowser->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // Gives the keyboard a starting point. NoUpdate keeps this from selecting the first page,
    // which would otherwise be imported without having been chosen.
    if (rows > 0)
        _imageBrowser->selectionModel()->setCurrentIndex(_pages->index(0), QItemSelectionModel::NoUpdate);
    _imageBrowser->scrollToTop();
}

void MVXPagePickerWindowController::storeSelection()
{
    // Rows are page numbers. With nothing selected an empty set is stored, and the importer leaves
    // such a file out.
    MVXImportedImage::IndexSet chosen;
    for (const QModelIndex &index : _imageBrowser->selectionModel()->selectedIndexes())
        chosen.insert(quint32(index.row()));
    _imageArray[_currentIndex].setIndexSet(std::move(chosen));
}

void MVXPagePickerWindowController::next()
{
    FOLVIO_ASSERT(currentImage() != nullptr, return);
    // Must run while _currentIndex still names the file whose pages are in the grid; after the
    // step the selection would be stored for the wrong file.
    storeSelection();
    if (_currentIndex + 1 < _imageArray.size()) {
        ++_currentIndex;
        updateButtons();
        return;
    }
    done(MVXModalResponseStop);
}

void MVXPagePickerWindowController::back()
{
    FOLVIO_ASSERT(currentImage() != nullptr, return);
    storeSelection();
    if (_currentIndex > 0) {
        --_currentIndex;
        updateButtons();
        return;
    }
    // The choice just stored has no effect in this case, because the importer discards the array
    // for any code other than MVXModalResponseStop.
    done(MVXModalResponseAbort);
}

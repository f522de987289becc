/*
 * Walks through the candidates' pages with two indices, _imageIndex and _pageIndex, which next()
 * and back() move before calling updateButtons(). That call opens the candidate's file if needed,
 * sets titles and text at once, and starts a worker job whose result reaches showPage(), which
 * fills the view and the profile menu. A choice in the menu goes through assignProfile() into
 * _imageSet under the current indices. The menu and the indices must therefore belong to the same
 * page whenever the menu is enabled.
 */
#include "widgets/import/MVXProfilePickerWindowController.h"

#include "document/image/MVXImageProperties.h"
#include "printing/colour/MVXColorUtils.h"
#include "widgets/import/MVXImportFile.h"
#include "widgets/import/MVXModalResponse.h"

#include "platform/Assert.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The pages the picker goes through for `candidate`: its chosen pages, or its
// first page when none were chosen (which is the page the import then takes).
MVXImportedImage::IndexSet pagesToShow(const MVXImportedImage &candidate)
{
    MVXImportedImage::IndexSet pages = candidate.indexSet().value_or(MVXImportedImage::IndexSet{});
    // A missing set and an empty one end up alike as {0}, so callers may dereference begin() and
    // rbegin() without a test.
    if (pages.empty())
        pages.insert(0);
    return pages;
}

// The page's picture fits into this size.
constexpr QSize kImageViewSize(420, 315);

} // namespace

MVXProfilePickerWindowController::MVXProfilePickerWindowController(QList<MVXImportedImage> imageSet, QWidget *parent)
    : MVXImportSheet(tr("Choose Color Profile"), parent), _imageSet(std::move(imageSet)),
      _worker(QStringLiteral("Profile picker page"), this)
{
    // A view of the page, nothing else: no editing, no drag and drop.
    _imageView = new QLabel(this);
    _imageView->setFixedSize(kImageViewSize);
    _imageView->setAlignment(Qt::AlignCenter);
    _profilePopup = new QComboBox(this);
    _profilePopup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // QComboBox sends activated only when the user picks an item, not when the code sets the
    // index, so filling the menu assigns nothing.
    connect(_profilePopup, &QComboBox::activated, this, &MVXProfilePickerWindowController::assignProfile);

    auto *profile = new QHBoxLayout;
    auto *profileLabel = new QLabel(tr("Profile:"), this);
    profileLabel->setBuddy(_profilePopup);
    profile->addWidget(profileLabel);
    profile->addWidget(_profilePopup, 1);
    contentLayout()->addWidget(_imageView, 0, Qt::AlignHCenter);
    contentLayout()->addWidget(textField());
    contentLayout()->addLayout(profile);

    // The widgets exist by now, but with an empty set no page is chosen and no job is started.
    FOLVIO_CHECK(!_imageSet.isEmpty(), "Image array is empty.", return);
    _imageIndex = 0;
    _pageIndex = *pagesToShow(_imageSet.first()).begin();
    updateButtons();
}

MVXProfilePickerWindowController::~MVXProfilePickerWindowController() = default;

const MVXImportedImage *MVXProfilePickerWindowController::currentImage() const
{
    return _imageIndex < _imageSet.size() ? &_imageSet.at(_imageIndex) : nullptr;
}

void MVXProfilePickerWindowController::updateButtons()
{
    const MVXImportedImage *image = currentImage();
    FOLVIO_ASSERT(image != nullptr, return);
    // _fileIndex starts at -1, so the first call opens a file; steps between pages of the same
    // candidate keep the one already open.
    if (_fileIndex != _imageIndex) {
        _file = MVXImportFile::open(image->url());
        _fileIndex = _imageIndex;
    }
    // The menu belongs to the page shown; it waits for the page's properties.
    _worker.cancel();
    // _pageIndex has already moved on, so a choice from the menu of the page before would be
    // stored for the wrong page.
    _profilePopup->setEnabled(false);
    // The picture is made in device pixels and then marked with the ratio: at a ratio of 2 it fits
    // into 840 x 630 pixels and still shows within 420 x 315.
    const qreal ratio = devicePixelRatioF();
    _worker.start(
        [file = _file, page = _pageIndex, size = kImageViewSize * ratio, ratio](const platform::OwnedWorker::IsCancelled &) {
            Page shown{file->properties(page), file->image(page, size)};
            shown.image.setDevicePixelRatio(ratio);
            return shown;
        },
        [this](const Page &page) { showPage(page); });

    const MVXImportedImage::IndexSet pages = pagesToShow(*image);
    // With the single candidate's pages {2, 5, 7}, page 5 has both an earlier and a later one,
    // while page 7 has only earlier ones.
    const bool earlier = _imageIndex > 0 || *pages.begin() < _pageIndex;
    const bool later = _imageIndex + 1 < _imageSet.size() || *pages.rbegin() > _pageIndex;
    setStepTitles(earlier, later);
    const QString file = image->url().fileName();
    if (pages.size() < 2)
        textField()->setText(
            tr("The file '%1' does not have an embedded color profile. Please select a profile from the list.")
                .arg(file));
    else
        textField()->setText(tr("Page %1 of the file '%2' does not have an embedded color profile. Please select a "
                               "profile from the list.")
                                .arg(_file->pageTitle(_pageIndex), file));
}

void MVXProfilePickerWindowController::showPage(const Page &page)
{
    // Picture and properties are tested separately: a page that cannot be decoded but whose
    // properties were read still gets its own menu.
    if (!page.image.isNull())
        _imageView->setPixmap(QPixmap::fromImage(page.image));
    if (page.properties.isEmpty())
        return;
    updateMenuForColorModel(page.properties.value(kMVXImagePropertyColorModel).toString(),
                            !page.properties.value(kMVXImagePropertyProfileName).toString().isEmpty());
    _profilePopup->setEnabled(_profilePopup->count() > 0);
}

void MVXProfilePickerWindowController::updateMenuForColorModel(const QString &colorModel, bool hasEmbeddedProfile)
{
    const MVXImportedImage *image = currentImage();
    FOLVIO_ASSERT(image != nullptr, return);
    // The default is only checked in the menu here; the candidate stores nothing until
    // assignProfile() runs.
    QString selected = image->profilePathForIndex(_pageIndex);
    if (selected.isEmpty())
        selected = MVXColorUtils::defaultProfilePathForColorModel(colorModel);
    const QString extra = hasEmbeddedProfile ? tr("Profile Embedded in Image") : tr("None");

    // Clearing and refilling change the current index several times; the blocker keeps those
    // signals from going out.
    const QSignalBlocker blocker(_profilePopup);
    _profilePopup->clear();
    // Stays -1 when no item is checked, which leaves the box without a selection instead of on the
    // first item that was added.
    int checked = -1;
    for (const MVXColorUtils::ProfileMenuItem &item :
         MVXColorUtils::profileMenuForColorModel(colorModel, selected, extra)) {
        if (item.isSeparator) {
            _profilePopup->insertSeparator(_profilePopup->count());
            continue;
        }
        // The count before the item is added is the index it will get. Separators count as well:
        // after two profiles and a separator, the next item has index 3.
        if (item.checked)
            checked = _profilePopup->count();
        _profilePopup->addItem(item.title, item.url);
    }
    _profilePopup->setCurrentIndex(checked);
}

void MVXProfilePickerWindowController::assignProfile(int item)
{
    FOLVIO_ASSERT(item >= 0 && item < _profilePopup->count() && currentImage() != nullptr, return);
    // Only the menu's own items name a path: installed profiles, or none.
    const QUrl profile = _profilePopup->itemData(item).toUrl();
    // This changes the sheet's own list, so whoever passed the candidates in has to read the
    // result from imageSet().
    _imageSet[_imageIndex].assignProfilePathForIndex(profile.isEmpty() ? QString() : profile.toLocalFile(),
                                                      _pageIndex);
}

void MVXProfilePickerWindowController::next()
{
    FOLVIO_ASSERT(currentImage() != nullptr, return);
    const MVXImportedImage::IndexSet pages = pagesToShow(*currentImage());
    // Finds the first chosen page after the current one: in {2, 5, 7}, page 5 leads to 7, and page
    // 7 leads to the first page of the next candidate.
    if (const auto following = pages.upper_bound(_pageIndex); following != pages.end()) {
        _pageIndex = *following;
    } else if (_imageIndex + 1 < _imageSet.size()) {
        ++_imageIndex;
        _pageIndex = *pagesToShow(_imageSet.at(_imageIndex)).begin();
    } else {
        // Past the last page the sheet ends; returning here keeps updateButtons() from starting
        // another job.
        done(MVXModalResponseStop);
        return;
    }
    updateButtons();
}

void MVXProfilePickerWindowController::back()
{
    FOLVIO_ASSERT(currentImage() != nullptr, return);
    const MVXImportedImage::IndexSet pages = pagesToShow(*currentImage());
    // Finds the current page itself, so the one before it is the target: in {2, 5, 7}, page 5
    // leads back to 2. From page 2 the step goes to the last page of the candidate before, so that
    // Back retraces Next.
    if (const auto current = pages.lower_bound(_pageIndex); current != pages.begin()) {
        _pageIndex = *std::prev(current);
    } else if (_imageIndex > 0) {
        --_imageIndex;
        _pageIndex = *pagesToShow(_imageSet.at(_imageIndex)).rbegin();
    } else {
        done(MVXModalResponseAbort);
        return;
    }
    updateButtons();
}

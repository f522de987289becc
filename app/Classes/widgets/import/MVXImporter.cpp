/*
 * Runs an import as a chain of steps over _importArray: sort the files by page count, let pages be
 * picked, fill in profiles, let missing profiles be picked, finish. A step that needs no sheet
 * calls the next one directly; otherwise it opens the sheet and returns, and the sheet's
 * finished() signal carries on the chain. Every path that is not cut short by destruction ends in
 * finishImport().
 */
#include "widgets/import/MVXImporter.h"

#include "document/image/MVXImage.h"
#include "document/image/MVXImageProperties.h"
#include "printing/colour/MVXColorUtils.h"
#include "widgets/import/MVXImportFile.h"
#include "widgets/import/MVXModalResponse.h"
#include "widgets/import/MVXPagePickerWindowController.h"
#include "widgets/import/MVXProfilePickerWindowController.h"

#include "platform/Assert.h"

#include <QHash>
#include <QUrl>

#include <utility>

namespace {

// Closes a sheet that is still up and lets it go once control is back in the
// event loop (it may be the sender of the signal being handled).
template<typename Sheet>
void releaseSheet(QPointer<Sheet> &sheet)
{
    if (!sheet)
        return;
    // Disconnected before it is hidden, so that nothing the sheet emits from here on calls back
    // into the importer, which may be in its destructor.
    sheet->disconnect();
    sheet->hide();
    sheet->deleteLater();
    sheet = nullptr;
}

} // namespace

MVXImporter::MVXImporter() = default;

MVXImporter::~MVXImporter()
{
    // The sheets are children of the window, not of the importer, and would otherwise stay up.
    // Each pointer is null if its sheet was never made or has already gone.
    releaseSheet(_pagePicker);
    releaseSheet(_profilePicker);
}

void MVXImporter::processImagePaths(const QStringList &paths, QWidget *window, const Imported &importBlock,
                                    const std::function<void()> &completionBlock)
{
    FOLVIO_ASSERT(importBlock && completionBlock, return);
    FOLVIO_CHECK(!_started, "an importer serves one import", return);
    // Never cleared again: _importArray and _profilePickerRows are filled for a single import and
    // are not emptied at its end.
    _started = true;
    _window = window;
    _importBlock = importBlock;
    _completionBlock = completionBlock;

    QList<MVXImportedImage> multiPage;
    for (const QString &path : paths) {
        const QUrl url = QUrl::fromLocalFile(path);
        const quint64 pages = MVXImage::imageCountForURL(url);
        if (pages == 0)
            continue;
        MVXImportedImage candidate = MVXImportedImage::importWithURL(url);
        // A single page leaves nothing to choose, so page 0 is taken at once. With a.png, b.pdf of
        // three pages and c.jpg, the array holds a and c here, and b joins it after the page
        // picker.
        if (pages == 1) {
            candidate.setIndexSet(MVXImportedImage::IndexSet{0});
            _importArray << candidate;
        } else {
            multiPage << candidate;
        }
    }
    if (multiPage.isEmpty()) {
        checkEmbeddedProfiles();
        return;
    }
    _pagePicker = new MVXPagePickerWindowController(std::move(multiPage), _window);
    connect(_pagePicker, &QDialog::finished, this, &MVXImporter::pagePickerSheetDidEnd);
    _pagePicker->open();
}

void MVXImporter::pagePickerSheetDidEnd(int returnCode)
{
    // Copied before releaseSheet() clears the pointer through which the choices are reached.
    const QList<MVXImportedImage> multiPage = _pagePicker ? _pagePicker->imageArray() : QList<MVXImportedImage>();
    releaseSheet(_pagePicker);
    if (returnCode != MVXModalResponseStop) {
        finishImport(false);
        return;
    }
    // A file left without a selected page drops out here. If that leaves the array empty, the
    // remaining steps pass straight through and only the completion block runs.
    for (const MVXImportedImage &candidate : multiPage)
        if (candidate.indexSet() && !candidate.indexSet()->empty())
            _importArray << candidate;
    checkEmbeddedProfiles();
}

void MVXImporter::checkEmbeddedProfiles()
{
    // The preferences and the installed profiles stay as they are while the
    // pages are checked: each colour model's default is looked up once.
    QHash<QString, QString> defaultProfiles;
    // An empty path is remembered like any other, so a colour model without a default is not
    // looked up again either.
    const auto defaultProfile = [&defaultProfiles](const QString &colorModel) {
        auto known = defaultProfiles.constFind(colorModel);
        if (known == defaultProfiles.cend())
            known = defaultProfiles.insert(colorModel, MVXColorUtils::defaultProfilePathForColorModel(colorModel));
        return *known;
    };
    QList<MVXImportedImage> withoutProfile;
    for (qsizetype row = 0; row < _importArray.size(); ++row) {
        MVXImportedImage &candidate = _importArray[row];
        // Opened once for all of the candidate's chosen pages.
        const std::unique_ptr<MVXImportFile> file = MVXImportFile::open(candidate.url());
        bool needsPicker = false;
        for (const quint32 page : candidate.indexSet().value_or(MVXImportedImage::IndexSet{})) {
            const QVariantMap properties = file->properties(page);
            // Two kinds of page are passed over: those whose properties cannot be read, which stay
            // in the candidate without a profile being assigned, and those that already name one.
            if (properties.isEmpty() || !properties.value(kMVXImagePropertyProfileName).toString().isEmpty())
                continue;
            const QString path = defaultProfile(properties.value(kMVXImagePropertyColorModel).toString());
            if (path.isEmpty())
                needsPicker = true;
            else
                candidate.assignProfilePathForIndex(path, page);
        }
        // One page without a default is enough to send the whole candidate to the picker. The copy
        // is taken after the loop, so it carries the defaults already assigned to its other pages.
        // Both lists grow together: entry i of withoutProfile belongs to row
        // _profilePickerRows[i].
        if (needsPicker) {
            withoutProfile << candidate;
            _profilePickerRows << row;
        }
    }
    if (withoutProfile.isEmpty()) {
        finishImport(true);
        return;
    }
    _profilePicker = new MVXProfilePickerWindowController(std::move(withoutProfile), _window);
    connect(_profilePicker, &QDialog::finished, this, &MVXImporter::profilePickerSheetDidEnd);
    _profilePicker->open();
}

void MVXImporter::profilePickerSheetDidEnd(int returnCode)
{
    const QList<MVXImportedImage> chosen = _profilePicker ? _profilePicker->imageSet() : QList<MVXImportedImage>();
    releaseSheet(_profilePicker);
    if (returnCode != MVXModalResponseStop) {
        finishImport(false);
        return;
    }
    // Relies on the picker returning its candidates in the order it was given them. With rows {1,
    // 4}, chosen[0] replaces _importArray[1] and chosen[1] replaces _importArray[4].
    for (qsizetype i = 0; i < chosen.size(); ++i)
        _importArray[_profilePickerRows.at(i)] = chosen.at(i);
    finishImport(true);
}

void MVXImporter::finishImport(bool import)
{
    // The owner may drop the importer in the completion block.
    const std::shared_ptr<MVXImporter> keepAlive = weak_from_this().lock();
    // The blocks are moved out before either runs, so a further call would find the members empty
    // and run neither.
    const Imported importBlock = std::exchange(_importBlock, {});
    const std::function<void()> completionBlock = std::exchange(_completionBlock, {});
    if (import && !_importArray.isEmpty() && importBlock)
        importBlock(_importArray);
    if (completionBlock)
        completionBlock();
}

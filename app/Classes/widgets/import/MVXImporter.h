#pragma once

#include "document/image/MVXImportedImage.h"
#include "widgets/import/MVXImageImporter.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class MVXPagePickerWindowController;
class MVXProfilePickerWindowController;

// Every image file that enters a document through a drop on a page or the
// Place command passes through one importer. It counts the pages of each
// file; lets the user choose the pages of multi-page files in the page
// picker; gives each chosen page without an embedded profile the user's
// default profile of the page's colour model, or lets the user choose one in
// the profile picker when there is no usable default; and hands the accepted
// candidates to the import block: the single-page files in the order of the
// paths, then the multi-page files of which pages were chosen. It never
// touches the model.
//
// One importer serves one import; make it with std::make_shared. It keeps
// itself alive through its finishing step, so its owner may drop it in the
// completion block. Destroying it while a picker is up cancels the import:
// the picker closes and neither block runs, so no block reaches a document
// whose window has gone. GUI thread only.
class MVXImporter final : public QObject, public MVXImageImporter, public std::enable_shared_from_this<MVXImporter>
{
    Q_OBJECT

public:
    MVXImporter();
    ~MVXImporter() override;

    // Imports the files at `paths` (any paths: each file is judged by its page
    // count, and files that cannot be read or have no pages are left out
    // without a message), showing the pickers as sheets on `window` (may be
    // null). Both blocks are required. `importBlock` runs at most once, only
    // with candidates; `completionBlock` runs exactly once, after it, also when
    // nothing is imported or the user cancelled a picker. When no picker is
    // needed both run before this returns.
    void processImagePaths(const QStringList &paths, QWidget *window, const Imported &importBlock,
                           const std::function<void()> &completionBlock) override;

private:
    void pagePickerSheetDidEnd(int returnCode);
    void checkEmbeddedProfiles();
    void profilePickerSheetDidEnd(int returnCode);
    void finishImport(bool import);

    QPointer<QWidget> _window;
    Imported _importBlock;
    std::function<void()> _completionBlock;
    QList<MVXImportedImage> _importArray;
    bool _started = false;
    QPointer<MVXPagePickerWindowController> _pagePicker;
    QPointer<MVXProfilePickerWindowController> _profilePicker;
    // Where the profile picker's candidates stand in _importArray.
    QList<qsizetype> _profilePickerRows;
};

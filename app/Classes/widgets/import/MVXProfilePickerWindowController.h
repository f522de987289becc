#pragma once

#include "document/image/MVXImportedImage.h"
#include "widgets/import/MVXImportSheet.h"

#include "platform/OwnedWorker.h"

#include <QImage>
#include <QList>
#include <QVariantMap>

#include <memory>

class MVXImportFile;
class QComboBox;
class QLabel;

// The sheet in which the user assigns an ICC profile to imported pages that
// have neither an embedded profile nor a usable default. It steps with Next
// and Back through every chosen page of every candidate, one page at a time,
// shows the page fitted to its view and offers the installed profiles of the
// page's colour model in a pop-up, with "Profile Embedded in Image" (or
// "None") last, which removes an assignment. A choice is stored in the
// candidate at once. Open it with open(). GUI thread only.
//
// Each candidate's file is opened once; a page is read and decoded off the
// GUI thread, and until it has come the pop-up is disabled (a page whose
// properties cannot be read keeps it so, and keeps the picture and menu of the
// page before). A candidate without chosen pages shows its first page.
class MVXProfilePickerWindowController final : public MVXImportSheet
{
    Q_OBJECT

public:
    // `imageSet`: the candidates to go through, in import order; must not be empty.
    explicit MVXProfilePickerWindowController(QList<MVXImportedImage> imageSet, QWidget *parent = nullptr);
    ~MVXProfilePickerWindowController() override;

    // The candidates with the profiles assigned so far.
    const QList<MVXImportedImage> &imageSet() const { return _imageSet; }
    // The candidate shown; nullptr only for an empty set.
    const MVXImportedImage *currentImage() const;
    // The page shown, one of the candidate's chosen pages.
    quint32 currentPage() const { return _pageIndex; }

    void next() override;
    void back() override;
    // Assigns the profile of the pop-up's item `item` to the page shown; the
    // last item, which names no profile, removes the page's assignment.
    void assignProfile(int item);
    // Shows the current page and brings titles, text and menu up to date.
    void updateButtons();
    // Fills the pop-up with the installed profiles of `colorModel`, the page's
    // assigned profile (else the model's default) checked; the last item reads
    // "Profile Embedded in Image" with `hasEmbeddedProfile`, else "None".
    void updateMenuForColorModel(const QString &colorModel, bool hasEmbeddedProfile);

    QLabel *imageView() const { return _imageView; }
    QComboBox *profilePopup() const { return _profilePopup; }

private:
    struct Page
    {
        QVariantMap properties;
        QImage image;
    };
    void showPage(const Page &page);

    QList<MVXImportedImage> _imageSet;
    qsizetype _imageIndex = 0;
    quint32 _pageIndex = 0;
    // The file of the candidate at _fileIndex, handed to the worker.
    std::shared_ptr<MVXImportFile> _file;
    qsizetype _fileIndex = -1;

    QLabel *_imageView = nullptr;
    QComboBox *_profilePopup = nullptr;
    // Last, so that it goes first: no page is read once the sheet goes.
    platform::OwnedWorker _worker;
};

#pragma once

#include "document/image/MVXImportedImage.h"
#include "widgets/import/MVXImportSheet.h"

#include <QList>

class MVXPagePickerModel;
class QListView;

// The sheet in which the user chooses the pages to import of files that hold
// more than one (multi-page PDF documents, TIFF files with several frames).
// It shows one file at a time as a grid of page thumbnails, several pages
// selectable; Next and Back step through the files, each storing the grid's
// selection as the chosen pages of the file left, so that coming back shows
// the choice again. Open it with open(). GUI thread only.
class MVXPagePickerWindowController final : public MVXImportSheet
{
    Q_OBJECT

public:
    // The grid's thumbnails fit into this square.
    static constexpr int kThumbnailSide = 128;

    // `imageArray`: the multi-page candidates in import order; must not be empty.
    explicit MVXPagePickerWindowController(QList<MVXImportedImage> imageArray, QWidget *parent = nullptr);
    ~MVXPagePickerWindowController() override;

    // The candidates with the choices stored so far.
    const QList<MVXImportedImage> &imageArray() const { return _imageArray; }
    // The candidate shown; nullptr only for an empty array.
    const MVXImportedImage *currentImage() const;

    void next() override;
    void back() override;
    // Brings the titles, the text and the grid up to date for the file shown.
    void updateButtons();

    QListView *imageBrowser() const { return _imageBrowser; }

private:
    void storeSelection();
    void selectChosenPages();

    QList<MVXImportedImage> _imageArray;
    qsizetype _currentIndex = 0;

    QListView *_imageBrowser = nullptr;
    MVXPagePickerModel *_pages = nullptr;
};

#pragma once

#include "editing/MVXCommand.h"
#include "editing/MVXPaletteServices.h"
#include "widgets/accordion/MVXAccordionContentDelegate.h"
#include "widgets/collection/MVXModelledCollectionViewDelegate.h"

#include <QPointer>
#include <QWidget>

class MVXDocument;
class MVXEditingCanvas;
class MVXModelledCollectionView;
class MVXPageNavigation;
class MVXOverviewRebuilder;
class QAbstractButton;
class QLabel;
class QToolButton;

// The palette "Page overview": every page of the document, section after
// section, as a tile with the page's picture and its number (from 1), the
// current page's tile highlighted by its blue shadow; a status line with the
// numbers of images and pages; the buttons of the window's page commands
// (MVXPageCommands) that add a page after the current one and delete the
// current page, shown as those commands are.
//
// It talks to its canvas only: page facts and pictures come from it, page
// commands are the window's actions, and the overview never changes the
// model itself. It marks the canvas's current page whenever that changes; a
// click on a tile makes its page the current one (the canvas scrolls to it).
// The tiles are rebuilt (MVXOverviewRebuilder) whenever the document announces
// an image refresh or the canvas an overview refresh, and not before the first
// such request. Once the document announces its closing, the overview lets
// the canvas go and keeps its tiles. Its services (the notification centre,
// the window's actions) come at construction. GUI thread only.
class MVXOverviewViewController final : public QWidget,
                                        public MVXAccordionContentDelegate,
                                        private MVXModelledCollectionViewDelegate
{
    Q_OBJECT

public:
    explicit MVXOverviewViewController(const MVXPaletteServices &services, QWidget *parent = nullptr);
    ~MVXOverviewViewController() override;

    // The canvas whose pages the overview shows (nullptr: none). The canvas
    // may go first; the overview then keeps its tiles and asks nothing more
    // of it.
    void setCanvas(MVXEditingCanvas *canvas);
    void unsetCanvas() { setCanvas(nullptr); }

    // --- MVXAccordionContentDelegate
    QImage accordionImage() const override;
    QString accordionButtonTitle() const override;
    // The status line for `images` images on `pages` pages.
    static QString statusText(quint64 images, quint64 pages);

    MVXModelledCollectionView *collectionView() const { return _collectionView; }
    QLabel *statusLabel() const { return _statusLabel; }
    QAbstractButton *newPageButton() const { return _newPageButton; }
    QAbstractButton *deletePageButton() const { return _deletePageButton; }

    // Asks for a rebuild of the tiles (a pending one takes the request in);
    // the status line follows at once.
    void refreshOverview();
    // A rebuild is pending or running.
    bool isRebuilding() const;

signals:
    // A rebuild gave the tiles their new content, `pages` tiles.
    void rebuilt(qsizetype pages);

private:
    void buildView();
    // A button that shows the window's action of `command`.
    QToolButton *commandButton(MVXCommand command);
    MVXEditingCanvas *canvas() const;
    void observeDocument();
    // The canvas's current page; the first while there is no canvas.
    qsizetype currentPage() const;
    // Marks the page: its tile becomes the selected and active one (scrolled
    // into view).
    void markPage(qsizetype index);
    void closingDocument();

    // --- MVXModelledCollectionViewDelegate
    void collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &view, qsizetype index) override;
    void collectionViewUpdateItemWithModel(MVXModelledCollectionView &view, MVXCollectionTile &tile,
                                           const MVXCollectionModelBase &model) override;

    const MVXPaletteServices _services;
    MVXEditingCanvas *_canvas = nullptr;
    // The canvas's page navigation, which goes with the canvas.
    QPointer<MVXPageNavigation> _navigation;
    QPointer<MVXDocument> _document;
    MVXModelledCollectionView *_collectionView = nullptr;
    QLabel *_statusLabel = nullptr;
    QAbstractButton *_newPageButton = nullptr;
    QAbstractButton *_deletePageButton = nullptr;
    MVXOverviewRebuilder *_rebuilder = nullptr;
};

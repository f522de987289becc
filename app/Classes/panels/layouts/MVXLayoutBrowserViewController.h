#pragma once

#include "editing/MVXPaletteServices.h"
#include "panels/layouts/MVXLayoutListModel.h"
#include "widgets/accordion/MVXAccordionContentDelegate.h"
#include "widgets/collection/MVXModelledCollectionViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class MVXDocument;
class MVXEditingCanvas;
class MVXLayout;
class MVXLayoutPreviews;
class MVXModelledCollectionView;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListView;
class QMenu;
class QStackedWidget;
class QVariantAnimation;

// The palette "Layouts": the layout templates available to the document in
// one of three presentations (a grid of 70 × 88 previews, a list of names
// and descriptions, an icon list), narrowed by a template group and a search
// text. The template of the current section is marked; templates that do not
// fit the page and its printing margins, or that the user switched off, are
// gray and crossed and cannot be applied. A click on a usable tile or row
// applies a copy of its template to the current section, as one undo step.
//
// Operations: a context menu deletes a user template or switches a standard
// one off or on; a user template's name and description are edited in place
// (a name another template has is refused); the options menu shows the
// window's command that saves the current page as a template; two check boxes set the document's scale- and
// rotate-to-fit flags (and the defaults of new documents); the option area
// above the presentations slides open and shut.
//
// The browser reloads when the page size, the printing margins or the list of
// templates change. Marking the current template never applies anything:
// only the user's gestures do. Once the document announces its closing, the
// browser lets it go.
//
// Its services come at construction: the notification centre, the user
// defaults (the fit defaults of new documents), the template catalogue and
// the window's actions (the options menu). GUI thread only.
class MVXLayoutBrowserViewController final : public QWidget,
                                             public MVXAccordionContentDelegate,
                                             private MVXModelledCollectionViewDelegate
{
    Q_OBJECT

public:
    enum Presentation { GridPresentation = 0, ListPresentation = 1, IconListPresentation = 2 };
    // Size of a tile's picture, points.
    static constexpr QSize tilePictureSize{70, 88};
    // Height of the open option area, points.
    static constexpr int optionAreaHeight = 47;
    static constexpr int optionAnimationMs = 250;

    explicit MVXLayoutBrowserViewController(const MVXPaletteServices &services, QWidget *parent = nullptr);
    ~MVXLayoutBrowserViewController() override;

    // --- Document and canvas
    MVXDocument *document() const;
    // Stops following the document held so far and follows `document` (nullptr: none).
    void setDocument(MVXDocument *document);
    // Follows the document of `canvas` (nullptr: none).
    void setCanvas(MVXEditingCanvas *canvas);
    void unsetCanvas() { setCanvas(nullptr); }

    // --- Rows: the listed templates, in the document's order
    const QList<MVXLayout *> &arrangedLayouts() const { return _arranged; }
    // nullptr outside the list.
    MVXLayout *layoutForRow(qsizetype row) const;
    // The template fits the document's page and printing margins.
    bool canPageHoldLayoutAtRow(qsizetype row) const;
    // It fits and is switched on.
    bool isLayoutUsableAtRow(qsizetype row) const;
    // The list again from the document's templates, the group and the search
    // text; every presentation shows it afresh and marks the current template.
    void doReload();
    // Marks the first listed template whose fingerprint is that of the
    // current section's layout (selected row, active tile), or none.
    void selectCurrentLayout();
    // A copy of the template at `row` becomes the current section's layout,
    // one undo step; nothing outside the list.
    void selectLayoutAtIndex(qsizetype row);
    // The pictures of the current paper.
    MVXLayoutPreviews previews() const;

    // --- Presentation and filter
    void setPresentation(Presentation presentation);
    Presentation presentation() const;
    int templateGroup() const { return _templateGroup; }
    // Lists the group of `tag` (MVXLayoutFilter::GroupTag; any other tag
    // lists every template) and shows it in the group pop-up when it has an
    // item of that tag.
    void setTemplateGroup(int tag);
    void setSearchText(const QString &text);

    // --- Template operations
    // The context menu for the template at `row` (−1: none): delete for a
    // user template, switch off for a switched-on standard template, switch
    // on for a switched-off one. Its commands act on the template listed at
    // `row` now, whatever the list holds when they run. nullptr for a row
    // outside the list.
    QMenu *contextMenuForRow(qsizetype row);
    // Removes a user template from the user's templates and lists again.
    void deleteTemplate(MVXLayout *layout);
    void deactivateTemplate(MVXLayout *layout);
    // Once no template is switched off, the group of every switched-on template is chosen.
    void reactivateTemplate(MVXLayout *layout);
    // Name and description edited in the row of `row`: a name another
    // template already has is refused with an alert (OK edits on, Cancel
    // gives up); otherwise both are stored, and the template applied again
    // when it was the current one. Answers whether the edit was taken.
    bool endEditing(qsizetype row, const QString &name, const QString &description);
    void scaleToFitPressed(bool on);
    void rotateToFitPressed(bool on);
    // Slides the option area open when it is shut, shut when it is open.
    void showHideOptions();
    QVariantAnimation *optionsAnimation() const { return _optionsAnimation; }

    // --- Widgets
    MVXModelledCollectionView *collectionView() const { return _collectionView; }
    QListView *listTableView() const { return _listTableView; }
    QListView *iconTableView() const { return _iconTableView; }
    MVXLayoutListModel *listModel() const { return _listModel; }
    MVXLayoutListModel *iconModel() const { return _iconModel; }
    QComboBox *templateGroupButton() const { return _templateGroupButton; }
    QLineEdit *searchField() const { return _searchField; }
    QButtonGroup *listStyleButton() const { return _listStyleButton; }
    QCheckBox *scaleToFitButton() const { return _scaleToFitButton; }
    QCheckBox *rotateToFitButton() const { return _rotateToFitButton; }
    QAbstractButton *showOptionsButton() const { return _showOptionsButton; }
    QWidget *optionsView() const { return _optionsView; }
    QStackedWidget *presentations() const { return _presentations; }

    // --- MVXAccordionContentDelegate
    QImage accordionImage() const override;
    QString accordionButtonTitle() const override;
    bool hasOptionsMenu() const override { return true; }
    std::unique_ptr<QMenu> optionsMenu() override;
    std::optional<QString> getToolTip() const override;

private:
    void buildView();
    QWidget *buildOptionArea();
    QListView *buildTable(MVXLayoutListModel *model, int rowHeight, bool withPicture);
    void buildContextMenu();
    void observeDocument();
    void stopObservingDocument();
    void closingDocument();
    // Runs `reaction` to a change of the document or of its layout, unless
    // such a reaction is under way.
    void reactUnlessUpdating(const std::function<void()> &reaction);
    void refreshFitButtons();
    void refreshCollectionView(const MVXLayoutPreviews &previews);
    void refreshGroupItems();
    bool isSwitchedOn(const MVXLayout &layout) const;
    bool fits(const MVXLayout &layout) const;
    void tableSelectionChanged(QListView *table);
    void showTableMenu(QListView *table, const QPoint &position);
    // The template the context menu was prepared for, when still listed.
    MVXLayout *menuTemplate() const;
    bool isCurrentTemplate(const MVXLayout &layout) const;

    // --- MVXModelledCollectionViewDelegate
    void collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &view, qsizetype index) override;
    void collectionViewUpdateItemWithModel(MVXModelledCollectionView &view, MVXCollectionTile &tile,
                                           const MVXCollectionModelBase &model) override;
    QMenu *collectionViewUpdateMenuForItemIndex(MVXModelledCollectionView &view, QMenu *menu,
                                                qint64 index) override;

    const MVXPaletteServices _services;
    QPointer<MVXDocument> _document;
    // Set while the browser reacts to a change of the document or of its
    // layout; nested reactions are ignored.
    bool _isUpdatingInternally = false;
    // Set while the browser marks the current template: the tables' selection
    // changes are its own then, not the user's.
    bool _isMarkingCurrent = false;
    QList<MVXLayout *> _arranged;
    int _templateGroup = 0;

    MVXModelledCollectionView *_collectionView = nullptr;
    QListView *_listTableView = nullptr;
    QListView *_iconTableView = nullptr;
    MVXLayoutListModel *_listModel = nullptr;
    MVXLayoutListModel *_iconModel = nullptr;
    QStackedWidget *_presentations = nullptr;
    QComboBox *_templateGroupButton = nullptr;
    QLineEdit *_searchField = nullptr;
    QButtonGroup *_listStyleButton = nullptr;
    QCheckBox *_scaleToFitButton = nullptr;
    QCheckBox *_rotateToFitButton = nullptr;
    QAbstractButton *_showOptionsButton = nullptr;
    QWidget *_optionsView = nullptr;
    QVariantAnimation *_optionsAnimation = nullptr;

    QMenu *_contextMenu = nullptr;
    QAction *_deleteAction = nullptr;
    QAction *_deactivateAction = nullptr;
    QAction *_reactivateAction = nullptr;
    QPointer<MVXLayout> _menuLayout;
};

/*
 * Lists the document's layout templates as a tile grid, a text list and a list with pictures, and
 * applies the one picked to the current section. doReload() filters the templates into _arranged,
 * whose indices serve as row numbers in the three presentations, so they have to be refilled
 * together. A pick passes a usability check and reaches selectLayoutAtIndex(), which gives the
 * section a copy; the layout notification then moves the mark through selectCurrentLayout().
 * _isMarkingCurrent tells the browser's own selection changes from the user's, and
 * _isUpdatingInternally drops reactions raised inside a running one.
 */
#include "panels/layouts/MVXLayoutBrowserViewController.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXSection.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "editing/MVXEditingCanvas.h"
#include "layout/kinds/MVXCustomLayout.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"
#include "widgets/collection/MVXCollectionTile.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "panels/layouts/MVXLayoutBrowserModel.h"
#include "panels/layouts/MVXLayoutFilter.h"
#include "panels/layouts/MVXLayoutPreviews.h"
#include "panels/layouts/MVXLayoutRowDelegate.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoGroup.h"
#include "platform/store/Observation.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

// The groups of the pop-up, in the order shown.
struct TemplateGroup
{
    // Source text only marked for translation here; buildView() translates it with tr(). The
    // context in the macro has to stay the class name, or tr() finds no translation.
    const char *title;
    // The filter value kept as the pop-up item's data, so that items are found by tag and their
    // order can change freely.
    int tag;
};
const TemplateGroup kTemplateGroups[] = {
    {QT_TRANSLATE_NOOP("MVXLayoutBrowserViewController", "All templates"), MVXLayoutFilter::AllSwitchedOn},
    {QT_TRANSLATE_NOOP("MVXLayoutBrowserViewController", "Free"), MVXLayoutFilter::Free},
    {QT_TRANSLATE_NOOP("MVXLayoutBrowserViewController", "Grids"), MVXLayoutFilter::Grid},
    {QT_TRANSLATE_NOOP("MVXLayoutBrowserViewController", "Packings"), MVXLayoutFilter::Pack},
    {QT_TRANSLATE_NOOP("MVXLayoutBrowserViewController", "User templates"), MVXLayoutFilter::User},
    {QT_TRANSLATE_NOOP("MVXLayoutBrowserViewController", "Gallery wraps"), MVXLayoutFilter::GalleryWrap},
    {QT_TRANSLATE_NOOP("MVXLayoutBrowserViewController", "Switched off"), MVXLayoutFilter::SwitchedOff},
};

const int kListRowHeight = 40;
const int kIconRowHeight = 60;

} // namespace

MVXLayoutBrowserViewController::MVXLayoutBrowserViewController(const MVXPaletteServices &services, QWidget *parent)
    : QWidget(parent), _services(services)
{
    buildView();
    // Comes after buildView() because it touches the check boxes, the search field and the lists.
    // It puts the pane in its empty state: no rows, fit boxes unchecked and disabled.
    setDocument(nullptr);
}

MVXLayoutBrowserViewController::~MVXLayoutBrowserViewController()
{
    // The registered callbacks capture this and must not outlive it.
    stopObservingDocument();
}

MVXDocument *MVXLayoutBrowserViewController::document() const
{
    return _document;
}

// --- Set-up

void MVXLayoutBrowserViewController::buildView()
{
    _listModel = new MVXLayoutListModel(this);
    // Both models get the same rows in doReload(); only this one is also given a picture maker.
    _iconModel = new MVXLayoutListModel(this);
    // Edits from either table end in endEditing(). The row it passes on is an index into
    // _arranged, which holds for both models as their rows are set from the same list.
    const auto edit = [this](qsizetype row, const QString &name, const QString &description) {
        return endEditing(row, name, description);
    };
    _listModel->setEditHandler(edit);
    _iconModel->setEditHandler(edit);

    _collectionView = new MVXModelledCollectionView(this);
    MVXCollectionTilePrototype tile;
    // The tile is the picture plus a frame for the caption. With a picture of 100 by 80, the tile
    // is 120 by 110, the picture covers y 4 to 84 and the caption y 88 to 106, leaving 4 pixels
    // below. A change to one of these numbers needs the others checked.
    tile.size = QSize(tilePictureSize.width() + 20, tilePictureSize.height() + 30);
    tile.pictureRect = QRect(QPoint(10, 4), tilePictureSize);
    tile.captionRect = QRect(2, tilePictureSize.height() + 8, tile.size.width() - 4, 18);
    _collectionView->setTilePrototype(tile);
    _collectionView->setCollectionDelegate(this);
    _listTableView = buildTable(_listModel, kListRowHeight, false);
    _iconTableView = buildTable(_iconModel, kIconRowHeight, true);
    // The cast relies on buildTable() installing an MVXLayoutRowDelegate; a different delegate
    // there would make it invalid.
    auto *iconRows = static_cast<MVXLayoutRowDelegate *>(_iconTableView->itemDelegate());
    _iconModel->setPictureMaker(iconRows->pictureSize(), [this](const MVXLayoutListModel::Row &row,
                                                                const QSize &size) {
        // Built at each call and not captured once, so that a picture is drawn for the document
        // and page size of that moment.
        const MVXLayoutPreviews pictures = previews();
        return row.usable && row.layout ? pictures.previewImage(*row.layout, size, true)
                                        : pictures.unselectableImage(size);
    });

    _presentations = new QStackedWidget(this);
    // The order of the pages must match the values of Presentation, since setPresentation() and
    // presentation() convert directly between the value and the page index.
    _presentations->addWidget(_collectionView);
    _presentations->addWidget(_listTableView);
    _presentations->addWidget(_iconTableView);

    _templateGroupButton = new QComboBox(this);
    for (const TemplateGroup &group : kTemplateGroups)
        _templateGroupButton->addItem(tr(group.title), group.tag);
    // activated comes only from the user's choice, not from setCurrentIndex(), so
    // setTemplateGroup() can set the item without calling itself again.
    connect(_templateGroupButton, &QComboBox::activated, this,
            [this] { setTemplateGroup(_templateGroupButton->currentData().toInt()); });
    _searchField = new QLineEdit(this);
    _searchField->setPlaceholderText(tr("Search"));
    _searchField->setClearButtonEnabled(true);
    // textChanged is also sent for text set by code, which setSearchText() relies on. Setting the
    // text already there sends nothing and so does not reload.
    connect(_searchField, &QLineEdit::textChanged, this, [this] { doReload(); });

    _listStyleButton = new QButtonGroup(this);
    auto *styles = new QHBoxLayout;
    styles->setSpacing(0);
    const QString styleTitles[] = {tr("Grid"), tr("List"), tr("Icons")};
    // The enum value serves three times: as index into the titles, as button id and, through
    // idClicked, as the presentation to show. A new presentation needs a title and a page at the
    // same position.
    for (int style = GridPresentation; style <= IconListPresentation; ++style) {
        auto *button = new QToolButton(this);
        button->setText(styleTitles[style]);
        button->setCheckable(true);
        button->setChecked(style == GridPresentation);
        _listStyleButton->addButton(button, style);
        styles->addWidget(button);
    }
    connect(_listStyleButton, &QButtonGroup::idClicked, this,
            [this](int id) { setPresentation(Presentation(id)); });
    auto *showOptions = new QToolButton(this);
    showOptions->setText(tr("Options"));
    showOptions->setToolTip(tr("Show or hide the layout options"));
    connect(showOptions, &QToolButton::clicked, this, &MVXLayoutBrowserViewController::showHideOptions);
    _showOptionsButton = showOptions;

    // The sidebar is narrow: the pop-up has a row of its own, above the
    // presentation buttons, and shows its whole titles.
    auto *bar = new QVBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    bar->addWidget(_templateGroupButton);
    auto *buttons = new QHBoxLayout;
    buttons->addLayout(styles);
    buttons->addStretch(1);
    buttons->addWidget(_showOptionsButton);
    bar->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(_searchField);
    layout->addWidget(buildOptionArea());
    layout->addWidget(_presentations, 1);

    buildContextMenu();
}

QListView *MVXLayoutBrowserViewController::buildTable(MVXLayoutListModel *model, int rowHeight, bool withPicture)
{
    auto *table = new QListView(this);
    table->setModel(model);
    // A view does not take ownership of its delegate, so the table is made its parent.
    table->setItemDelegate(new MVXLayoutRowDelegate(rowHeight, withPicture, table));
    table->setUniformItemSizes(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QWidget::customContextMenuRequested, this,
            [this, table](const QPoint &position) { showTableMenu(table, position); });
    // Has to follow setModel(), which gives the view a new selection model; a connection made
    // earlier would be to the wrong one.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, table] { tableSelectionChanged(table); });
    return table;
}

QWidget *MVXLayoutBrowserViewController::buildOptionArea()
{
    _optionsView = new QWidget(this);
    _scaleToFitButton = new QCheckBox(tr("Scale to fit"), _optionsView);
    _rotateToFitButton = new QCheckBox(tr("Rotate to fit"), _optionsView);
    // clicked and not toggled: refreshFitButtons() checks the boxes from code, and that must not
    // be written back to the user defaults and the document.
    connect(_scaleToFitButton, &QCheckBox::clicked, this, &MVXLayoutBrowserViewController::scaleToFitPressed);
    connect(_rotateToFitButton, &QCheckBox::clicked, this, &MVXLayoutBrowserViewController::rotateToFitPressed);
    auto *options = new QVBoxLayout(_optionsView);
    options->setContentsMargins(8, 2, 8, 2);
    options->setSpacing(2);
    options->addWidget(_scaleToFitButton);
    options->addWidget(_rotateToFitButton);
    // Open at first; the area slides by its height, the presentations take what it leaves.
    _optionsView->setFixedHeight(optionAreaHeight);
    _optionsAnimation = new QVariantAnimation(this);
    _optionsAnimation->setDuration(optionAnimationMs);
    _optionsAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    // A fixed height sets the minimum and the maximum together. showHideOptions() reads the
    // maximum to learn whether the area is open: if optionAreaHeight were 50, an open area slides
    // from 50 to 0, and the next call finds 0 and slides back to 50.
    connect(_optionsAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &height) { _optionsView->setFixedHeight(height.toInt()); });
    return _optionsView;
}

void MVXLayoutBrowserViewController::setDocument(MVXDocument *document)
{
    // Must run while _document is still the old one, because stopObservingDocument() takes from it
    // what to stop observing.
    stopObservingDocument();
    _document = document;
    observeDocument();
    refreshFitButtons();
    doReload();
}

void MVXLayoutBrowserViewController::setCanvas(MVXEditingCanvas *canvas)
{
    setDocument(canvas ? canvas->document() : nullptr);
}

void MVXLayoutBrowserViewController::observeDocument()
{
    if (!_document)
        return;
    // Which templates fit has changed.
    const auto paperChanged = [this](const store::Change &) { reactUnlessUpdating([this] { doReload(); }); };
    // Page size and margins decide what fits() answers, and with it which rows are usable and how
    // the previews look, so either change needs a full reload.
    store::observe(this, _document, MVXDocument::pageSizeKey, store::ObserveOption::New, paperChanged);
    store::observe(this, _document, MVXDocument::printingMarginsKey, store::ObserveOption::New, paperChanged);
    const auto fitChanged = [this](const store::Change &) { reactUnlessUpdating([this] { refreshFitButtons(); }); };
    store::observe(this, _document, gen::MVXDocumentAttributes::scaleToFit, store::ObserveOption::New, fitChanged);
    store::observe(this, _document, gen::MVXDocumentAttributes::rotateToFit, store::ObserveOption::New, fitChanged);

    platform::NotificationCenter &center = *_services.notificationCenter;
    // Only the mark moves here; the rows do not depend on which template the section uses.
    center.addObserver(this, MVXModelCurrentLayoutChangedNotification, _document,
                       [this](const platform::Notification &) {
                           reactUnlessUpdating([this] { selectCurrentLayout(); });
                       });
    // Unlike the reactions above, this one is not held back by _isUpdatingInternally: _arranged
    // has to follow a changed template list even while another reaction runs.
    center.addObserver(this, kMVXModelLayoutsChangedNotification, _document,
                       [this](const platform::Notification &) { doReload(); });
    center.addObserver(this, MVXClosingDocumentNotification, _document,
                       [this](const platform::Notification &) { closingDocument(); });
}

void MVXLayoutBrowserViewController::stopObservingDocument()
{
    if (_document)
        store::removeObserver(this, _document);
    _services.notificationCenter->removeObserver(this);
}

void MVXLayoutBrowserViewController::closingDocument()
{
    // Going through setDocument() ends the observation and also empties the lists and disables the
    // fit boxes, so the pane no longer works on the closing document.
    setDocument(nullptr);
}

// Runs the reaction unless another one is already running. A nested one is dropped, not queued, so
// a reaction must itself bring up to date what its own changes affect.
void MVXLayoutBrowserViewController::reactUnlessUpdating(const std::function<void()> &reaction)
{
    if (_isUpdatingInternally)
        return;
    _isUpdatingInternally = true;
    reaction();
    _isUpdatingInternally = false;
}

void MVXLayoutBrowserViewController::refreshFitButtons()
{
    // Without a document both boxes are unchecked and disabled. Setting them here does not trigger
    // their clicked handlers.
    _scaleToFitButton->setChecked(_document && _document->scaleToFitValue());
    _rotateToFitButton->setChecked(_document && _document->rotateToFitValue());
    _scaleToFitButton->setEnabled(_document);
    _rotateToFitButton->setEnabled(_document);
}

// --- Rows

MVXLayout *MVXLayoutBrowserViewController::layoutForRow(qsizetype row) const
{
    // A row outside the list gives nullptr, which callers use as their range check: with 12
    // templates, rows 0 to 11 are valid, while -1 and 12 are not.
    return row >= 0 && row < _arranged.size() ? _arranged.at(row) : nullptr;
}

bool MVXLayoutBrowserViewController::isSwitchedOn(const MVXLayout &layout) const
{
    return _services.layouts->isLayoutActive(&layout);
}

bool MVXLayoutBrowserViewController::fits(const MVXLayout &layout) const
{
    // Without a document nothing fits.
    return _document && layout.isCompatibleWithPageSizeAndMargins(_document->pageSize(), _document->printingMargins());
}

// Asks about the page alone: a template that fits but is switched off passes here and fails
// isLayoutUsableAtRow().
bool MVXLayoutBrowserViewController::canPageHoldLayoutAtRow(qsizetype row) const
{
    const MVXLayout *layout = layoutForRow(row);
    return layout && fits(*layout);
}

bool MVXLayoutBrowserViewController::isLayoutUsableAtRow(qsizetype row) const
{
    const MVXLayout *layout = layoutForRow(row);
    return layout && fits(*layout) && isSwitchedOn(*layout);
}

MVXLayoutPreviews MVXLayoutBrowserViewController::previews() const
{
    // Without a document the previews get an empty page size and default margins.
    return _document ? MVXLayoutPreviews(_document->pageSize(), _document->printingMargins())
                     : MVXLayoutPreviews(QSizeF(), MVXEdgeInsets());
}

// Rebuilds the rows from the document's templates, the chosen group and the search text, then
// refills the tables, the grid and the pop-up and marks the current template. The order matters:
// refreshCollectionView() reads the rows back from _listModel, and selectCurrentLayout() searches
// the new _arranged. Without a document everything ends up empty.
void MVXLayoutBrowserViewController::doReload()
{
    const int group = _templateGroup;
    const QString search = _searchField->text();
    _arranged.clear();
    QList<MVXLayoutListModel::Row> rows;
    if (_document) {
        for (MVXLayout *layout : _document->availableLayouts()) {
            const bool switchedOn = isSwitchedOn(*layout);
            if (!MVXLayoutFilter::admits(group, search, *layout, switchedOn))
                continue;
            // _arranged and rows grow together, after the filter, so that index n means the same
            // template in both.
            _arranged << layout;
            const bool fitsPage = fits(*layout);
            // The values are the template, whether it fits and whether it can be chosen. One that
            // fits but is switched off gives true and false: it is listed, but shown with the
            // unselectable picture.
            rows.append({layout, fitsPage, fitsPage && switchedOn});
        }
    }
    // A selection change caused by replacing the rows must not reach selectLayoutAtIndex() as if
    // the user had picked a template.
    _isMarkingCurrent = true;
    _listModel->setRows(rows);
    _iconModel->setRows(rows);
    _isMarkingCurrent = false;
    // The old mark is an index into the previous content and may mean another template in the new
    // one; selectCurrentLayout() sets it again at the end.
    _collectionView->setActiveItem(-1);
    refreshCollectionView(previews());
    refreshGroupItems();
    selectCurrentLayout();
}

void MVXLayoutBrowserViewController::refreshCollectionView(const MVXLayoutPreviews &previews)
{
    std::vector<std::unique_ptr<MVXCollectionModelBase>> items;
    items.reserve(size_t(_arranged.size()));
    const QList<MVXLayoutListModel::Row> &rows = _listModel->rows();
    for (qsizetype row = 0; row < _arranged.size(); ++row) {
        MVXLayout *layout = _arranged.at(row);
        auto item = std::make_unique<MVXLayoutBrowserModel>();
        // Taken from the list model's rows, which doReload() has just set in the order of
        // _arranged, so grid and tables agree on what can be chosen.
        item->setIsEnabled(rows.at(row).usable);
        item->setItemIndex(row);
        item->layout = layout;
        item->title = layout->name();
        item->setThumbnail(item->isEnabled() ? previews.previewImage(*layout, tilePictureSize, true)
                                             : previews.unselectableImage(tilePictureSize));
        items.push_back(std::move(item));
    }
    _collectionView->setContent(std::move(items));
}

void MVXLayoutBrowserViewController::refreshGroupItems()
{
    // The group of switched-off templates is offered only while there are any.
    const int offGroup = _templateGroupButton->findData(int(MVXLayoutFilter::SwitchedOff));
    // The row is only hidden in the pop-up's view; the item stays, so findData() still finds it.
    // Hiding does not leave the group either: reactivateTemplate() changes to all templates itself
    // once none is switched off.
    auto *popup = qobject_cast<QListView *>(_templateGroupButton->view());
    if (offGroup >= 0 && popup)
        popup->setRowHidden(offGroup, _services.layouts->numberOfDeactivatedLayouts() == 0);
}

bool MVXLayoutBrowserViewController::isCurrentTemplate(const MVXLayout &layout) const
{
    const MVXSection *section = _document ? _document->currentSection() : nullptr;
    const MVXLayout *current = section ? section->layout() : nullptr;
    // Compares fingerprints because the section holds its own copy of a template, so the pointers
    // would differ.
    return current && current->fingerprint() == layout.fingerprint();
}

// Marks the first row whose fingerprint equals that of the section's layout, in both tables and
// the grid. When there is no section, or the filter hides the template, marked stays -1 and the
// marks are removed.
void MVXLayoutBrowserViewController::selectCurrentLayout()
{
    qsizetype marked = -1;
    const MVXSection *section = _document ? _document->currentSection() : nullptr;
    if (const MVXLayout *current = section ? section->layout() : nullptr) {
        const QString fingerprint = current->fingerprint();
        for (qsizetype row = 0; row < _arranged.size() && marked < 0; ++row)
            if (_arranged.at(row)->fingerprint() == fingerprint)
                marked = row;
    }
    // The browser's own selection: the handlers must not take it for a choice.
    _isMarkingCurrent = true;
    for (QListView *table : {_listTableView, _iconTableView}) {
        if (marked < 0) {
            table->selectionModel()->clearSelection();
            continue;
        }
        const QModelIndex index = table->model()->index(int(marked), 0);
        // Also makes the row the current index, so that keyboard movement starts from the marked
        // template.
        table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    _isMarkingCurrent = false;
    _collectionView->setActiveItem(marked);
}

// Applies the row's template to the current section. It does not test whether the template is
// usable: the table and grid handlers do so first, while endEditing() calls it for the template
// already in use.
void MVXLayoutBrowserViewController::selectLayoutAtIndex(qsizetype row)
{
    const MVXLayout *layout = layoutForRow(row);
    MVXSection *section = _document ? _document->currentSection() : nullptr;
    if (!layout || !section)
        return;
    // Lives to the end of the function, so the group covers both making the copy and assigning it.
    const platform::UndoGroup step(MVXModelUndo::undoManager(section));
    // The section gets a copy made in its own object context, so the listed template itself is not
    // handed to the section.
    section->setLayout(layout->copyToManagedObjectContext(section->managedObjectContext()));
}

void MVXLayoutBrowserViewController::tableSelectionChanged(QListView *table)
{
    if (_isMarkingCurrent)
        return;
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    // Picking a row that does not fit or is switched off leaves the section's layout as it is.
    if (selected.size() == 1 && isLayoutUsableAtRow(selected.first().row()))
        selectLayoutAtIndex(selected.first().row());
}

// --- Presentation and filter

void MVXLayoutBrowserViewController::setPresentation(Presentation presentation)
{
    _presentations->setCurrentIndex(int(presentation));
    if (QAbstractButton *button = _listStyleButton->button(int(presentation)))
        button->setChecked(true);
}

MVXLayoutBrowserViewController::Presentation MVXLayoutBrowserViewController::presentation() const
{
    // The stack's page is the only record of the presentation; endEditing() uses it to find the
    // table to continue editing in.
    return Presentation(_presentations->currentIndex());
}

void MVXLayoutBrowserViewController::setTemplateGroup(int tag)
{
    // Kept apart from the pop-up, so a tag without an item there still filters.
    _templateGroup = tag;
    const int item = _templateGroupButton->findData(tag);
    if (item >= 0)
        _templateGroupButton->setCurrentIndex(item);
    doReload();
}

void MVXLayoutBrowserViewController::setSearchText(const QString &text)
{
    // The field's change lists again.
    _searchField->setText(text);
}

// --- Grid

void MVXLayoutBrowserViewController::collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &, qsizetype index)
{
    // The view tells only of enabled tiles; the mark follows the layout change.
    if (isLayoutUsableAtRow(index))
        selectLayoutAtIndex(index);
}

void MVXLayoutBrowserViewController::collectionViewUpdateItemWithModel(MVXModelledCollectionView &,
                                                                       MVXCollectionTile &tile,
                                                                       const MVXCollectionModelBase &model)
{
    // The cast holds because refreshCollectionView() fills the view with MVXLayoutBrowserModel
    // items only.
    tile.caption = static_cast<const MVXLayoutBrowserModel &>(model).title;
}

// --- Accordion

QImage MVXLayoutBrowserViewController::accordionImage() const
{
    // Four template cells in a page.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(Qt::white);
    // The half-pixel offsets put the one-pixel pen exactly on whole pixels: an edge at x 2.5
    // covers 2 to 3.
    painter.drawRect(QRectF(2.5, 0.5, 11, 15));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 120, 120));
    // Cells of 4 by 6 at x 4 and 9 and y 2 and 9 leave a gap of one pixel between them both ways.
    for (const QPointF &corner : {QPointF(4, 2), QPointF(9, 2), QPointF(4, 9), QPointF(9, 9)})
        painter.drawRect(QRectF(corner, QSizeF(4, 6)));
    return image;
}

QString MVXLayoutBrowserViewController::accordionButtonTitle() const
{
    return tr("Layouts");
}

std::optional<QString> MVXLayoutBrowserViewController::getToolTip() const
{
    return tr("Expand/ fold \"Templates\" palette");
}

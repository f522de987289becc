/*
 * Sets up the layout browser for tests and finds rows, tiles and click positions in it. The
 * constructor clears the stored user templates and switched-off templates and takes over the
 * alerts; open() then builds the browser on the model's document and shows it. Whatever reads the
 * list or the grid needs open() first. User defaults and the alert presenter belong to the whole
 * process, so the destructor resets both.
 */
#include "LayoutBrowserFixture.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXSection.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"
#include "widgets/collection/MVXModelledCollectionView.h"

#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QListView>
#include <QTest>

MVXLayout *makeLayout(ModelBuilder &model, const QVariantMap &values)
{
    platform::Result<MVXLayout *> layout = MVXLayout::insertInManagedObjectContextWithValues(&model.context(), values);
    // An ASSERT would need a function returning void, so a failure is recorded here and the caller
    // gets null.
    EXPECT_TRUE(layout);
    return layout ? layout.value() : nullptr;
}

MVXPaletteServices applicationPaletteServices(MVXWindowActions *actions)
{
    return {&platform::NotificationCenter::defaultCenter(), &platform::UserDefaults::standard(),
            MVXMeasurementUtils::instance(), nullptr, MVXLayoutManager::sharedLayoutManager(), actions};
}

LayoutBrowserTest::LayoutBrowserTest()
{
    qunsetenv("TARGET");
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.remove(MVXUserLayoutsKey);
    defaults.remove(MVXPreferencesDeactivatedLayouts);
    // The handler captures this fixture, so it must not stay installed longer than the fixture
    // lives.
    platform::AlertPresenter::setPresenter([this](const platform::Alert &alert) {
        alerts << alert.messageText;
        return answers.isEmpty() ? 0 : answers.takeFirst();
    });
}

LayoutBrowserTest::~LayoutBrowserTest()
{
    // The browser goes first, while the alert handler, the defaults and the model are still in
    // place.
    _browser.reset();
    platform::AlertPresenter::setPresenter({});
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.remove(MVXUserLayoutsKey);
    defaults.remove(MVXPreferencesDeactivatedLayouts);
}

MVXLayoutBrowserViewController &LayoutBrowserTest::open()
{
    _browser = std::make_unique<MVXLayoutBrowserViewController>(applicationPaletteServices());
    _browser->setDocument(model.document());
    _browser->resize(260, 520);
    _browser->show();
    // Tests click into the window and grab its picture, which needs it to be on screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(_browser.get()));
    return *_browser;
}

QVariantMap LayoutBrowserTest::userTemplate(const QString &name, const QString &description)
{
    const QVariantMap slot{{"imageIndex", 0}, {"width", 100}, {"height", 100}, {"x", 20}, {"y", 20}};
    return {{"kind", "custom"},
            {"name", name},
            {"identifier", "custom_layout_" + name},
            {"layoutDescription", description},
            {"usedForPageWidth", 595.28},
            {"usedForPageHeight", 841.89},
            {"cellDefinitions", QVariantList{slot}}};
}

void LayoutBrowserTest::addUserTemplate(const QString &name, const QString &description)
{
    QVariantList stored = storedUserTemplates();
    stored << userTemplate(name, description);
    platform::UserDefaults::standard().setValue(MVXUserLayoutsKey, stored);
    // The document has to take the stored list before the browser reloads from it. Without an open
    // browser, open() picks the list up later.
    model.document()->refreshAvailableLayouts();
    if (_browser)
        _browser->doReload();
}

QVariantList LayoutBrowserTest::storedUserTemplates()
{
    return MVXLayoutManager::defaultsPlistArrayWithName(MVXUserLayoutsKey);
}

QStringList LayoutBrowserTest::listedNames() const
{
    QStringList names;
    for (const MVXLayout *layout : _browser->arrangedLayouts())
        names << layout->name();
    return names;
}

qsizetype LayoutBrowserTest::rowOf(const QString &name) const
{
    return listedNames().indexOf(name);
}

MVXLayout *LayoutBrowserTest::templateNamed(const QString &name) const
{
    // An unlisted name passes row −1 on to the browser.
    return _browser->layoutForRow(rowOf(name));
}

MVXLayout *LayoutBrowserTest::sectionLayout()
{
    return model.section()->layout();
}

QString LayoutBrowserTest::sectionLayoutName()
{
    return sectionLayout() ? sectionLayout()->name() : QString();
}

QList<int> LayoutBrowserTest::selectedRows(const QListView *table)
{
    QList<int> rows;
    for (const QModelIndex &index : table->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

QPoint LayoutBrowserTest::tilePictureCentre(qsizetype position) const
{
    const MVXModelledCollectionView &grid = *_browser->collectionView();
    // The prototype's picture area is relative to a tile, so it is moved by the tile's own corner
    // in the grid.
    return grid.tilePrototype().pictureRect.translated(grid.frameForItemAtIndex(position).topLeft()).center();
}

QPoint LayoutBrowserTest::rowCentre(const QListView *table, qsizetype row) const
{
    return table->visualRect(table->model()->index(int(row), 0)).center();
}

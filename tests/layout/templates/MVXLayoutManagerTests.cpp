/*
 * Pins down how the template catalogue lists, copies, saves, switches off and names layout
 * templates. The fixture gives each of its tests empty in-memory user defaults and an unset
 * TARGET. Most tests then write raw values to those defaults or call the catalogue, and check what
 * the next listing or the stored value says. Listings put the standard templates first and the
 * user's own after them, so many checks count from the end of the list or skip the standard part.
 * Defaults and environment are shared by the whole process, so the tests of one process must run
 * one after another.
 */
#include "MOGenerated/MVXDocumentModel.h"
#include "layout/kinds/MVXGridLayout.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"

#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include "LogCapture.h"

#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QStringList namesOf(const QList<MVXLayout *> &layouts)
{
    QStringList names;
    for (const MVXLayout *layout : layouts)
        names << layout->name();
    return names;
}

// The identifier is the lower-cased name, so "Mine" gets "mine", and two templates that differ
// only in columns share both name and identifier.
QVariantMap userTemplate(const QString &name, int columns)
{
    return {{"kind", "grid"}, {"name", name}, {"identifier", name.toLower()}, {"columns", columns}, {"rows", 1}};
}

// A catalogue of its own over empty user defaults, with TARGET unset.
class LayoutCatalogue : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the catalogue already exists when the defaults
    // are swapped. The tests therefore need it to read defaults and TARGET at each call, not at
    // construction.
    LayoutCatalogue()
    {
        platform::UserDefaults::useInMemoryStandard();
        qunsetenv("TARGET");
    }
    // A test may end with TARGET still set, as SourcesFollowTheTarget does with "TEST". Without
    // this the value would leak into whichever test runs next.
    ~LayoutCatalogue() override { qunsetenv("TARGET"); }

    static platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }
    // Reads the resource directly instead of asking the catalogue, so expected lists keep up when
    // a standard template is added or renamed.
    QStringList standardNames()
    {
        QStringList names;
        for (const QVariant &entry : MVXLayoutManager::bundlePlistArrayWithName(MVXStandardLayoutsResource))
            names << entry.toMap().value("name").toString();
        return names;
    }

    MVXLayoutManager catalogue;
};

TEST_F(LayoutCatalogue, StandardTemplatesAreAPhotographersSet)
{
    const QList<MVXLayout *> layouts = catalogue.availableLayouts();
    // Stops the test here on a short list, because first() below must not be called on an empty
    // one.
    ASSERT_GE(layouts.size(), 14);
    // The first template is what a new document starts with.
    EXPECT_EQ(layouts.first()->identifier(), "grid_single");
    QSet<QString> identifiers;
    QSet<QString> kinds;
    for (const MVXLayout *layout : layouts) {
        SCOPED_TRACE(qPrintable(layout->name()));
        EXPECT_FALSE(layout->identifier().isEmpty());
        EXPECT_FALSE(layout->name().isEmpty());
        EXPECT_FALSE(layout->layoutDescription().isEmpty());
        identifiers << layout->identifier();
        kinds << layout->entity().name();
    }
    // A set drops duplicates, so equal sizes mean that no two templates share an identifier.
    EXPECT_EQ(identifiers.size(), layouts.size());
    // Equality works both ways: each of these kinds must occur at least once, and a template of a
    // kind not named here fails the test.
    EXPECT_EQ(kinds,
              QSet<QString>({"GridLayout", "PackLayout", "FreeLayout", "BestFitLayout", "BestCutLayout",
                             "FreeGalleryWrapLayout", "BestFitGalleryWrapLayout", "BestCutGalleryWrapLayout"}));
    // Every grid offers at least one cell on A4 and on a 13 × 18 cm sheet.
    for (MVXLayout *layout : layouts) {
        // The cast gives null for the other kinds, which are skipped.
        if (auto *grid = dynamic_cast<MVXGridLayout *>(layout)) {
            SCOPED_TRACE(qPrintable(layout->name()));
            EXPECT_TRUE(grid->isCompatibleWithPageSizeAndMargins({595.2756, 841.8898}, {}));
            EXPECT_TRUE(grid->isCompatibleWithPageSizeAndMargins({368.5, 510.2}, {}));
        }
    }
    auto *photos = dynamic_cast<MVXGridLayout *>(catalogue.layoutForIdentifier("grid_10x15cm"));
    ASSERT_TRUE(photos);
    // Cell sizes are in points, 72 to the inch of 25.4 mm: 100 mm is about 283.465 and 150 mm
    // about 425.197.
    EXPECT_NEAR(photos->cellWidthValue(), 100 * 72 / 25.4, 0.001);
    EXPECT_NEAR(photos->cellHeightValue(), 150 * 72 / 25.4, 0.001);
    EXPECT_EQ(catalogue.layoutForIdentifier("no_such_template"), nullptr);
}

TEST_F(LayoutCatalogue, SourcesFollowTheTarget)
{
    // Stays stored for all three rows, so the last row also shows that "TEST" leaves out the
    // user's templates along with the standard ones.
    defaults().setValue(MVXUserLayoutsKey, QVariantList{userTemplate("Mine", 2)});
    const QStringList standard = standardNames();
    struct Row
    {
        const char *target; // nullptr: unset
        QStringList names;
    };
    // The value is compared with its case: "test" behaves like an unset variable, while "TEST"
    // swaps in a fixed list.
    const Row rows[] = {
        {nullptr, standard + QStringList{"Mine"}},
        {"test", standard + QStringList{"Mine"}},
        {"TEST", {"Test grid 3 × 2", "Test fixed cells", "Test pack", "Test free"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.target ? row.target : "unset");
        if (row.target)
            qputenv("TARGET", row.target);
        else
            qunsetenv("TARGET");
        EXPECT_EQ(namesOf(catalogue.availableLayouts()), row.names);
    }
}

TEST_F(LayoutCatalogue, EveryCallAnswersCopiesOfItsOwn)
{
    store::ManagedObjectContext *context = catalogue.layoutsManagedObjectContext();
    const QList<MVXLayout *> first = catalogue.availableLayouts();
    auto *grid = dynamic_cast<MVXGridLayout *>(first.at(2));
    ASSERT_TRUE(grid);
    // Both values are taken before the edits below, since grid is the live object and would answer
    // with the changed ones afterwards.
    const QString fingerprint = grid->fingerprint();
    const QString name = grid->name();
    // A caller edits what it got (the template browser renames, a test or a
    // panel changes values): no later caller sees it.
    grid->setName("Edited");
    grid->setColumnsValue(grid->columnsValue() + 3);
    grid->setPadding({40, 40});

    const QList<MVXLayout *> again = catalogue.availableLayouts();
    ASSERT_EQ(again.size(), first.size());
    for (qsizetype i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        // Compares addresses: equal values are expected, the same object is not.
        EXPECT_NE(again.at(i), first.at(i));
    }
    EXPECT_EQ(again.at(2)->name(), name);
    EXPECT_EQ(again.at(2)->fingerprint(), fingerprint);
    // The identifier was not edited, so it still finds the template, and the fingerprint must be
    // the one from before the edits.
    EXPECT_EQ(catalogue.layoutForIdentifier(grid->identifier())->fingerprint(), fingerprint);
    EXPECT_NE(catalogue.layoutForIdentifier(grid->identifier()), again.at(2));
    EXPECT_TRUE(catalogue.isNameAlreadyInUse(name));
    EXPECT_FALSE(catalogue.isNameAlreadyInUse("Edited"));
    // Looking a name up makes no objects.
    const qsizetype objects = context->fetch<MVXLayout>().size();
    EXPECT_TRUE(catalogue.isNameAlreadyInUse("4 up"));
    EXPECT_EQ(context->fetch<MVXLayout>().size(), objects);

    // A saved template is listed at once; the objects answered before stay readable.
    catalogue.saveLayout(first.at(1));
    // The saved template bears a standard template's name, yet the list grows by one: saving
    // replaces only among the user's templates, and there were none.
    const QList<MVXLayout *> second = catalogue.availableLayouts();
    ASSERT_EQ(second.size(), first.size() + 1);
    EXPECT_NE(second.first(), first.first());
    EXPECT_EQ(second.last()->fingerprint(), first.at(1)->fingerprint());
    EXPECT_EQ(first.first()->identifier(), "grid_single");
    EXPECT_FALSE(first.first()->fingerprint().isNull());

    // So is a template another part of the application stores directly.
    QVariantList stored = defaults().value(MVXUserLayoutsKey).toList();
    // Goes around saveLayout, so the listing below is right only if the catalogue notices changes
    // made straight in the defaults.
    stored << userTemplate("Written elsewhere", 4);
    defaults().setValue(MVXUserLayoutsKey, stored);
    EXPECT_EQ(catalogue.availableLayouts().last()->name(), "Written elsewhere");
}

TEST_F(LayoutCatalogue, SavingUnderATakenNameReplacesThatUserTemplateInPlace)
{
    store::ManagedObjectContext scratch(gen::documentModel());
    // Unwraps the result without a check, which holds as long as userTemplate supplies values that
    // make a valid grid. The objects live in the scratch context, apart from the catalogue's own.
    auto make = [&](const QString &name, int columns) {
        return *MVXLayout::insertInManagedObjectContextWithValues(&scratch, userTemplate(name, columns));
    };
    catalogue.saveLayout(make("Alpha", 1));
    catalogue.saveLayout(make("Beta", 2));
    // The list goes from Alpha 1, Beta 2 to Alpha 5, Beta 2: the entry keeps its place and its old
    // values are gone.
    catalogue.saveLayout(make("Alpha", 5));

    const QVariantList stored = defaults().value(MVXUserLayoutsKey).toList();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).toMap().value("name"), "Alpha");
    EXPECT_EQ(stored.at(0).toMap().value("columns").toInt(), 5);
    EXPECT_EQ(stored.at(1).toMap().value("name"), "Beta");
    EXPECT_EQ(MVXLayoutManager::indexOfNameInLayouts("Beta", stored), 1);
    // Names are matched with their case, and -1 means not found.
    EXPECT_EQ(MVXLayoutManager::indexOfNameInLayouts("beta", stored), -1);

    const QList<MVXLayout *> layouts = catalogue.availableLayouts();
    // The two user templates close the list, so Alpha is second from the end.
    EXPECT_EQ(MVXLayoutManager::indexOfNameInLayouts("Alpha", layouts), layouts.size() - 2);
    EXPECT_EQ(dynamic_cast<MVXGridLayout *>(layouts.at(layouts.size() - 2))->columnsValue(), 5);
}

TEST_F(LayoutCatalogue, SwitchingOffStoresFingerprintsOnceAndOnlyWhenTheListChanges)
{
    const QList<MVXLayout *> layouts = catalogue.availableLayouts();
    MVXLayout *fourUp = layouts.at(2);
    // Created after the listing, so that only writes made by the switching below are counted. The
    // count is never reset: 0, then 1, then 2.
    QSignalSpy writes(&defaults(), &platform::UserDefaults::valueChanged);

    catalogue.activateLayout(fourUp); // not switched off: nothing to write
    EXPECT_EQ(writes.count(), 0);
    catalogue.deactivateLayout(fourUp);
    // The second call finds the fingerprint already in the list, so it must neither write again
    // nor add a duplicate.
    catalogue.deactivateLayout(fourUp);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(catalogue.deactivatedLayoutIds(), QStringList{fourUp->fingerprint()});
    EXPECT_EQ(catalogue.numberOfDeactivatedLayouts(), 1);
    EXPECT_FALSE(catalogue.isLayoutActive(fourUp));
    EXPECT_TRUE(catalogue.isLayoutActive(layouts.at(3)));

    // Switched-off templates stay listed; a template with the same values is off too.
    EXPECT_EQ(namesOf(catalogue.availableLayouts()), namesOf(layouts));
    store::ManagedObjectContext scratch(gen::documentModel());
    // The copy is another object in another context, so only its values can tell that it is
    // switched off.
    EXPECT_FALSE(catalogue.isLayoutActive(fourUp->copyToManagedObjectContext(&scratch)));

    catalogue.activateLayout(fourUp);
    EXPECT_EQ(writes.count(), 2);
    EXPECT_TRUE(catalogue.isLayoutActive(fourUp));
    EXPECT_EQ(catalogue.numberOfDeactivatedLayouts(), 0);
}

TEST_F(LayoutCatalogue, UniqueNameAsksAgainWhileTheNameIsTaken)
{
    EXPECT_EQ(catalogue.uniqueLayoutName(), std::nullopt); // nobody to ask

    struct Asked
    {
        QString message;
        QString name;
    };
    QList<Asked> asked;
    QList<std::optional<QString>> answers;
    // Each question takes one answer from the front, so a test step must queue at least as many
    // answers as it expects questions.
    catalogue.setNamePrompt([&](const QString &message, const QString &name) {
        asked << Asked{message, name};
        return answers.takeFirst();
    });

    // No answer means the user cancelled: the result is empty after a single question.
    answers = {std::nullopt};
    EXPECT_EQ(catalogue.uniqueLayoutName(), std::nullopt);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).message, "Please enter a name for the new template");
    EXPECT_EQ(asked.at(0).name, "New custom layout");

    asked.clear();
    // "4 up" is taken and leads to a second question; "4 Up" differs in case and is accepted. The
    // third answer stays unused, which the count of two questions confirms.
    answers = {QString("4 up"), QString("4 Up"), QString("")};
    EXPECT_EQ(catalogue.uniqueLayoutName(), QString("4 Up"));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(1).message, "This name already exists. Please enter a name for the new template");
    // The refused name is offered again as the starting point, in place of the default one.
    EXPECT_EQ(asked.at(1).name, "4 up");

    // An empty name is a name like any other.
    answers = {QString("")};
    EXPECT_EQ(catalogue.uniqueLayoutName(), QString(""));
}

TEST_F(LayoutCatalogue, MalformedUserTemplatesAreLeftOut)
{
    const qsizetype standard = standardNames().size();
    // Four entries fail in different ways: not a dictionary, no kind, an unknown kind, and a
    // column count that is no number. The good one comes last, so a bad entry must not end the
    // reading.
    defaults().setValue(MVXUserLayoutsKey, QVariantList{
                                               QString("not a template"),
                                               QVariantMap{{"name", "No kind"}},
                                               QVariantMap{{"kind", "spiral"}, {"name", "Unknown kind"}},
                                               QVariantMap{{"kind", "grid"}, {"name", "Bad"}, {"columns", "x"}},
                                               userTemplate("Good", 3),
                                           });
    LogCapture log;
    EXPECT_EQ(namesOf(catalogue.availableLayouts()).mid(standard), QStringList{"Good"});
    EXPECT_EQ(log.count("\"Bad\" left out"), 1);

    // When the whole value has the wrong type, the user's part counts as empty and the standard
    // templates are still listed.
    defaults().setValue(MVXUserLayoutsKey, QString("not an array"));
    EXPECT_EQ(catalogue.availableLayouts().size(), standard);
    EXPECT_EQ(log.count("not an array"), 1);

    EXPECT_TRUE(MVXLayoutManager::bundlePlistArrayWithName("no-such-templates").isEmpty());
    EXPECT_EQ(log.count("no such resource"), 1);
}

TEST(LayoutCatalogueShared, IsOneForTheProcess)
{
    MVXLayoutManager *shared = MVXLayoutManager::sharedLayoutManager();
    EXPECT_EQ(MVXLayoutManager::sharedLayoutManager(), shared);
    // Compares addresses: the shared context must use the very model object that documents use,
    // not an equal one.
    EXPECT_EQ(&shared->layoutsManagedObjectContext()->model(), &gen::documentModel());
    EXPECT_EQ(shared->layoutsManagedObjectContext()->undoManager(), nullptr);
}

} // namespace

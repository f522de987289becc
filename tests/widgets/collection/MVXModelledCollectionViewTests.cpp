/*
 * Shows a collection view in a real window and checks it from outside: the data of its model, the
 * pixels of a grabbed image and what the delegate is told. The fixture hands items to the view
 * with fill(); the view lets its delegate caption each tile and then puts in the item's own
 * picture. Helpers turn the tile prototype's rectangles into viewport points, so clicks and pixel
 * probes follow the layout. The list view's selection, the active item and the delegate's choices
 * are three separate things, and a click on one tile need not change them together.
 */
#include "widgets/collection/MVXModelledCollectionView.h"

#include "widgets/collection/MVXCollectionModelBase.h"
#include "widgets/collection/MVXModelledCollectionViewDelegate.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// QImage's constructor leaves the pixels uninitialised, so the fill has to come before the image
// is drawn or compared.
QImage solid(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// An item that may stand for a printer with an Epson ink type.
class SwatchItem final : public MVXCollectionModelBase
{
public:
    int ink = 0;
    int epsonInkType() const override { return ink; }
};

// Captions the tiles 1, 2, ... and keeps what the view told it.
class RecordingDelegate final : public MVXModelledCollectionViewDelegate
{
public:
    void collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &, qsizetype index) override
    {
        chosen << index;
    }
    void collectionViewUpdateItemWithModel(MVXModelledCollectionView &, MVXCollectionTile &tile,
                                           const MVXCollectionModelBase &model) override
    {
        tile.caption = QString::number(model.itemIndex() + 1);
        // The view puts the item's own picture in place of this one.
        tile.picture = solid(QSize(10, 10), Qt::magenta);
    }
    QMenu *collectionViewUpdateMenuForItemIndex(MVXModelledCollectionView &, QMenu *, qint64 index) override
    {
        menusAsked << index;
        return nullptr;
    }

    QList<qsizetype> chosen;
    QList<qint64> menusAsked;
};

constexpr QSize pictureSize(60, 80);
// looks() compares its probes with these colours exactly, so the three must differ from one
// another and from white, which stands for a plain tile in style B.
const QColor plainColour(40, 160, 40);
const QColor activeColour(200, 30, 30);
const QColor backgroundImageColour(250, 220, 0);

// Four tiles in one row of a shown view, the test's delegate filling them.
class CollectionViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.setCollectionDelegate(&delegate);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Wide enough for four tiles in a row with 10 points to spare, and 30 points higher than
        // one tile. These margins leave the empty corner that the click and context menu tests aim
        // at; with the scroll bar off, nothing is taken from the width.
        view.resize(4 * view.tilePrototype().size.width() + 10, view.tilePrototype().size.height() + 30);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // `count` items at their positions; with `activePictures` each has an active thumbnail.
    void fill(int count, bool activePictures = false)
    {
        std::vector<std::unique_ptr<MVXCollectionModelBase>> items;
        for (int i = 0; i < count; ++i) {
            auto item = std::make_unique<SwatchItem>();
            item->setItemIndex(i);
            item->setThumbnail(solid(pictureSize, plainColour));
            if (activePictures)
                item->setActiveThumbnail(solid(pictureSize, activeColour));
            items.push_back(std::move(item));
        }
        // The items now belong to the view, so a test that changes one later goes through
        // itemAt().
        view.setContent(std::move(items));
    }

    // Format_RGB32 has no alpha, so pixel() reports opaque colours that can equal QColor::rgb().
    QImage shot() { return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect pictureArea(int position)
    {
        // The prototype's rectangles are relative to a tile, so the tile's own corner is added to
        // reach viewport coordinates.
        return view.tilePrototype().pictureRect.translated(view.frameForItemAtIndex(position).topLeft());
    }
    QPoint pictureCentre(int position) { return pictureArea(position).center(); }
    QPoint captionPoint(int position)
    {
        return view.tilePrototype().captionRect.translated(view.frameForItemAtIndex(position).topLeft()).center();
    }
    void clickAt(const QPoint &point, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(view.viewport(), button, Qt::NoModifier, point);
    }
    QList<int> selectedRows()
    {
        QList<int> rows;
        for (const QModelIndex &index : view.selectionModel()->selectedIndexes())
            rows << index.row();
        return rows;
    }

    // How each tile of a shot looks: 'a' highlighted as the active tile, 'p' plain.
    // Style A: the picture's colour. Style B: the background image beside the picture.
    // Style C: the shadow just below the picture, blue or dark grey.
    std::string looks(char style, int count)
    {
        const QImage image = shot();
        std::string looks;
        for (int position = 0; position < count; ++position) {
            // The picture is taken to be drawn unscaled, 60 x 80, around the centre of the picture
            // area. The probes beside and below the picture are measured from this frame, so
            // another size or alignment would move them off their marks.
            const QRect frame(pictureCentre(position) - QPoint(pictureSize.width() / 2, pictureSize.height() / 2), pictureSize);
            QRgb probe = 0;
            bool active = false;
            bool plain = false;
            switch (style) {
            case 'A':
                probe = image.pixel(frame.center());
                active = probe == activeColour.rgb();
                plain = probe == plainColour.rgb();
                break;
            case 'B':
                probe = image.pixel(frame.left() - 3, frame.center().y());
                active = probe == backgroundImageColour.rgb();
                plain = probe == qRgb(255, 255, 255);
                break;
            default:
                probe = image.pixel(frame.center().x(), frame.bottom() + 2);
                // A shadow blends into the background, so ranges are tested instead of exact
                // colours: blue must exceed red by more than 60 for the highlight, while a plain
                // shadow is darker than 235 with red and blue at most 7 apart.
                active = qBlue(probe) > qRed(probe) + 60;
                plain = qGray(probe) < 235 && std::abs(qBlue(probe) - qRed(probe)) < 8;
                break;
            }
            // Exactly one of the two has to hold. A probe that fits neither or both gives '?',
            // which matches no expected string.
            looks += active && !plain ? 'a' : plain && !active ? 'p' : '?';
        }
        return looks;
    }

    // Declared before the view and so destroyed after it: the view was given a pointer to this
    // delegate.
    RecordingDelegate delegate;
    MVXModelledCollectionView view;
};

} // namespace

TEST_F(CollectionViewTest, TheActiveTileIsHighlightedInTheStyleOfItsItem)
{
    const struct
    {
        char style;
        qint64 active;
        const char *expected;
    } cases[] = {
        {'A', -1, "pppp"}, {'A', 2, "ppap"}, {'B', -1, "pppp"},
        {'B', 2, "ppap"},  {'C', -1, "pppp"}, {'C', 2, "ppap"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(1, c.style) + " active " + std::to_string(c.active));
        // The style follows from what is supplied: active thumbnails give A, a background image
        // gives B, neither gives C. One view serves all the cases, so the image has to be cleared
        // again for the styles without it.
        view.setSelectedBackgroundImage(c.style == 'B' ? solid(QSize(8, 8), backgroundImageColour) : QImage());
        fill(4, c.style == 'A');
        view.setActiveItem(c.active);
        EXPECT_EQ(looks(c.style, 4), c.expected);
        for (int position = 0; position < 4; ++position)
            EXPECT_EQ(view.frameForItemAtIndex(position).size(), view.tilePrototype().size);
    }
}

TEST_F(CollectionViewTest, AnActiveIndexSetBeforeTheContentStylesTheNextContent)
{
    view.setActiveItem(1);
    EXPECT_EQ(view.activeItem(), 1);
    fill(3);
    EXPECT_EQ(looks('C', 3), "pap");
    // Clicks never move it.
    clickAt(pictureCentre(2));
    EXPECT_EQ(view.activeItem(), 1);
}

TEST_F(CollectionViewTest, TilesAreFilledByTheDelegateAndShowTheirItemsPictures)
{
    // The tester listens to the model's signals, so it is made before the content changes. With
    // Fatal, a broken model rule ends the test run.
    QAbstractItemModelTester tester(&view.content(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    fill(3);
    view.setActiveItem(0);
    ASSERT_EQ(view.content().rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = view.content().index(row);
        EXPECT_EQ(index.data(Qt::DisplayRole).toString(), QString::number(row + 1));
        // 60 x 80 and not the delegate's 10 x 10 shows that the item's own picture went in last.
        EXPECT_EQ(index.data(Qt::DecorationRole).value<QImage>().size(), pictureSize);
    }
    fill(0);
    EXPECT_EQ(view.content().rowCount(), 0);
}

TEST_F(CollectionViewTest, APictureClickTellsTheDelegateOnlyForAnEnabledItemInTheContent)
{
    fill(4);
    view.itemAt(1)->setIsEnabled(false);
    // An item whose index lies outside the content.
    view.itemAt(3)->setItemIndex(9);
    // The cases run in order on one view and the selection carries over: one caption selects tile
    // 2, the next moves the selection to 1, and empty space clears it. The picture clicks come
    // first, while nothing is selected, so a selection there could come from the click alone. Tile
    // 3 is refused by its item's index, 9, although its position lies within the four tiles.
    const struct
    {
        const char *what;
        QPoint point;
        QList<qsizetype> told;
        QList<int> selected;
    } cases[] = {
        {"an enabled tile's picture", pictureCentre(0), {0}, {}},
        {"a disabled tile's picture", pictureCentre(1), {}, {}},
        {"a picture whose index is outside the content", pictureCentre(3), {}, {}},
        // The list view's own handling: a caption selects its tile, empty space clears.
        {"a caption", captionPoint(2), {}, {2}},
        {"the disabled tile's caption", captionPoint(1), {}, {1}},
        {"empty space", QPoint(view.viewport()->width() - 2, view.viewport()->height() - 2), {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        delegate.chosen.clear();
        clickAt(c.point);
        EXPECT_EQ(delegate.chosen, c.told);
        EXPECT_EQ(selectedRows(), c.selected);
    }

    // A right click is no choice either.
    delegate.chosen.clear();
    clickAt(pictureCentre(0), Qt::RightButton);
    EXPECT_TRUE(delegate.chosen.isEmpty());
}

TEST_F(CollectionViewTest, AContextMenuIsAskedForWithTheTileUnderThePointer)
{
    fill(2);
    const auto requestAt = [&](const QPoint &point) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view.viewport()->mapToGlobal(point));
        QApplication::sendEvent(view.viewport(), &event);
    };
    requestAt(pictureCentre(1));
    requestAt(captionPoint(0));
    requestAt(QPoint(view.viewport()->width() - 2, view.viewport()->height() - 2));
    // The picture and the caption both count as their tile, and the corner without a tile gives
    // -1.
    EXPECT_EQ(delegate.menusAsked, QList<qint64>({1, 0, -1}));
}

TEST(CollectionViewBadge, PrintersWithVioletInkCarryTheBadgeOverTheirPicture)
{
    MVXModelledCollectionView view;
    const QColor grey(128, 128, 128);
    std::vector<std::unique_ptr<MVXCollectionModelBase>> items;
    for (const int ink : {1, 2}) {
        auto item = std::make_unique<SwatchItem>();
        item->ink = ink;
        // The size is read before the item is added, so the indexes are 0 and 1.
        item->setItemIndex(qint64(items.size()));
        item->setThumbnail(solid(QSize(140, 60), grey));
        items.push_back(std::move(item));
    }
    view.setContent(std::move(items));
    const auto picture = [&](int row) { return view.content().index(row).data(Qt::DecorationRole).value<QImage>(); };

    const QImage plain = picture(0);
    EXPECT_EQ(plain, solid(QSize(140, 60), grey)) << "ink type 1: the thumbnail as it is";

    const QImage badged = picture(1);
    ASSERT_EQ(badged.size(), QSize(140, 60));
    // The badge stands 25 x 34 at x 105 on the bottom edge.
    const QRgb inBadge = badged.pixel(105 + 12, 60 - 12);
    EXPECT_GT(qBlue(inBadge), qGreen(inBadge) + 40) << "violet";
    EXPECT_GT(qRed(inBadge), qGreen(inBadge) + 20) << "violet";
    // The badge covers x 105 to 129 and y 26 to 59. Two of these points lie left of it, one of
    // them by just 2, one lies above it and one to its right, and all must keep the thumbnail's
    // exact grey.
    for (const QPoint outside : {QPoint(50, 30), QPoint(103, 50), QPoint(117, 20), QPoint(135, 50)})
        EXPECT_EQ(badged.pixel(outside), grey.rgb()) << outside.x() << "," << outside.y();
}

TEST_F(CollectionViewTest, TileWidgetsFollowTheirTilesAndGoWithTheContent)
{
    MVXCollectionTilePrototype prototype = view.tilePrototype();
    prototype.widgetRect = QRect(4, 100, 96, 20);
    view.setTilePrototype(prototype);
    // Two tiles fit in a row and one row in the view, so six items make three rows: the last has
    // to be scrolled to, and the first then leaves the viewport at the top.
    view.resize(2 * prototype.size.width() + 10, prototype.size.height() + 30);
    fill(6);
    // A QPointer turns null when its widget is deleted, so the end of the test can check for
    // deletion without touching freed memory.
    QPointer<QPushButton> first = new QPushButton(QStringLiteral("first"));
    QPointer<QPushButton> last = new QPushButton(QStringLiteral("last"));
    view.setTileWidget(0, first);
    view.setTileWidget(5, last);
    view.setTileWidget(6, new QPushButton); // outside the content: dropped
    EXPECT_EQ(view.tileWidget(6), nullptr);
    const auto widgetFrame = [&](int position) {
        return prototype.widgetRect.translated(view.frameForItemAtIndex(position).topLeft());
    };
    EXPECT_EQ(first->geometry(), widgetFrame(0));
    EXPECT_EQ(first->parentWidget(), view.viewport());

    // Scrolling the last row into view moves the widgets with their tiles.
    view.scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_EQ(last->geometry(), widgetFrame(5));
    EXPECT_EQ(first->geometry(), widgetFrame(0));
    EXPECT_LT(first->geometry().top(), 0);

    // A click on the widget is the widget's; one on the picture is still the view's.
    view.scrollToTop();
    QCoreApplication::processEvents();
    int clicked = 0;
    QObject::connect(first, &QPushButton::clicked, [&] { ++clicked; });
    QTest::mouseClick(first, Qt::LeftButton);
    clickAt(pictureCentre(0));
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(delegate.chosen, QList<qsizetype>{0});

    // A widget given again replaces the old one; new content removes them all.
    view.setTileWidget(0, new QPushButton(QStringLiteral("again")));
    // No events are processed in between, so the old widget is deleted within setTileWidget()
    // itself, and the remaining ones likewise while fill() sets the new content.
    EXPECT_TRUE(first.isNull());
    fill(2);
    EXPECT_TRUE(last.isNull());
    EXPECT_EQ(view.tileWidget(0), nullptr);
}

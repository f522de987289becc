/*
 * Runs a table of edits through the same cycle of edit, undo and redo, and records what an
 * observer reads each time the model announces a change. A row names the layout, the notification
 * with its sender, the value to read and the edit to make. The value from before the edit is
 * expected after the undo, and the value from after it is expected again after the redo. The redo
 * relies on the undo having run just before it.
 */
#include "ModelBuilder.h"

#include "document/model/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"

#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A width of 0 gives type 0, any larger width type 1 with that width on all four sides.
MVXCellBorderSettings borderOf(double width)
{
    MVXCellBorderSettings settings;
    settings.setBorderType(width > 0 ? 1 : 0);
    settings.setBorderWidths({width, width, width, width});
    return settings;
}

} // namespace

// Palettes and cell views refill from the model when it announces a change:
// a change of a border, a wrap, a picture's placement or a cell's frame is
// announced when it is made, undone and redone, and what observers read then
// is the state the step left (undo restores several values of one step, and
// an announcement halfway through would show a mix).
TEST(ModelAnnouncement, EveryEditUndoAndRedoIsAnnouncedOnceTheStateIsWhole)
{
    // To cover another kind of edit, add a row; its edit must change exactly what its read
    // function returns, or the comparison of before and after stops the test.
    struct Row
    {
        const char *name;
        QString layout;
        QString notification;
        // The sender of the notification, once the model is set up.
        std::function<QObject *(MVXCell &)> sender;
        // What observers read.
        std::function<QVariant(MVXCell &)> read;
        std::function<void(MVXCell &)> edit;
    };
    const auto scale = [](MVXCell &cell) { return QVariant(cell.imageContent()->scaleValue()); };
    const auto contentOf = [](MVXCell &cell) -> QObject * { return cell.imageContent(); };
    const Row rows[] = {
        {"section border", QStringLiteral("grid"), MVXBorderSettingsChanged,
         [](MVXCell &cell) -> QObject * { return cell.page()->section(); },
         [](MVXCell &cell) { return QVariant(cell.page()->section()->borderSettings().borderWidths().top); },
         [](MVXCell &cell) { cell.page()->section()->setBorderSettings(borderOf(18)); }},
        {"cell border", QStringLiteral("free"), MVXModelCellChangedNotification,
         [](MVXCell &cell) -> QObject * { return &cell; },
         [](MVXCell &cell) { return QVariant(cell.borderSettings().borderWidths().top); },
         [](MVXCell &cell) { cell.setBorderSettings(borderOf(18)); }},
        {"gallery wrap", QStringLiteral("freeGW"), MVXModelCellChangedNotification,
         [](MVXCell &cell) -> QObject * { return &cell; },
         [](MVXCell &cell) { return QVariant(cell.borderSettings().borderFrame()); },
         [](MVXCell &cell) {
             // Works on a copy and writes it back whole, so the other settings of the wrap keep
             // their values.
             MVXCellBorderSettings wrap = cell.borderSettings();
             wrap.setBorderFrame(20);
             cell.setBorderSettings(wrap);
         }},
        {"cell frame", QStringLiteral("free"), MVXModelCellChangedNotification,
         [](MVXCell &cell) -> QObject * { return &cell; }, [](MVXCell &cell) { return QVariant(cell.frame()); },
         [](MVXCell &cell) { cell.setFrameAndRotationAndZ(QRectF(50, 60, 300, 200), 0, cell.zValue()); }},
        {"placement", QStringLiteral("free"), MVXModelImageContentChangedNotification, contentOf, scale,
         [](MVXCell &cell) {
             // Doubling the current scale ensures that the scale, the value read for this row,
             // really changes.
             MVXImageContent *content = cell.imageContent();
             content->setOriginAndScaleAndRotationAndFlippedVerticallyAndFlippedHorizontally(
                 QPointF(-10, -5), content->scaleValue() * 2, 0, false, true);
         }},
        {"fitting", QStringLiteral("free"), MVXModelImageContentChangedNotification, contentOf, scale,
         [](MVXCell &cell) {
             // The scale is read here too, so the fit must arrive at another scale than the
             // picture has in its 200 by 150 cell.
             cell.imageContent()->fitInRectRotateForBetterFitCropToFitForceReset(QRectF(0, 0, 400, 400), false,
                                                                                 true, true);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new model for each row keeps the undo steps and announcements of one row out of the
        // next.
        ModelBuilder model;
        model.setLayoutKind(row.layout);
        MVXCell *cell = model.addCell(model.page(0), QRectF(100, 100, 200, 150), model.addImage(QSize(400, 300)));
        QObject observer;
        QVariantList heard;
        // Registered after the cell and its picture exist, so the list starts with the
        // announcements of the edit. The value is read inside the callback, since a later read
        // could no longer show a half restored state.
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, row.notification, row.sender(*cell),
            [&](const platform::Notification &) { heard << row.read(*cell); });
        const QVariant before = row.read(*cell);

        model.inStep([&] { row.edit(*cell); });
        const QVariant after = row.read(*cell);
        // If the edit changed nothing, the undo and redo checks would compare equal values and
        // prove nothing.
        ASSERT_NE(after, before);
        ASSERT_FALSE(heard.isEmpty()) << "the edit is announced";
        // Several announcements are allowed during an edit, and only the last has to show the
        // final state. Undo and redo are held to more: there every announcement must.
        EXPECT_EQ(heard.constLast(), after);

        // The order of the two entries matters: redo has a step to repeat only after undo. The
        // functions refer to this row's model, which outlives the loop.
        const struct
        {
            const char *step;
            std::function<void()> replay;
            QVariant expected;
        } replays[] = {{"undo", [&] { model.undoManager().undo(); }, before},
                       {"redo", [&] { model.undoManager().redo(); }, after}};
        for (const auto &replay : replays) {
            SCOPED_TRACE(replay.step);
            // Drops what the previous step left, so the check that something was announced speaks
            // of this replay alone.
            heard.clear();
            replay.replay();
            EXPECT_EQ(row.read(*cell), replay.expected);
            EXPECT_FALSE(heard.isEmpty()) << "announced";
            for (const QVariant &value : std::as_const(heard))
                EXPECT_EQ(value, replay.expected) << "observers read the whole step";
        }
    }
}

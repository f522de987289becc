/*
 * Runs the print manager's models on hand-built dictionaries and printers, without a server, and
 * checks what they show. Printer dictionaries go into a tile through applyPrinterDictionary; job
 * dictionaries pass through jobsFromDictionaries, which sorts them, and then into the job table
 * through setJobs. The tiles model gets a factory, so the tests supply the tiles themselves and
 * can count how often one is made. Two tests attach a QAbstractItemModelTester before the first
 * change, because it checks the rows a model announces against the rows it really has.
 */
#include "printpanel/manager/MVXJobModel.h"
#include "printpanel/manager/MVXJobTableModel.h"
#include "printpanel/manager/MVXPrinterCollectionModel.h"
#include "printpanel/manager/MVXPrinterTilesModel.h"

#include "printers/manager/MVXConfiguredPrintersChange.h"
#include "printers/manager/MVXPrinter.h"
#include "widgets/controls/MVXNamedImages.h"

#include <QAbstractItemModelTester>
#include <QCborArray>
#include <QCborValue>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Wraps each value in a list of one, the shape the job-state test also uses when it inserts its
// key by hand. A name given twice keeps its last value, as QVariantMap::insert replaces.
QVariantMap attributes(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap dictionary;
    for (const auto &[name, value] : values)
        dictionary.insert(QString::fromLatin1(name), QVariantList{value});
    return dictionary;
}

// The address's last number is the description's hash modulo 250, so it runs from 0 to 249 and two
// descriptions may share one. Compare printers by pointer or description, not by address.
std::shared_ptr<MVXPrinter> printerNamed(const QString &description, int epsonInkType = 0)
{
    return std::make_shared<MVXPrinter>(QStringLiteral("SC-P800 Series"), QStringLiteral("EPSON"),
                                        QStringLiteral("Photo Black"), description,
                                        QStringLiteral("192.0.2.%1").arg(qHash(description) % 250), epsonInkType);
}

// The text a tool tip shows for `tip`: as a tool tip decides, rich text
// when it looks like markup.
QString shownToolTip(const QString &tip)
{
    // An escaped tip must go through the document to become the original characters again. A tip
    // set without escaping would lose its tags here, "<h1>PAID</h1>" coming back as "PAID", and
    // the comparison in the test would fail.
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

} // namespace

// A job's title comes from the server and a printer's name from the user:
// their tool tips show them as they are, never as markup.
TEST(PrintManagerToolTips, OutsideTextsShowAsTheyAre)
{
    // The trailing "&amp;" catches a tip whose tags are escaped but whose ampersand is not: the
    // document would turn it into "&" and the texts would differ.
    const QString text = QStringLiteral("<h1>PAID</h1><img src=\"/etc/passwd\">&amp;");
    MVXJobTableModel table;
    table.setJobs(MVXPrinterCollectionModel::jobsFromDictionaries({attributes({{"job-id", 7}, {"job-name", text}})}));
    EXPECT_EQ(shownToolTip(table.index(0, MVXJobTableModel::TitleColumn).data(Qt::ToolTipRole).toString()), text);

    MVXPrinterTilesModel tiles([](std::shared_ptr<MVXPrinter> printer) {
        return std::make_unique<MVXPrinterCollectionModel>(std::move(printer));
    });
    tiles.setPrinters({printerNamed(text)});
    EXPECT_EQ(shownToolTip(tiles.index(0).data(Qt::ToolTipRole).toString()), text);
}

// The state depends on acceptance as well as on printer-state. Idle or printing gives 1 only while
// jobs are accepted; a missing acceptance counts as a refusal, so idle without it gives 2. A
// stopped printer gives 2 when its reason is "paused" and otherwise 3, the one state in this table
// that comes with an error.
TEST(MVXPrinterCollectionModel, StateAndStatusFromThePrintersAttributes)
{
    const struct
    {
        const char *name;
        QVariantMap dictionary;
        const char *status;
        int state;
        bool error;
    } cases[] = {
        {"idleAccepting", attributes({{"printer-state", 3}, {"printer-is-accepting-jobs", true}}), "Idle", 1, false},
        {"printingAccepting", attributes({{"printer-state", 4}, {"printer-is-accepting-jobs", true}}), "Printing", 1,
         false},
        {"stoppedPaused",
         attributes({{"printer-state", 5}, {"printer-is-accepting-jobs", true}, {"printer-state-reasons", "paused"}}),
         "Stopped", 2, false},
        {"stoppedOtherwise",
         attributes({{"printer-state", 5}, {"printer-is-accepting-jobs", true}, {"printer-state-reasons", "none"}}),
         "Stopped", 3, true},
        {"idleRejecting", attributes({{"printer-state", 3}, {"printer-is-accepting-jobs", false}}), "Idle", 2, false},
        {"acceptanceMissing", attributes({{"printer-state", 3}}), "Idle", 2, false},
        {"noAnswer", {}, "", 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new tile for each case keeps one dictionary's state out of the next. It starts as
        // NotRead, while applying even an empty dictionary gives state 2 with an empty status.
        MVXPrinterCollectionModel tile(printerNamed(QStringLiteral("Studio")));
        EXPECT_EQ(tile.printerState(), MVXPrinterCollectionModel::NotRead);
        tile.applyPrinterDictionary(c.dictionary);
        EXPECT_EQ(tile.printerStatus(), QString::fromLatin1(c.status));
        EXPECT_EQ(tile.printerState(), c.state);
        EXPECT_EQ(tile.printerError(), c.error);
    }
}

// The server's job-state is folded into fewer classes: 3 gives 1, 5 gives 2, 4 and 6 give 3, 7 to
// 9 give 4, and an unknown or absent one gives 0. The button follows the class, not the server's
// number: only class 3 offers "Release Job" with the continue image. Class 0 has neither status
// nor image but still the title "Hold Job".
TEST(MVXJobModel, JobStatesGiveClassStatusButtonImageAndTitle)
{
    const struct
    {
        const char *name;
        // A QVariant, so that the "none" case can hold an invalid one; the key is then left out of
        // the dictionary instead of being stored with an empty value.
        QVariant ippState;
        int jobState;
        const char *status;
        const char *image;
        const char *buttonTitle;
    } cases[] = {
        {"pending", 3, 1, "Pending", "print-manager-list-pause-job", "Hold Job"},
        {"held", 4, 3, "Held", "print-manager-list-continue-job", "Release Job"},
        {"processing", 5, 2, "Printing", "print-manager-list-pause-job", "Hold Job"},
        {"stopped", 6, 3, "Stopped", "print-manager-list-continue-job", "Release Job"},
        {"canceled", 7, 4, "Canceled", "print-manager-list-pause-job", "Hold Job"},
        {"aborted", 8, 4, "Aborted", "print-manager-list-pause-job", "Hold Job"},
        {"completed", 9, 4, "Completed", "print-manager-list-pause-job", "Hold Job"},
        {"unknown", 10, 0, "", "", "Hold Job"},
        {"none", QVariant(), 0, "", "", "Hold Job"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap dictionary = attributes({{"job-id", 7}, {"job-name", "Proof"}, {"media-type", "EPGL"}});
        if (c.ippState.isValid())
            dictionary.insert(QStringLiteral("job-state"), QVariantList{c.ippState});
        const MVXJobModel job = MVXJobModel::fromDictionary(dictionary, 2);
        EXPECT_EQ(job.jobState(), c.jobState);
        EXPECT_EQ(job.status(), QString::fromLatin1(c.status));
        EXPECT_EQ(job.pauseButtonImageName(), QString::fromLatin1(c.image));
        // The first character of an empty name is 0, so a null image is expected exactly where no
        // name is. For the other rows this also proves that the named image can be loaded.
        EXPECT_EQ(job.pauseButtonImage().isNull(), *c.image == 0);
        EXPECT_EQ(MVXJobModel::pauseButtonTitle(job.jobState()), QString::fromLatin1(c.buttonTitle));
        // The q part is the queue position handed to fromDictionary above, so the held job reads
        // "p=0 q=2: 7 Proof (Held)". A job without a status keeps the brackets, empty.
        EXPECT_EQ(job.description(), QStringLiteral("p=0 q=2: 7 Proof (%1)").arg(QString::fromLatin1(c.status)));
    }
}

TEST(MVXPrinterCollectionModel, JobsComeByPriorityEqualOnesInTheServersOrder)
{
    // Higher priorities come first, and the sort has to be stable: A and C both have 50 and stay
    // in that order behind B with 60. The queue position is the index in the server's list and is
    // not renumbered by the sort, so B comes first but keeps 1.
    const QList<MVXJobModel> jobs = MVXPrinterCollectionModel::jobsFromDictionaries({
        attributes({{"job-id", 1}, {"job-name", "A"}, {"job-priority", 50}}),
        attributes({{"job-id", 2}, {"job-name", "B"}, {"job-priority", 60}}),
        attributes({{"job-id", 3}, {"job-name", "C"}, {"job-priority", 50}}),
    });
    // Has to stop the test on failure, since the loop below uses the jobs' index to read an array
    // of three.
    ASSERT_EQ(jobs.size(), 3);
    const struct
    {
        const char *title;
        int queuePos;
    } expected[] = {{"B", 1}, {"A", 0}, {"C", 2}};
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i].title(), QString::fromLatin1(expected[i].title));
        EXPECT_EQ(jobs[i].queuePos(), expected[i].queuePos);
    }
}

// The badge sits 25 × 34 at x 105 on the picture's bottom edge, whatever the
// picture's size; other printers show their picture as it is.
TEST(MVXPrinterCollectionModel, VioletInkPrintersWearTheBadge)
{
    QImage picture(160, 120, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    const QImage badge = MVXNamedImages::image(QStringLiteral("epson_violet_ink"));
    // The size is taken in device-independent pixels, so an image stored at a higher pixel ratio
    // still has to measure 25 × 34.
    ASSERT_EQ(badge.deviceIndependentSize(), QSizeF(25, 34));

    const QImage badged = MVXPrinterCollectionModel::thumbnailForPicture(picture, 2);
    ASSERT_EQ(badged.size(), picture.size());
    // This is the point (117, 108). The badge's top is at 120 - 34 = 86, and the point lies 12
    // pixels in from its left edge and 22 below its top.
    const QPoint badgeMiddle(105 + 12, 120 - 34 + 22);
    const QColor belly = QColor::fromRgba(badged.pixel(badgeMiddle));
    EXPECT_GT(belly.blue(), belly.green() + 40) << "violet";
    // The badge covers columns 105 to 129 and rows 86 to 119. The points lie one column left of
    // it, two columns right of it, two rows above it at 84, and far away near the corner; all must
    // keep the white fill.
    for (const QPoint outside : {QPoint(104, 110), QPoint(131, 110), QPoint(117, 120 - 36), QPoint(10, 10)})
        EXPECT_EQ(badged.pixel(outside), qRgb(255, 255, 255)) << outside.x() << "," << outside.y();

    // Equal cache keys mean that the picture itself came back, sharing its data. Comparing pixels
    // would not notice a needless copy.
    for (int inkType : {0, 1}) {
        SCOPED_TRACE(inkType);
        EXPECT_EQ(MVXPrinterCollectionModel::thumbnailForPicture(picture, inkType).cacheKey(), picture.cacheKey());
    }
    // A missing picture stays null even for the ink type that wears the badge, so a caller can
    // still tell that there is none.
    EXPECT_TRUE(MVXPrinterCollectionModel::thumbnailForPicture(QImage(), 2).isNull());

    // A model without a picture of its own shows a drawn printer, badged all the same.
    const MVXPrinterCollectionModel tile(printerNamed(QStringLiteral("Studio"), 2));
    ASSERT_EQ(tile.thumbnail().size(), MVXPrinterCollectionModel::thumbnailSize);
    // The same spot inside the badge as above, now measured from the bottom edge of a thumbnail
    // 110 high: 110 - 34 + 22 = 98.
    const QColor tileBelly = QColor::fromRgba(tile.thumbnail().pixel(105 + 12, 110 - 34 + 22));
    EXPECT_GT(tileBelly.blue(), tileBelly.green() + 40) << "violet";
    EXPECT_GT(qAlpha(tile.thumbnail().pixel(50, 60)), 0) << "the drawn printer's body";
}

// The tiles follow the printer manager's changes at their positions.
TEST(MVXPrinterTilesModel, FollowsInsertionsRemovalsAndReplacements)
{
    // Counts the factory's calls: two for setPrinters, two for the insertion, none for the removal
    // and one for the replacement make the 5 checked below.
    int made = 0;
    MVXPrinterTilesModel tiles([&made](std::shared_ptr<MVXPrinter> printer) {
        ++made;
        return std::make_unique<MVXPrinterCollectionModel>(std::move(printer));
    });
    // In Fatal mode the first inconsistency ends the whole test program, so a wrong row
    // announcement shows up as an abort and not as a failed expectation.
    QAbstractItemModelTester tester(&tiles, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto names = [&tiles] {
        QStringList list;
        for (int row = 0; row < tiles.rowCount(); ++row)
            list << tiles.index(row).data().toString();
        return list;
    };

    const auto a = printerNamed(QStringLiteral("A"));
    const auto b = printerNamed(QStringLiteral("B"));
    tiles.setPrinters({a, b});
    EXPECT_EQ(names(), (QStringList{"A", "B"}));

    using Kind = MVXConfiguredPrintersChange::Kind;
    const auto c = printerNamed(QStringLiteral("C"));
    const auto d = printerNamed(QStringLiteral("D"));
    // Insertion positions are those in the finished list. C goes to 0, giving C, A, B, and D then
    // goes to 3, the end.
    tiles.applyChange({Kind::Insertion, {0, 3}, {}, {c, d}});
    EXPECT_EQ(names(), (QStringList{"C", "A", "B", "D"}));
    // Removal positions are those in the list before the change: 1 is A and 3 is D. Removing from
    // the front without correcting for the shift would look for position 3 in a list of only
    // three.
    tiles.applyChange({Kind::Removal, {1, 3}, {a, d}, {}});
    EXPECT_EQ(names(), (QStringList{"C", "B"}));

    // A replaced printer keeps its object and gets a new tile.
    const MVXPrinterCollectionModel *old = tiles.tile(1);
    // The description changes before the change is applied, and the same object stands in both the
    // old and the new list. Comparing printer pointers would therefore find nothing to do, yet the
    // row must show "B2".
    b->setPrinterDescription(QStringLiteral("B2"));
    // Created after the insertion and the removal, so it counts only the replacement, which must
    // be announced as changed data in one signal.
    QSignalSpy changed(&tiles, &QAbstractItemModel::dataChanged);
    tiles.applyChange({Kind::Replacement, {1}, {b}, {b}});
    EXPECT_EQ(names(), (QStringList{"C", "B2"}));
    EXPECT_NE(tiles.tile(1), old);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(made, 5);

    // Rows are looked up by the printer object. A was removed and gives -1, and row 2 lies past
    // the two remaining tiles, so it has no tile.
    EXPECT_EQ(tiles.rowOfPrinter(b.get()), 1);
    EXPECT_EQ(tiles.rowOfPrinter(a.get()), -1);
    EXPECT_EQ(tiles.tile(2), nullptr);
}

TEST(MVXJobTableModel, SameJobsUpdateTheRowsOthersLayThemOutAnew)
{
    MVXJobTableModel table;
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // None of these jobs has a priority, so they stay in the order given and a test step controls
    // the row order directly.
    const auto jobs = [](std::initializer_list<std::pair<int, int>> idsAndStates) {
        QList<QVariantMap> dictionaries;
        for (const auto &[id, state] : idsAndStates)
            dictionaries << attributes({{"job-id", id}, {"job-state", state}, {"job-name", QStringLiteral("<b>%1</b>").arg(id)}});
        return MVXPrinterCollectionModel::jobsFromDictionaries(dictionaries);
    };
    // Both spies are created before the first setJobs, so the counts below are running totals and
    // not counts per step.
    QSignalSpy resets(&table, &QAbstractItemModel::modelReset);
    QSignalSpy updates(&table, &QAbstractItemModel::dataChanged);

    table.setJobs(jobs({{11, 4}, {12, 4}}));
    EXPECT_EQ(resets.count(), 1);
    // The ids and their order are the same and only job 11 goes from held to pending. The table
    // must keep its rows and announce the change once, since a reset would make attached views
    // drop their selection.
    table.setJobs(jobs({{11, 3}, {12, 4}}));
    EXPECT_EQ(resets.count(), 1) << "the same jobs: the rows stay";
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(table.index(0, MVXJobTableModel::StatusColumn).data().toString(), QStringLiteral("Pending"));
    EXPECT_EQ(table.index(0, MVXJobTableModel::ButtonColumn).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Hold Job"));
    EXPECT_EQ(table.index(1, MVXJobTableModel::ButtonColumn).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Release Job"));
    // The displayed title is the raw text; only the tool tip has to guard against being read as
    // markup.
    EXPECT_EQ(table.index(1, MVXJobTableModel::TitleColumn).data().toString(), QStringLiteral("<b>12</b>"));
    // The same two ids in another order count as other jobs, because the rows no longer match by
    // position. Emptying the table afterwards is a reset too.
    table.setJobs(jobs({{12, 4}, {11, 4}}));
    EXPECT_EQ(resets.count(), 2);
    table.setJobs({});
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(table.rowCount(), 0);
}

// The drag payload carries the dragged rows once each, ascending; a payload
// that is not such a list gives no rows.
TEST(MVXJobTableModel, RowsTravelInTheDragPayload)
{
    MVXJobTableModel table;
    table.setJobs(MVXPrinterCollectionModel::jobsFromDictionaries(
        {attributes({{"job-id", 1}}), attributes({{"job-id", 2}}), attributes({{"job-id", 3}})}));
    // mimeData hands its result to the caller, so the unique_ptr has to own it. The four cells lie
    // in rows 2, 0, 2 and 0, which tests both the sorting and the dropping of repeats.
    const std::unique_ptr<QMimeData> data(table.mimeData(
        {table.index(2, 1), table.index(0, 0), table.index(2, 3), table.index(0, 2)}));
    ASSERT_TRUE(data);
    EXPECT_EQ(MVXJobTableModel::rowsFromMimeData(*data), (QList<qsizetype>{0, 2}));

    // Each payload fails at a different depth: undecodable bytes, a map in place of an array, and
    // arrays whose items are not whole numbers. The text "0" is not converted and 0.5 is not
    // rounded. The first payload gives its length of 9 because it contains a zero byte, at which a
    // plain C string would end.
    const struct
    {
        const char *name;
        QByteArray payload;
    } damaged[] = {
        {"notCbor", QByteArray("\xff\x00garbage", 9)},
        {"aMap", QCborValue(QCborMap{{1, 2}}).toCbor()},
        {"texts", QCborValue(QCborArray{QStringLiteral("0")}).toCbor()},
        {"fractions", QCborValue(QCborArray{0.5}).toCbor()},
    };
    for (const auto &c : damaged) {
        SCOPED_TRACE(c.name);
        QMimeData foreign;
        // The payload carries the table's own type, so a refusal can only come from its content.
        // The refusal is nullopt, which a caller can tell from an empty list of rows.
        foreign.setData(MVXJobTableModel::RowsMimeType, c.payload);
        EXPECT_EQ(MVXJobTableModel::rowsFromMimeData(foreign), std::nullopt);
    }
    // The reverse case: the text looks like a list of rows, but nothing is stored under the
    // table's type.
    QMimeData text;
    text.setText(QStringLiteral("[0, 1]"));
    EXPECT_EQ(MVXJobTableModel::rowsFromMimeData(text), std::nullopt);
}

/*
 * Checks the print info that holds the paper size and printer choices of a document. Setting both
 * sides of the size must behave as a single change for undo and for observers. The sides are
 * stored as floats and also feed a text fingerprint. Some properties are derived from others, so
 * observers of the page size or the margins must hear when something they depend on changes, even
 * through the document that owns the info.
 */
#include "DocumentTest.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace store;

using PrintInfoTest = DocumentTest;

namespace {

// These values do not fit a float exactly, so a size read back differs slightly from this one.
const QSizeF A4(595.2755905511812, 841.8897637795277);

} // namespace

TEST_F(PrintInfoTest, PageSizeIsOneUndoableStepWithOneAnnouncement)
{
    auto *info = MVXPrintInfo::insertInManagedObjectContext(&context);
    inStep([&] { info->setPageSize(A4); });
    // Drops the preparing step, so that canUndo below speaks only of the repeated call.
    undo.removeAllActions();
    int announcements = 0;
    Observation o = observe(info, MVXPrintInfo::pageSizeKey, {}, [&](const Change &) { ++announcements; });

    inStep([&] { info->setPageSize(A4); }); // as stored: nothing
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(announcements, 0);

    // Whole numbers survive the storage as float, which is why this size can be compared directly,
    // while the restored A4 sides are compared as floats.
    const QSizeF letter(612.0, 792.0);
    inStep([&] { info->setPageSize(letter); });
    EXPECT_EQ(info->pageSize(), letter);
    EXPECT_EQ(undo.undoActionName(), "Page Size");
    EXPECT_EQ(announcements, 1);

    undo.undo();
    EXPECT_EQ(info->pageWidthValue(), float(A4.width()));
    EXPECT_EQ(info->pageHeightValue(), float(A4.height()));
    EXPECT_EQ(announcements, 2);
    undo.redo();
    EXPECT_EQ(info->pageSize(), letter);
    EXPECT_EQ(announcements, 3);
    EXPECT_EQ(undo.undoActionName(), "Page Size");
    // Width and height alone are announced as pageSize changes too.
    info->setPageWidthValue(100.0f);
    EXPECT_EQ(announcements, 4);
}

TEST_F(PrintInfoTest, RollPaperKeepsItsInfiniteHeight)
{
    auto *info = MVXPrintInfo::insertInManagedObjectContext(&context);
    info->setPageSize(QSizeF(1728.0, std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(std::isinf(info->pageSize().height()));
    EXPECT_EQ(info->fingerprint(), "1728-inf");
    LogCapture log;
    // A size with one bad side is refused as a whole: the stored width stays 1728 and the refusal
    // is logged once.
    info->setPageSize(QSizeF(std::nan(""), 10.0)); // refused
    EXPECT_EQ(log.count("a page size must be a number"), 1);
    EXPECT_EQ(info->pageSize().width(), 1728.0);
}

TEST_F(PrintInfoTest, FingerprintAndValidityFollowTheLifecycle)
{
    auto *info = MVXPrintInfo::insertInManagedObjectContext(&context);
    EXPECT_TRUE(info->isValid());
    // The fingerprint rounds, so this size and the more precise A4 give the same text.
    info->setPageSize(QSizeF(595.2756, 841.8898));
    EXPECT_EQ(info->fingerprint(), "595.2756-841.8898");
    info->setPageSize(A4);
    EXPECT_EQ(info->fingerprint(), "595.2756-841.8898");
    inStep([&] { context.deleteObject(info); });
    // Validity depends on living in a context: a deleted info loses it along with its fingerprint,
    // undoing the deletion restores it, and a detached info has none.
    EXPECT_FALSE(info->isValid());
    EXPECT_TRUE(info->fingerprint().isNull());
    undo.undo();
    EXPECT_TRUE(info->isValid());
    auto detached = MVXPrintInfo::createDetached();
    EXPECT_FALSE(detached->isValid());
}

TEST_F(PrintInfoTest, DependentKeysReachObserversOfTheDocument)
{
    auto *document = MVXDocument::insertInManagedObjectContext(&context);
    auto *info = MVXPrintInfo::insertInManagedObjectContext(&context);
    document->setPrintInfo(info);
    QStringList seen;
    Observation pageSize = observe(document, "printInfo.pageSize", ObserveOption::New,
                                   [&](const Change &c) { seen << QStringLiteral("size %1").arg(c.newValue.toSizeF().width()); });
    Observation margins = observe(info, MVXPrintInfo::marginsKey, ObserveOption::Initial,
                                  [&](const Change &) { seen << QStringLiteral("margins"); });
    info->setPageSize(QSizeF(100, 200));
    info->setPrinterName(QStringLiteral("P"));
    info->setPrintSource(QStringLiteral("Tray"));
    info->setPrintBorderlessValue(true);
    info->setNumberOfCopiesValue(3);
    auto *other = MVXPrintInfo::insertInManagedObjectContext(&context);
    // Not yet the document's info, so its size change goes unheard until setPrintInfo puts it in
    // place and reports "size 300".
    other->setPageSize(QSizeF(300, 400));
    document->setPrintInfo(other);
    // The first "margins" comes from the initial call at registration. Printer name, print source
    // and borderless then report one each; the page size and the number of copies do not touch the
    // margins.
    EXPECT_EQ(seen, QStringList({"margins", "size 100", "margins", "margins", "margins", "size 300"}));
}

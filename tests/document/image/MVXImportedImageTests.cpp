/*
 * Checks an import candidate as a plain value: a URL, an optional set of chosen pages, and colour
 * profile paths kept by page index.
 */
#include "document/image/MVXImportedImage.h"

#include <QDebug>

#include <gtest/gtest.h>

namespace {

TEST(ImportedImageTest, ACandidateStartsWithoutChoices)
{
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/photos/a.tif"));
    const MVXImportedImage candidate = MVXImportedImage::importWithURL(url);
    EXPECT_EQ(candidate.url(), url);
    EXPECT_FALSE(candidate.indexSet().has_value());
    // A page without a profile gives an empty path rather than a failure.
    EXPECT_TRUE(candidate.profilePathForIndex(0).isEmpty());
    EXPECT_TRUE(MVXImportedImage::importWithURL(QUrl()).url().isEmpty());
}

TEST(ImportedImageTest, ChosenPagesAndTheirProfiles)
{
    MVXImportedImage candidate = MVXImportedImage::importWithURL(QUrl::fromLocalFile(QStringLiteral("/a.pdf")));
    candidate.setIndexSet(MVXImportedImage::IndexSet{4, 0, 2, 2});
    // The set sorts and drops duplicates: 4, 0, 2, 2 becomes 0, 2, 4.
    EXPECT_EQ(*candidate.indexSet(), (MVXImportedImage::IndexSet{0, 2, 4}));

    candidate.assignProfilePathForIndex(QStringLiteral("/icc/a.icc"), 2);
    candidate.assignProfilePathForIndex(QStringLiteral("/icc/b.icc"), 4);
    candidate.assignProfilePathForIndex(QStringLiteral("/icc/c.icc"), 4);
    // Profiles go by page index, not by position in the chosen set, and the later assignment to
    // page 4 wins.
    EXPECT_EQ(candidate.profilePathForIndex(2), QStringLiteral("/icc/a.icc"));
    EXPECT_EQ(candidate.profilePathForIndex(4), QStringLiteral("/icc/c.icc"));
    EXPECT_TRUE(candidate.profilePathForIndex(0).isEmpty());

    // A copy is a value of its own.
    MVXImportedImage copy = candidate;
    copy.assignProfilePathForIndex(QString(), 2);
    copy.setIndexSet(std::nullopt);
    EXPECT_TRUE(copy.profilePathForIndex(2).isEmpty());
    EXPECT_EQ(candidate.profilePathForIndex(2), QStringLiteral("/icc/a.icc"));
    EXPECT_TRUE(candidate.indexSet().has_value());
}

TEST(ImportedImageTest, DescriptionNamesTheFileAndThePages)
{
    MVXImportedImage candidate = MVXImportedImage::importWithURL(QUrl::fromLocalFile(QStringLiteral("/a.tif")));
    QString text;
    // The temporary QDebug ends with the statement, which writes out its buffer, so text is
    // complete when it is compared; nospace() keeps separators out.
    QDebug(&text).nospace() << candidate;
    EXPECT_EQ(text.toStdString(), "MVXImportedImage(file:///a.tif none)");
    candidate.setIndexSet(MVXImportedImage::IndexSet{1, 3});
    text.clear();
    QDebug(&text).nospace() << candidate;
    EXPECT_EQ(text.toStdString(), "MVXImportedImage(file:///a.tif {1, 3})");
}

} // namespace

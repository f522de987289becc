#pragma once

#include "ModelBuilder.h"

#include <QList>
#include <QRectF>
#include <QSize>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <limits>

class MVXCell;
class MVXDocument;
class MVXImage;
class MVXImportedImage;
class MVXLayout;
class MVXSection;

// A4 in points, as the print info stores it (single precision).
inline const QSizeF a4(double(float(595.2756)), double(float(841.8898)));

// A document of the model builder laid out by a layout of the test's choice.
class LayoutKindTest : public ::testing::Test
{
protected:
    LayoutKindTest();
    ~LayoutKindTest() override;

    MVXDocument *document() { return builder.document(); }
    MVXSection *section() { return builder.section(); }
    store::ManagedObjectContext *context() { return &builder.context(); }

    // A layout of `values` (an identifier is added when missing, so the
    // document lays the section out) becomes the section's layout, one step.
    MVXLayout *useLayout(QVariantMap values);
    QList<MVXImage *> addImages(int count, const QSize &pixels = {300, 200});
    // The candidate of a generated image file of `pixels`.
    MVXImportedImage candidate(const QSize &pixels);
    QList<qsizetype> cellsPerPage();
    // The cells of the image, in the order of its placements.
    static QList<MVXCell *> cellsOf(const MVXImage *image);
    // The image's only cell; nullptr when it has none or several.
    static MVXCell *cellOf(const MVXImage *image);
    // Every cell of the section, page after page.
    QList<MVXCell *> allCells();

    ModelBuilder builder;
};

// `rect` as the store keeps frames: each value in single precision.
QRectF asStored(const QRectF &rect);
// Cell-definition dictionary.
QVariantMap slot(int imageIndex, double width, double height, double x = 0, double y = 0, double rotation = 0);

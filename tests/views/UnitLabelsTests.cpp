/*
 * Checks that updateUnitsInViewsWithTag writes the current measurement's unit into tagged labels,
 * line edits and text edits, however deep they sit below the root. The measurement lives in a
 * shared instance, so the test sets it before each call: 1 gives "cm" and 0 gives "in".
 */
#include "views/MVXUnitLabels.h"

#include "layout/geometry/MVXMeasurementUtils.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(UnitLabels, TaggedTextWidgetsAtAnyDepthGetTheUnit)
{
    MVXMeasurementUtils::instance()->setMeasurementToUse(1);

    QWidget root;
    root.setProperty("tag", 7);
    auto *label = new QLabel("?", &root);
    label->setProperty("tag", 7);
    auto *otherTag = new QLabel("?", &root);
    otherTag->setProperty("tag", 8);
    auto *box = new QWidget(&root); // untagged containers are walked too
    auto *field = new QLineEdit("?", box);
    field->setProperty("tag", 7);
    auto *text = new QTextEdit("?", box);
    text->setProperty("tag", 7);
    auto *button = new QPushButton("?", box);
    button->setProperty("tag", 7);

    updateUnitsInViewsWithTag(&root, 7);

    EXPECT_EQ(label->text(), "cm");
    EXPECT_EQ(field->text(), "cm");
    EXPECT_EQ(text->toPlainText(), "cm");
    EXPECT_EQ(otherTag->text(), "?");
    EXPECT_EQ(button->text(), "?") << "only text fields and text views are labelled";

    MVXMeasurementUtils::instance()->setMeasurementToUse(0);
    // The label already reads "cm" here, so this call shows that an earlier unit is replaced, not
    // just the first "?".
    updateUnitsInViewsWithTag(&root, 7);
    EXPECT_EQ(label->text(), "in");
}

#pragma once

#include "widgets/import/MVXProfilePickerWindowController.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QListView>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

// What the import suites read off the pickers, and how they click them.

// Waits until the grid has placed its last row (it lays rows out in batches).
inline bool laidOut(QListView &grid)
{
    const QAbstractItemModel &model = *grid.model();
    return QTest::qWaitFor(
        [&] { return model.rowCount() == 0 || grid.visualRect(model.index(model.rowCount() - 1, 0)).isValid(); },
        30000);
}

inline QStringList titlesOf(QListView &grid)
{
    QStringList titles;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        titles << grid.model()->index(row, 0).data(Qt::DisplayRole).toString();
    return titles;
}

inline QSet<int> selectedRows(const QListView &grid)
{
    QSet<int> rows;
    for (const QModelIndex &index : grid.selectionModel()->selectedIndexes())
        rows.insert(index.row());
    return rows;
}

// Control-clicks each of `rows`, as a user adds pages to the selection.
inline void clickPages(QListView &grid, const QList<int> &rows)
{
    laidOut(grid);
    for (const int row : rows)
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          grid.visualRect(grid.model()->index(row, 0)).center());
}

// The rows whose cells lie on the screen.
inline QSet<int> visibleRows(QListView &grid)
{
    laidOut(grid);
    QSet<int> rows;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        if (grid.viewport()->rect().intersects(grid.visualRect(grid.model()->index(row, 0))))
            rows.insert(row);
    return rows;
}

// Waits until every row of the grid has its thumbnail.
inline bool waitForThumbnails(QListView &grid)
{
    laidOut(grid);
    return QTest::qWaitFor(
        [&] {
            for (int row = 0; row < grid.model()->rowCount(); ++row)
                if (grid.model()->index(row, 0).data(Qt::DecorationRole).value<QImage>().isNull())
                    return false;
            return true;
        },
        30000);
}

// Equal within the rounding of a renderer: at most 3 apart in each channel.
inline bool sameColour(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

// Chooses the profile picker's item titled `title` as a user does, with the
// keyboard, once the menu of the page shown has come.
inline void chooseProfile(MVXProfilePickerWindowController &picker, const QString &title)
{
    QComboBox *popup = picker.profilePopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isEnabled(); }, 30000));
    const int wanted = popup->findText(title);
    ASSERT_GE(wanted, 0) << title.toStdString();
    while (popup->currentIndex() != wanted) {
        const int before = popup->currentIndex();
        QTest::keyClick(popup, before < wanted ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_NE(popup->currentIndex(), before);
    }
}

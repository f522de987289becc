#pragma once

#include "panels/layouts/MVXLayoutBrowserViewController.h"

#include "ModelBuilder.h"

#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

class MVXLayout;
class MVXWindowActions;
class QListView;

// A new layout of the dictionary's values in the model's context.
MVXLayout *makeLayout(ModelBuilder &model, const QVariantMap &values);

// The application's services for a browser, with the window's `actions`.
MVXPaletteServices applicationPaletteServices(MVXWindowActions *actions = nullptr);

// The layout browser of a model builder's document (A4, the catalogue's first
// template "Single image"), shown, over the standard templates and the user
// templates the test stores. The user's answers to alerts come from
// `answers` (in turn; the first button once they run out); the messages
// shown are kept in `alerts`. Nothing is switched off at first.
class LayoutBrowserTest : public ::testing::Test
{
protected:
    LayoutBrowserTest();
    ~LayoutBrowserTest() override;

    MVXLayoutBrowserViewController &open();
    MVXLayoutBrowserViewController &browser() { return *_browser; }

    // A user template holding one 100 × 100 slot, made for A4, stored after
    // the others; the document takes the new list.
    void addUserTemplate(const QString &name, const QString &description = QString());
    static QVariantMap userTemplate(const QString &name, const QString &description = QString());
    static QVariantList storedUserTemplates();

    QStringList listedNames() const;
    // The row of the first listed template of that name; −1: none.
    qsizetype rowOf(const QString &name) const;
    MVXLayout *templateNamed(const QString &name) const;
    // The current section's layout and its name.
    MVXLayout *sectionLayout();
    QString sectionLayoutName();
    // The rows selected in a table.
    static QList<int> selectedRows(const QListView *table);
    // Where the picture of the tile at `position` is, in the grid's viewport.
    QPoint tilePictureCentre(qsizetype position) const;
    QPoint rowCentre(const QListView *table, qsizetype row) const;

    ModelBuilder model;
    QList<int> answers;
    QStringList alerts;

private:
    std::unique_ptr<MVXLayoutBrowserViewController> _browser;
};

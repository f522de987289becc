#pragma once

#include <QCoreApplication>

class MVXMainDocumentViewController;
class MVXPageViewController;
class MVXWindowActions;

// The commands of the canvas's current page in its window's action registry:
// adding a page after it, deleting it (after the user agrees) and saving it
// as a template. Every place that offers them (the context menus of cells
// and pages, the toolbar, the page overview's buttons, the layout browser's
// options menu) shows these actions, so they run and are enabled alike.
//
// The commands are shown only where pages may be added and deleted (a free
// layout, not on roll paper); deleting needs a second page in the page's
// section, since a section keeps its last page. The commands are validated
// again whenever the current page changes or the canvas rebuilds its pages.
class MVXPageCommands final
{
    Q_DECLARE_TR_FUNCTIONS(MVXPageCommands)

public:
    MVXPageCommands() = delete;

    // Adds the page commands of `canvas`, which is their context, to `actions`.
    static void install(MVXWindowActions &actions, MVXMainDocumentViewController &canvas);

    // What the commands do to the page of `page`:
    // a page after it, where pages can be added;
    static void addPageAfter(const MVXPageViewController &page);
    // deleting it after the user agrees (a section keeps its last page);
    static void deletePage(MVXPageViewController &page);
    // saving it as a user template under a name the user gives.
    static void saveAsTemplate(const MVXPageViewController &page);
};

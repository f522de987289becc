#pragma once

#include <QObject>

// The current page of a canvas, an index among all its pages, as an object:
// palettes read it, set it and follow its changes. The canvas owns it.
// GUI thread only.
class MVXPageNavigation : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // 0 at first.
    virtual qsizetype currentPage() const = 0;
    // Makes the page at `index` current and scrolls it into view; an index
    // that names no page changes nothing.
    virtual void setCurrentPage(qsizetype index) = 0;

signals:
    // The current page is another one now.
    void currentPageChanged(qsizetype index);
};

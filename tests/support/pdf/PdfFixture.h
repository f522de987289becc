#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Small PDF files written by the tests, with an exact cross-reference table.
// Values are PDF text as it goes into the file ("[0 0 612 792]", "90"); an
// empty value leaves the entry out.
struct PdfFixturePage
{
    QByteArray mediaBox = "[0 0 612 792]";
    QByteArray cropBox;
    QByteArray rotate;
    QByteArray content; // the page's content stream
    bool deflated = false; // the stream is stored Flate-compressed
};

struct PdfFixture
{
    QList<PdfFixturePage> pages;
    QByteArray treeMediaBox; // /MediaBox of the page tree's root
    QByteArray pageLabels;   // /PageLabels of the catalog
    QByteArray info;         // the document information dictionary
    bool treeListsItself = false; // the page tree's root is one of its own kids: a loop

    QByteArray bytes() const;
    // Writes bytes() to `path`; false when it cannot.
    bool write(const QString &path) const;
};

// A content stream: a red 50-point square in the lower-left corner of a box
// whose lower-left corner is (x, y), and a blue one in its upper-left corner.
QByteArray cornerMarks(double x, double y, double height);

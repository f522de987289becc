#pragma once

#include <QList>
#include <QtGlobal>

// How a print run cuts a roll, from every page of the run (not only the one
// in view): the automatic-cutting mode of the pages with cut guides (all
// pages follow the document's one mode; 4, none, when no page has guides
// or the paper is not a roll) and the pieces each page prints in.
struct MVXRollCutting
{
    struct Page
    {
        bool hasCutGuides = false;
        qint32 autocutMode = 4;
        quint64 cutSections = 1;
    };

    qint32 mode = 4;
    QList<quint64> piecesPerPage;

    static MVXRollCutting forPages(bool roll, const QList<Page> &pages);
};

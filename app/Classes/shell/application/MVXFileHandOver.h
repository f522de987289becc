#pragma once

#include <QStringList>

// Files another program hands to the application (the file manager, a second
// start of the program, the Photoshop plug-in), sorted by what becomes of
// them. Each path is judged alone: a document file (".folvio") is opened, a
// file whose path holds "temp_" is a picture the Photoshop plug-in exported
// for the documents, and anything else is ignored. Order is kept.
struct MVXFileHandOver
{
    QStringList documents;
    QStringList plugInImages;

    // The mark of the Photoshop plug-in's exported pictures.
    static constexpr const char *PlugInImageMark = "temp_";

    static MVXFileHandOver sort(const QStringList &paths);
};

#pragma once

#include <QStringList>

// The programs the desktop knows as editors of Photoshop files: the desktop
// entries (in the user's and the system's "applications" folders) that
// declare a Photoshop MIME type, as the paths of the programs they start.
// Reads the disk; any thread.
class MVXPhotoshopApplications
{
public:
    MVXPhotoshopApplications() = delete;

    static QStringList editorsOfPhotoshopFiles();
    // The program `entry` (a desktop entry's text) starts when it declares a
    // Photoshop MIME type: the first word of its Exec line, as given (a
    // program name without a folder is looked up on the PATH); empty otherwise.
    static QString editorInEntry(const QString &entry);
};

#pragma once

#include <QString>
#include <QStringList>

// The picture files the Photoshop plug-in handed over, for the document
// windows to take: the paths in the order they came, and how many of them a
// window has taken over already. Every window takes what is new since then
// (MVXPhotoshopTakeOver), so each file goes into exactly one document: the
// one whose window asks first.
//
// The paths come from another program: they reach a document only as import
// candidates, which the image's own checks open (regular files only; a file
// that is not a picture yields no image). GUI thread only.
class MVXPhotoshopHandoff final
{
public:
    // Posted without object when new paths have been handed over.
    static inline const QString notificationName = QStringLiteral("addImageFromPSPlugIn");

    // The application's list, which lives as long as the application.
    static MVXPhotoshopHandoff &shared();

    MVXPhotoshopHandoff() = default;
    MVXPhotoshopHandoff(const MVXPhotoshopHandoff &) = delete;
    MVXPhotoshopHandoff &operator=(const MVXPhotoshopHandoff &) = delete;

    // Appends `paths` and posts notificationName.
    void handOver(const QStringList &paths);

    const QStringList &paths() const { return _paths; }
    qsizetype takenCount() const { return _taken; }

    struct Taken
    {
        // The paths new since the last take, in order.
        QStringList paths;
        // How many had been taken before them.
        qsizetype previouslyTaken = 0;
    };
    // The new paths; afterwards they count as taken.
    Taken takeNew();

private:
    QStringList _paths;
    qsizetype _taken = 0;
};

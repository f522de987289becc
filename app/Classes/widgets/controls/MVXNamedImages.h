#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// The application's named images ("stepper-up", …): our own artwork, drawn in
// code the first time a name is asked for and kept for the rest of the
// process. A new image is one entry in the table of MVXNamedImages.cpp: its
// name and the function that draws it. GUI thread only.
class MVXNamedImages final
{
public:
    // The image called `name`; a null image when there is none of that name.
    static const QImage &image(const QString &name);
    static bool contains(const QString &name);
    static QStringList names();
};

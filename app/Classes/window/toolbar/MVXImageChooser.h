#pragma once

#include <QStringList>

#include <functional>

class QWidget;

// Asks the user for image files to place on a page. The application's
// chooser is a file dialog modal to `window` only, opened without a nested
// event loop, offering several files (no folders) of the kinds Folvio
// places, in any letter case; tests install one that answers. GUI thread only.
class MVXImageChooser
{
public:
    virtual ~MVXImageChooser() = default;

    // `chosen` runs once the user has answered, with the chosen files'
    // paths, or none when they cancelled; it may run before this returns.
    // The caller guards what `chosen` uses against `window` going away.
    virtual void chooseImages(QWidget *window, std::function<void(const QStringList &paths)> chosen) = 0;

    // The extensions of the files offered: "bmp", "gif", "jpeg", ...
    static const QStringList &imageExtensions();
    // Name patterns for those extensions ("*.jpg"), as file dialogs and QDir
    // take them; both match them in any letter case.
    static QStringList nameFilters();

    // The chooser of the application: a QFileDialog.
    static MVXImageChooser &standard();
};

#pragma once

#include <QObject>

#include <functional>

class MVXDocument;
class MVXPage;
class MVXPhotoshopHandoff;

// A document window's part of the Photoshop hand-off: the files handed over
// since the last take (by any window) become images of the window's
// document, on its current page, at the image index that counts the files
// taken before them (beyond the section's images: at the end). It takes
// once when it is made, so files handed over while no window was open go to
// the next window, and again on every hand-off notification.
//
// Each file becomes one candidate with its first picture chosen; a file
// that yields no image adds nothing. GUI thread only.
class MVXPhotoshopTakeOver final : public QObject
{
    Q_OBJECT

public:
    // The page the window shows; nullptr: the document's first page.
    using CurrentPage = std::function<MVXPage *()>;

    // `document` and `handoff` must outlive this object.
    MVXPhotoshopTakeOver(MVXDocument *document, CurrentPage currentPage, MVXPhotoshopHandoff &handoff,
                         QObject *parent = nullptr);
    ~MVXPhotoshopTakeOver() override;

    // Takes what is new into the document.
    void addImageFromPSPlugIn();

private:
    MVXDocument *_document;
    CurrentPage _currentPage;
    MVXPhotoshopHandoff &_handoff;
};

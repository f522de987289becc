#pragma once

#include <QString>

class MVXDocumentScrollView;
class QImage;

// Documents of many photographs for the window benchmarks, and what a
// window shows of them. GUI thread only.
namespace PictureDocuments {

// The side of the photographs, 3000 x 2000 pixels (6 Mpixel).
inline constexpr int kPhotoWidth = 3000;
inline constexpr int kPhotoHeight = 2000;

// A document file of `count` pictures, nine to an A4 page on the "3 x 3"
// grid, written once per run; empty when it cannot be made. Every picture has
// a file of its own: hard links to a few photographs, so that no picture
// shares a decoded bitmap with another.
QString documentWithPictures(int count);

// Paints the viewport of `view` now, as the window system would have it
// painted, into an image of its size.
void repaint(MVXDocumentScrollView &view);
// Every picture in view has its display bitmap and was drawn with it (none
// shows the busy indicator) at the last paint.
bool everyPictureInViewDrawn(MVXDocumentScrollView &view);
// The pictures in view drawn by a bare QPainter into `target` (the size of
// the viewport): the same display bitmaps at the same places, smoothly
// scaled, on the same grey. Answers how many it drew.
int paintPicturesInViewBare(MVXDocumentScrollView &view, QImage &target);
// Seconds QImageReader takes to decode, each reduced as the window has it,
// the files of the pictures in view.
double decodePicturesInViewBare(MVXDocumentScrollView &view);

} // namespace PictureDocuments

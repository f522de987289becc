#pragma once

#include <QByteArray>

class MVXImage;

// What the picture view of a cell (and the cell's border, for its copies of
// the picture) asks while drawing; each answer is asked afresh on every
// draw. The drawing part of the image view controller answers. Not owned.
// GUI thread only.
class MVXImageViewDelegate
{
public:
    virtual ~MVXImageViewDelegate() = default;

    // The image drawn; nullptr: none.
    virtual MVXImage *imageForView() const = 0;
    // ICC data of the colour space colour-managed drawing converts into; empty: none.
    virtual QByteArray outputColorSpace() const = 0;
    // The screen shows the printed colours.
    virtual bool isSoftProof() const = 0;
    virtual int renderingIntent() const = 0;
    virtual bool blackPointCompensation() const = 0;
    // Drawing into a copy (not the screen, not print) is colour managed.
    virtual bool forceColorCorrection() const = 0;
    virtual void setForceColorCorrection(bool force) = 0;
    // Mirror the picture within the view's bounds.
    virtual bool flipHorizontally() const = 0;
    virtual bool flipVertically() const = 0;
};

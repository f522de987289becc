#pragma once

#include "views/cells/MVXImageViewDelegate.h"

#include <QPointer>

#include <functional>

class MVXDocument;
class MVXImageContent;

// How a cell's picture is drawn, as its picture view (and the cell's border,
// for its copies of the picture) asks on every draw: the image, the
// document's colour settings for the screen, the mirroring and whether a
// copy is colour managed. The mirroring is the view's until the cell's edits
// are written into the image content.
//
// The image content and what it needs of the cell are given at
// construction; the content may go first (nothing is drawn then, with the
// defaults of the colour settings). Owned by the cell's image view
// controller. GUI thread only.
class MVXPictureDrawing final : public MVXImageViewDelegate
{
public:
    struct Inputs
    {
        MVXImageContent *imageContent = nullptr;
        // A batch of cell edits is under way on the cell.
        std::function<bool()> userEditsCell;
        // The picture view draws anew.
        std::function<void()> redraw;
    };

    explicit MVXPictureDrawing(Inputs inputs);
    MVXPictureDrawing(const MVXPictureDrawing &) = delete;
    MVXPictureDrawing &operator=(const MVXPictureDrawing &) = delete;

    void setFlipHorizontally(bool flip);
    void setFlipVertically(bool flip);

    // --- MVXImageViewDelegate
    MVXImage *imageForView() const override;
    QByteArray outputColorSpace() const override;
    // Not while the user edits the cell: the plain picture draws faster.
    bool isSoftProof() const override;
    int renderingIntent() const override;
    bool blackPointCompensation() const override;
    bool forceColorCorrection() const override { return _forceColorCorrection; }
    void setForceColorCorrection(bool force) override { _forceColorCorrection = force; }
    bool flipHorizontally() const override { return _flipHorizontally; }
    bool flipVertically() const override { return _flipVertically; }

private:
    MVXDocument *document() const;

    QPointer<MVXImageContent> _imageContent;
    std::function<bool()> _userEditsCell;
    std::function<void()> _redraw;
    bool _forceColorCorrection = false;
    bool _flipHorizontally = false;
    bool _flipVertically = false;
};

#pragma once

class MVXImage;

// Who tells an image cell view which image it shows (the cell view
// controller). Not owned by the view. GUI thread only.
class MVXImageCellViewDelegate
{
public:
    virtual ~MVXImageCellViewDelegate() = default;

    // The image of the cell; nullptr when it has none.
    virtual MVXImage *imageForView() const = 0;
};

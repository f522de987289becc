#pragma once

// What the image view controller of a cell asks of the cell view
// controller. Not owned. GUI thread only.
class MVXImageViewControllerDelegate
{
public:
    virtual ~MVXImageViewControllerDelegate() = default;

    // The cell may be moved and sized freely.
    virtual bool isCellTransformable() const = 0;
    virtual bool hasGalleryWrap() const = 0;
    // A batch of cell edits is under way on the cell.
    virtual bool userEditsCell() const = 0;
};

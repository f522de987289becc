/*
 * Answers the picture view's drawing questions from the model as it stands at that moment. Each
 * colour setting is looked up anew through the image, its section and its document, so a changed
 * setting needs no copying here, only a new draw. The two mirror flags are kept in the object
 * itself, and setting one asks for that draw.
 */
#include "canvas/cells/MVXPictureDrawing.h"

#include "document/image/MVXImage.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPrintInfo.h"
#include "document/model/MVXSection.h"

MVXPictureDrawing::MVXPictureDrawing(Inputs inputs)
    : _imageContent(inputs.imageContent),
      _userEditsCell(std::move(inputs.userEditsCell)),
      _redraw(std::move(inputs.redraw))
{
}

MVXDocument *MVXPictureDrawing::document() const
{
    // The chain can break at the content, the image or the section. A null document then means an
    // empty colour space, no soft proof, intent 0 and no black point compensation.
    const MVXImage *img = imageForView();
    const MVXSection *section = img ? img->section() : nullptr;
    return section ? section->document() : nullptr;
}

void MVXPictureDrawing::setFlipHorizontally(bool flip)
{
    // Stored before the redraw is requested, so that a draw started from the callback already sees
    // the new value. The callback is called untested, so the inputs must supply one.
    _flipHorizontally = flip;
    _redraw();
}

void MVXPictureDrawing::setFlipVertically(bool flip)
{
    _flipVertically = flip;
    _redraw();
}

MVXImage *MVXPictureDrawing::imageForView() const
{
    return _imageContent ? _imageContent->image() : nullptr;
}

QByteArray MVXPictureDrawing::outputColorSpace() const
{
    const MVXDocument *doc = document();
    return doc ? doc->outputColorSpace() : QByteArray();
}

bool MVXPictureDrawing::isSoftProof() const
{
    // While the user edits the cell the plain picture draws faster.
    if (_userEditsCell())
        return false;
    const MVXDocument *doc = document();
    return doc && doc->isSoftProof();
}

int MVXPictureDrawing::renderingIntent() const
{
    const MVXDocument *doc = document();
    const MVXPrintInfo *info = doc ? doc->printInfo() : nullptr;
    return info ? info->renderingIntentValue() : 0;
}

bool MVXPictureDrawing::blackPointCompensation() const
{
    const MVXDocument *doc = document();
    const MVXPrintInfo *info = doc ? doc->printInfo() : nullptr;
    // As the print settings show it: what the screen and the print use.
    return info && info->effectiveBlackPointCompensation();
}

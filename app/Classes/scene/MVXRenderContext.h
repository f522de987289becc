#pragma once

// What a canvas node draws for. A node decides from it whether to draw its
// on-screen aids (shadows, placeholders, outlines), soft-proofed colours or
// colour-managed print output.
enum class MVXRenderTarget {
    Screen,    // the canvas in its window
    SoftProof, // the canvas in its window, showing the printed colours
    Print,     // bands of a print run (printer resolution)
    Other,     // thumbnails, previews, copies
};

class QWidget;

struct MVXRenderContext
{
    MVXRenderTarget target = MVXRenderTarget::Screen;
    // On screen, the viewport of the view that paints the scene.
    const QWidget *viewport = nullptr;

    bool isOnScreen() const { return target == MVXRenderTarget::Screen || target == MVXRenderTarget::SoftProof; }
    bool isPrint() const { return target == MVXRenderTarget::Print; }
};

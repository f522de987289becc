#pragma once

#include <QIcon>
#include <QImage>

// The pictures of the cell overlay, made once per process in code: the
// rotation dial and its knob, and the tool images of the overlay's buttons
// (each an icon with a normal and an active, checked or pressed, look).
// GUI thread only.
class MVXOverlayImages final
{
public:
    // A ring with a notch, 40 × 40 pixels, drawn turned with the dial's value.
    static const QImage &rotationDial();
    // The knob on the dial's rim, 14 × 14 pixels.
    static const QImage &rotationKnob();

    enum class Tool {
        RotateRight,
        RotateLeft,
        FlipHorizontal,
        FlipVertical,
        CellMovement,
        ContentMovement,
        CropMovement,
    };
    // 24 × 24 pixels.
    static QIcon toolIcon(Tool tool);
};

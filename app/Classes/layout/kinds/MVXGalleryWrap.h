#pragma once

class MVXSection;

// What the gallery-wrap layouts share: every cell carries a gallery-wrap
// border and stands upright or on its side. Angles in degrees. GUI thread
// only (prepareSection).
class MVXGalleryWrap final
{
public:
    MVXGalleryWrap() = delete;

    // The angle in [0, 360).
    static double normalizedDegrees(double degrees);
    // Whether the angle's remainder of 360, taken without sign, lies less
    // than 0.0001 from 90 or 270 (from 0 or 180).
    static bool isAngle90Or270(double degrees);
    static bool isAngle0Or180(double degrees);
    static bool isRightAngleMultiple(double degrees);
    // The nearest multiple of 90 towards zero, or the next one away from
    // zero from a remainder of 45 on, in [0, 360): −50 gives 0, −100 gives 270.
    static double snapToRightAngle(double degrees);

    // Gives the section and every cell of its pages a gallery-wrap border
    // (the defaults, where they have another kind of border), turns every cell
    // to the nearest right angle where it stands at another one, and moves it
    // back inside its page's printable rectangle with its wider border. Each
    // cell changes in one step (frame and rotation together), keeping its z.
    static void prepareSection(MVXSection *section);
};

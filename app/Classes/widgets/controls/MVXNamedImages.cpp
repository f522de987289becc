/*
 * Turns an image name into a drawn picture. One table pairs names with drawing functions, and the
 * lookup, the membership test and the list of names all work from it, so they cannot disagree.
 * Pictures are drawn on first request and then kept for the life of the program, so callers get
 * references to shared images. The cache is changed without a lock, so requests for images belong
 * on one thread.
 */
#include "widgets/controls/MVXNamedImages.h"

#include "widgets/controls/MVXAccordionArtwork.h"
#include "widgets/controls/MVXInkBadgeArtwork.h"
#include "widgets/controls/MVXPrintManagerArtwork.h"
#include "widgets/controls/MVXStepperArtwork.h"
#include "widgets/controls/MVXWizardArtwork.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace {

// A table row. The drawing function is a plain pointer, so the lambdas in the table must not
// capture anything; whatever a picture needs is written into its call.
struct NamedImage
{
    const char *name;
    QImage (*draw)();
};

using Bar = MVXAccordionArtwork::Bar;
using Half = MVXStepperArtwork::Half;
using Look = MVXStepperArtwork::Look;
using Symbol = MVXPrintManagerArtwork::Symbol;

// To add an image, add a row here. Names must be unique, since the search stops at the first
// match, and plain Latin-1, since they are compared and listed as such. The rows with and without
// "-active" differ in the last argument alone: "wizard-icon-a4" calls sheet(8.27, 11.69, "A4",
// false) and "wizard-icon-a4-active" the same with true.
const NamedImage namedImages[] = {
    {"stepper-up", [] { return MVXStepperArtwork::draw(Half::Up, Look::Normal); }},
    {"stepper-down", [] { return MVXStepperArtwork::draw(Half::Down, Look::Normal); }},
    {"stepper-up-pressed", [] { return MVXStepperArtwork::draw(Half::Up, Look::Pressed); }},
    {"stepper-down-pressed", [] { return MVXStepperArtwork::draw(Half::Down, Look::Pressed); }},
    {"stepper-up-inactive", [] { return MVXStepperArtwork::draw(Half::Up, Look::Inactive); }},
    {"stepper-down-inactive", [] { return MVXStepperArtwork::draw(Half::Down, Look::Inactive); }},
    {"epson_violet_ink", [] { return MVXInkBadgeArtwork::draw(); }},
    {"print-manager-status-start", [] { return MVXPrintManagerArtwork::statusImage(Symbol::Start); }},
    {"print-manager-status-pause", [] { return MVXPrintManagerArtwork::statusImage(Symbol::Pause); }},
    {"print-manager-list-continue-job", [] { return MVXPrintManagerArtwork::jobButtonImage(Symbol::Start); }},
    {"print-manager-list-pause-job", [] { return MVXPrintManagerArtwork::jobButtonImage(Symbol::Pause); }},
    {"icon-print", [] { return MVXAccordionArtwork::printIcon(); }},
    {"background-bars", [] { return MVXAccordionArtwork::bar(Bar::Normal); }},
    {"background-bars-down", [] { return MVXAccordionArtwork::bar(Bar::Pressed); }},
    {"background-bars-active", [] { return MVXAccordionArtwork::bar(Bar::Active); }},
    {"lock-open-accordion-bar", [] { return MVXAccordionArtwork::lock(false); }},
    {"lock-closed-accordion-bar", [] { return MVXAccordionArtwork::lock(true); }},
    {"option-wheel-accordion-bar", [] { return MVXAccordionArtwork::optionWheel(); }},
    {"icon-cell-properties", [] { return MVXAccordionArtwork::cellPropertiesIcon(); }},
    {"icon-image-properties", [] { return MVXAccordionArtwork::imagePropertiesIcon(); }},
    {"frame-head", [] { return MVXAccordionArtwork::frameIcon(); }},
    {"wizard_flag", [] { return MVXWizardArtwork::flag(); }},
    {"wizard_quality_draft", [] { return MVXWizardArtwork::quality(4); }},
    {"wizard_quality_normal", [] { return MVXWizardArtwork::quality(7); }},
    {"wizard_quality_fine", [] { return MVXWizardArtwork::quality(10); }},
    {"wizard_quality_high", [] { return MVXWizardArtwork::quality(13); }},
    {"wizard-icon-roll-8in", [] { return MVXWizardArtwork::roll(8, QStringLiteral("8\""), false); }},
    {"wizard-icon-roll-8in-active", [] { return MVXWizardArtwork::roll(8, QStringLiteral("8\""), true); }},
    {"wizard-icon-roll-10in", [] { return MVXWizardArtwork::roll(10, QStringLiteral("10\""), false); }},
    {"wizard-icon-roll-10in-active", [] { return MVXWizardArtwork::roll(10, QStringLiteral("10\""), true); }},
    {"wizard-icon-roll-16in", [] { return MVXWizardArtwork::roll(16, QStringLiteral("16\""), false); }},
    {"wizard-icon-roll-16in-active", [] { return MVXWizardArtwork::roll(16, QStringLiteral("16\""), true); }},
    {"wizard-icon-a4", [] { return MVXWizardArtwork::sheet(8.27, 11.69, QStringLiteral("A4"), false); }},
    {"wizard-icon-a4-active", [] { return MVXWizardArtwork::sheet(8.27, 11.69, QStringLiteral("A4"), true); }},
    {"wizard-icon-a3", [] { return MVXWizardArtwork::sheet(11.69, 16.54, QStringLiteral("A3"), false); }},
    {"wizard-icon-a3-active", [] { return MVXWizardArtwork::sheet(11.69, 16.54, QStringLiteral("A3"), true); }},
    {"wizard-icon-a2", [] { return MVXWizardArtwork::sheet(16.54, 23.39, QStringLiteral("A2"), false); }},
    {"wizard-icon-a2-active", [] { return MVXWizardArtwork::sheet(16.54, 23.39, QStringLiteral("A2"), true); }},
    {"wizard-icon-8x10", [] { return MVXWizardArtwork::sheet(8, 10, QStringLiteral("8x10"), false); }},
    {"wizard-icon-8x10-active", [] { return MVXWizardArtwork::sheet(8, 10, QStringLiteral("8x10"), true); }},
    {"wizard-icon-11x14", [] { return MVXWizardArtwork::sheet(11, 14, QStringLiteral("11x14"), false); }},
    {"wizard-icon-11x14-active", [] { return MVXWizardArtwork::sheet(11, 14, QStringLiteral("11x14"), true); }},
    {"wizard-icon-16x20", [] { return MVXWizardArtwork::sheet(16, 20, QStringLiteral("16x20"), false); }},
    {"wizard-icon-16x20-active", [] { return MVXWizardArtwork::sheet(16, 20, QStringLiteral("16x20"), true); }},
};

// Searches the table from the top for an exact, case-sensitive match, so "Icon-Print" does not
// find "icon-print". The pointer returned leads into the static table and stays valid; null means
// that no row has the name.
const NamedImage *findNamedImage(const QString &name)
{
    const auto found = std::find_if(std::begin(namedImages), std::end(namedImages),
                                    [&](const NamedImage &entry) { return name == QLatin1String(entry.name); });
    return found == std::end(namedImages) ? nullptr : found;
}

} // namespace

const QImage &MVXNamedImages::image(const QString &name)
{
    // A map keeps the images it has handed out where they are.
    static std::map<QString, QImage> drawn;
    // An unknown name gets this shared null image. It is static because the function returns a
    // reference, which must outlive the call.
    static const QImage none;
    if (const auto cached = drawn.find(name); cached != drawn.end())
        return cached->second;
    // Reached on the first request for a name. Unknown names are not cached: they are searched for
    // again each time, and the map holds at most one image per row.
    const NamedImage *entry = findNamedImage(name);
    if (!entry)
        return none;
    // Draws and stores in one step, then returns the stored copy. The first request for
    // "stepper-up" draws it here; the second returns from the cache above with a reference to the
    // same image. Nothing erases entries, so such references stay good.
    return drawn.emplace(name, entry->draw()).first->second;
}

bool MVXNamedImages::contains(const QString &name)
{
    // Asks the table, not the cache, so a name counts before its image has been drawn, and asking
    // draws nothing.
    return findNamedImage(name) != nullptr;
}

QStringList MVXNamedImages::names()
{
    QStringList all;
    // The names come out in table order, drawn or not.
    for (const NamedImage &entry : namedImages)
        all << QString::fromLatin1(entry.name);
    return all;
}

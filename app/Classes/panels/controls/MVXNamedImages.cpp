/*
 * Hands out drawn pictures by name, each drawn the first time it is asked for and kept from then
 * on. A constant table ties each name to a drawing function. image() looks in its cache, then in
 * the table, and draws on a hit; contains() and names() read the table alone, so they cause no
 * drawing.
 */
#include "panels/controls/MVXNamedImages.h"

#include "panels/controls/MVXAccordionArtwork.h"
#include "panels/controls/MVXInkBadgeArtwork.h"
#include "panels/controls/MVXPrintManagerArtwork.h"
#include "panels/controls/MVXStepperArtwork.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace {

// One table entry. The function takes no arguments, so whatever picks a variant, such as the half
// and look of a stepper, is fixed inside the entry's lambda.
struct NamedImage
{
    // Compared and converted as Latin-1, so names here must stay within that character set.
    const char *name;
    QImage (*draw)();
};

using Bar = MVXAccordionArtwork::Bar;
using Half = MVXStepperArtwork::Half;
using Look = MVXStepperArtwork::Look;
using Symbol = MVXPrintManagerArtwork::Symbol;

// The lambdas must capture nothing, or they would not convert to the plain function pointer in
// NamedImage. A new picture needs just a new entry here: the lookups and names() walk the whole
// table.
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
};

// A linear, case-sensitive search: "Frame-Head" does not find "frame-head". The pointer returned
// leads into the static table, so it stays valid and is not to be deleted; nullptr means an
// unknown name.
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
    // Shared answer for unknown names, so that a reference can be returned for them too. They are
    // not put in the cache, which therefore cannot outgrow the table.
    static const QImage none;
    if (const auto cached = drawn.find(name); cached != drawn.end())
        return cached->second;
    const NamedImage *entry = findNamedImage(name);
    if (!entry)
        return none;
    // emplace() returns the iterator of the new entry, whose image is the one returned; the next
    // call with this name ends at the cache lookup above.
    return drawn.emplace(name, entry->draw()).first->second;
}

bool MVXNamedImages::contains(const QString &name)
{
    return findNamedImage(name) != nullptr;
}

// Gives the names in table order.
QStringList MVXNamedImages::names()
{
    QStringList all;
    for (const NamedImage &entry : namedImages)
        all << QString::fromLatin1(entry.name);
    return all;
}

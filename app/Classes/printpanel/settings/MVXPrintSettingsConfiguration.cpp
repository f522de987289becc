/*
 * Collects the selection and the output options into the configuration a run prints with, or tells
 * why none can be made. The check and the making both use configurationSelection(), so they judge
 * the same objects.
 */
#include "MVXPrintSettings.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace {

QString untitledDocumentName()
{
    return QCoreApplication::translate("MVXPrintViewController", "Untitled");
}

} // namespace

MVXPrintConfiguration::Selection MVXPrintSettings::configurationSelection() const
{
    MVXPrintConfiguration::Selection selection;
    selection.printer = _selectedPrinter;
    selection.media = _selectedMedia;
    selection.quality = selectedQuality();
    selection.paperSource = _selectedPaperSource;
    selection.pageSize = _selectedPageSize;
    selection.finestDetails = _printFinestDetails;
    selection.borderless = printBorderless();
    // Bounded before the cast so that it cannot wrap: 0 copies become 1 and 40000 become 32767.
    selection.copies =
        qint16(std::clamp(_outputOptions.numberOfCopies(), 1, int(std::numeric_limits<qint16>::max())));
    return selection;
}

std::optional<QString> MVXPrintSettings::configurationProblem() const
{
    // A local copy, so the stored last page stays as it is whatever pageRange() does with its
    // argument.
    int to = _outputOptions.pagesTo();
    const std::optional<platform::Error> problem =
        MVXPrintConfiguration::problem(configurationSelection(), _outputOptions.pageRange(to));
    return problem ? std::optional<QString>(problem->description) : std::nullopt;
}

platform::Result<MVXPrintConfiguration> MVXPrintSettings::configurationWithAutoCutMode(qint32 mode)
{
    const MVXPageRange range = _outputOptions.printedPageRange();
    const QString displayName = _documentDisplayName ? _documentDisplayName() : untitledDocumentName();
    return MVXPrintConfiguration::make(
        configurationSelection(), range, mode,
        MVXPrintConfiguration::documentName(displayName, MVXPrintConfiguration::applicationDocumentTypes()));
}

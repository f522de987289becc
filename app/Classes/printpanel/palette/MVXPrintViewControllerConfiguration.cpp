/*
 * Gathers the palette's choices into a print configuration. configurationProblem checks them
 * without changing anything, while configurationWithAutoCutMode builds the result for a run and
 * may first correct the stored last page. Both take the selection from configurationSelection and
 * the pages from pageRange.
 */
#include "MVXPrintViewController.h"

#include "document/model/MVXDocument.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace {

QString untitledDocumentName()
{
    return QCoreApplication::translate("MVXPrintViewController", "Untitled");
}

} // namespace

MVXPrintConfiguration::Selection MVXPrintViewController::configurationSelection() const
{
    MVXPrintConfiguration::Selection selection;
    selection.printer = _selectedPrinter;
    selection.media = _selectedMedia;
    selection.quality = selectedQuality();
    selection.paperSource = _selectedPaperSource;
    selection.pageSize = _selectedPageSize;
    selection.finestDetails = _printFinestDetails;
    selection.borderless = printBorderless();
    // Clamped before narrowing: 0 becomes 1 and 40000 becomes 32767, where a bare cast would give
    // -25536.
    selection.copies = qint16(std::clamp(_numberOfCopies, 1, int(std::numeric_limits<qint16>::max())));
    return selection;
}

MVXPageRange MVXPrintViewController::pageRange(int &to) const
{
    // `to` goes in as the wanted last page and may come back changed; matrix index 0 means all
    // pages.
    return MVXPrintConfiguration::pageRange(documentPageCount(), _pagesMatrixSelectionIndex == 0, _pagesFrom, to);
}

MVXPageRange MVXPrintViewController::printedPageRange()
{
    int to = _pagesTo;
    const MVXPageRange range = pageRange(to);
    if (to != _pagesTo)
        setPagesTo(to);
    return range;
}

std::optional<QString> MVXPrintViewController::configurationProblem() const
{
    // A local copy takes any correction, so checking leaves the stored page alone.
    int to = _pagesTo;
    const std::optional<platform::Error> problem = MVXPrintConfiguration::problem(configurationSelection(), pageRange(to));
    return problem ? std::optional<QString>(problem->description) : std::nullopt;
}

platform::Result<QVariantMap> MVXPrintViewController::configurationWithAutoCutMode(qint32 mode)
{
    // Has a side effect: a corrected last page is stored through setPagesTo.
    const MVXPageRange range = printedPageRange();
    const QString displayName = _documentDisplayName ? _documentDisplayName() : untitledDocumentName();
    return MVXPrintConfiguration::configuration(
        configurationSelection(), range, mode,
        MVXPrintConfiguration::documentName(displayName, MVXPrintConfiguration::applicationDocumentTypes()));
}

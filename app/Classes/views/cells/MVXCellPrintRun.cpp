/*
 * Walks the canvas nodes below a root to manage what pictures and borders keep for printing.
 * begin() and end() share one walk that differs only in whether pictures forget their failures
 * too. failures() collects what the draws recorded, so it has to be asked before the next begin()
 * clears it.
 */
#include "views/cells/MVXCellPrintRun.h"

#include "scene/MVXCanvasNode.h"
#include "scene/MVXSubtreeWalk.h"
#include "views/cells/MVXCellBorderView.h"
#include "views/cells/MVXImageView.h"

#include <QObject>
#include <QStringList>

namespace {

// Frees the print copies below `root`; at a new run's start the pictures
// also forget what they could not make.
void dropPrintCopies(MVXCanvasNode &root, bool newRun)
{
    // Nodes that are neither pictures nor borders fail both casts and are left alone. Borders
    // record no failure here, so they are treated alike in both cases.
    forEachNodeInSubtree(root, [newRun](MVXCanvasNode &node) {
        auto *picture = qobject_cast<MVXImageView *>(&node);
        if (picture && newRun)
            picture->beginPrintRun();
        else if (picture)
            picture->dropPrintCopies();
        else if (auto *border = qobject_cast<MVXCellBorderView *>(&node))
            border->dropPrintCopy();
    });
}

} // namespace

void MVXCellPrintRun::begin(MVXCanvasNode &root)
{
    dropPrintCopies(root, true);
}

void MVXCellPrintRun::end(MVXCanvasNode &root)
{
    dropPrintCopies(root, false);
}

platform::Result<void> MVXCellPrintRun::failures(const MVXCanvasNode &root)
{
    QStringList names;
    forEachNodeInSubtree(root, [&](const MVXCanvasNode &node) {
        const auto *picture = qobject_cast<const MVXImageView *>(&node);
        // An empty text means the picture has no failure. Equal names are not merged, so two
        // failed pictures with the same file name are listed twice.
        if (picture && !picture->printFailure().isEmpty())
            names << picture->printFailure();
    });
    if (names.isEmpty())
        return {};
    const QString list = names.join(QStringLiteral(", "));
    return platform::Error{QStringLiteral("folvio.canvas"), 1,
                           QObject::tr("These pictures could not be printed: %1").arg(list)};
}

/*
 * Registers four commands, each with an action, a condition that its part still exists, and a
 * refresh function that reads the title or check mark from the current state. The parts are held
 * as QPointers, which turn null when a part is destroyed. Folding the information pane takes time,
 * so toggleImageInformation() and imageInformationChanged() share the flag
 * _imageInformationFolding, and imageInformationShown() combines it with the split view's own
 * answer.
 */
#include "window/commands/MVXViewCommands.h"

#include "canvas/MVXCanvasSettings.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "document/model/MVXDocument.h"
#include "editing/MVXWindowActions.h"
#include "panels/split/MVXSplitView.h"
#include "window/softproof/MVXSoftProof.h"

#include "platform/UserDefaults.h"

#include <QAction>
#include <QToolButton>

MVXViewCommands::MVXViewCommands(MVXWindowActions &actions, const Parts &parts, QObject *parent)
    : QObject(parent), _canvas(parts.canvas), _softProof(parts.softProof), _leftSplitView(parts.leftSplitView)
{
    // toggleLayoutRectangles() uses the canvas without testing it and relies on the condition
    // given last here; the other three commands are set up the same way.
    actions.add(MVXCommand::ToggleLayoutRectangles, tr("Show Layout Rectangles"), {}, this,
                [this] { toggleLayoutRectangles(); }, [this] { return bool(_canvas); });
    actions.setRefresh(MVXCommand::ToggleLayoutRectangles, [this](QAction &action) {
        action.setText(_canvas && _canvas->showsLayoutRectangles() ? tr("Hide Layout Rectangles")
                                                                   : tr("Show Layout Rectangles"));
    });

    QAction *printableArea = actions.add(MVXCommand::TogglePrintableArea, tr("Show Printable Area"), {}, this,
                                         [this] { togglePrintableArea(); }, [this] { return bool(_canvas); });
    printableArea->setCheckable(true);
    actions.setRefresh(MVXCommand::TogglePrintableArea, [this](QAction &action) {
        action.setChecked(_canvas && _canvas->environment().defaults->boolValue(MVXPreferencesShowPrintableArea));
    });

    QAction *softProof = actions.add(MVXCommand::ToggleSoftProof, tr("Soft Proof"), {}, this,
                                     [this] { _softProof->toggle(); }, [this] { return bool(_softProof); });
    softProof->setCheckable(true);
    // The check mark comes from the document, not from the soft proof part, and is off when there
    // is no canvas or no document.
    actions.setRefresh(MVXCommand::ToggleSoftProof, [this](QAction &action) {
        const MVXDocument *document = _canvas ? _canvas->document() : nullptr;
        action.setChecked(document && document->isSoftProof());
    });

    // The title is computed before _imageInformation is assigned, which works because it depends
    // only on the split view and the folding flag.
    _imageInformation = actions.add(MVXCommand::ToggleImageInformation, imageInformationTitle(), {}, this,
                                    [this] { toggleImageInformation(); }, [this] { return bool(_leftSplitView); });
    actions.setRefresh(MVXCommand::ToggleImageInformation,
                       [this](QAction &action) { action.setText(imageInformationTitle()); });
    if (parts.imageInformationButton)
        parts.imageInformationButton->setDefaultAction(_imageInformation);
    if (_leftSplitView)
        connect(_leftSplitView, &MVXSplitView::subviewsResized, this, &MVXViewCommands::imageInformationChanged);
}

MVXViewCommands::~MVXViewCommands() = default;

void MVXViewCommands::toggleLayoutRectangles()
{
    const bool shown = !_canvas->showsLayoutRectangles();
    _canvas->setShowsLayoutRectangles(shown);
    _canvas->environment().defaults->setValue(MVXPreferencesLayoutRectanglesVisible, shown);
}

void MVXViewCommands::togglePrintableArea()
{
    platform::UserDefaults &defaults = *_canvas->environment().defaults;
    // The stored value is the only state: it is inverted here, and the refresh function reads the
    // same key for the check mark.
    defaults.setValue(MVXPreferencesShowPrintableArea, !defaults.boolValue(MVXPreferencesShowPrintableArea));
    defaults.sync();
}

bool MVXViewCommands::imageInformationShown() const
{
    // During a fold the split view does not yet report the pane as collapsed, so the flag is what
    // makes it count as hidden from the start.
    return _leftSplitView && !_leftSplitView->lastSubviewIsCollapsed() && !_imageInformationFolding;
}

QString MVXViewCommands::imageInformationTitle() const
{
    return imageInformationShown() ? tr("Hide image informations") : tr("Show image informations");
}

void MVXViewCommands::toggleImageInformation()
{
    // The split view takes no change while it animates one.
    if (_leftSplitView->isAnimating() > 0)
        return;
    // Has to be read before the split view is changed, since it decides the direction: a pane that
    // is shown gets folded.
    const bool fold = imageInformationShown();
    _leftSplitView->setSubviewIsCollapsedWithAnimation(2, fold, true);
    // The flag is set only if an animation is really running. A fold that took effect at once
    // needs none, and opening clears it. The title and the stored value below depend on it, so it
    // must be set first.
    _imageInformationFolding = fold && _leftSplitView->isAnimating() > 0;
    const bool hidden = !imageInformationShown();
    _imageInformation->setText(imageInformationTitle());
    if (_canvas)
        _canvas->environment().defaults->setValue(MVXPreferencesMainSplitViewHideMeta, hidden);
}

void MVXViewCommands::imageInformationChanged()
{
    // Once the pane is collapsed the flag has done its work; left set, it would make a pane opened
    // later by something else still count as hidden.
    if (_leftSplitView->lastSubviewIsCollapsed())
        _imageInformationFolding = false;
    if (_imageInformation)
        _imageInformation->setText(imageInformationTitle());
}

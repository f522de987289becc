#include "window/commands/MVXViewCommands.h"

#include "canvas/MVXCanvasNotifications.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "document/model/MVXDocument.h"
#include "editing/MVXWindowActions.h"
#include "panels/split/MVXSplitView.h"
#include "window/softproof/MVXSoftProof.h"

#include "platform/UserDefaults.h"

#include <QAbstractButton>
#include <QAction>

MVXViewCommands::MVXViewCommands(MVXWindowActions &actions, const Parts &parts, QObject *parent)
    : QObject(parent), _canvas(parts.canvas), _softProof(parts.softProof), _leftSplitView(parts.leftSplitView),
      _imageInformationButton(parts.imageInformationButton)
{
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
    actions.setRefresh(MVXCommand::ToggleSoftProof, [this](QAction &action) {
        const MVXDocument *document = _canvas ? _canvas->document() : nullptr;
        action.setChecked(document && document->isSoftProof());
    });

    actions.add(MVXCommand::ToggleImageInformation, imageInformationTitle(), {}, this,
                [this] { toggleImageInformation(); }, [this] { return bool(_leftSplitView); });
    actions.setRefresh(MVXCommand::ToggleImageInformation,
                       [this](QAction &action) { action.setText(imageInformationTitle()); });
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
    defaults.setValue(MVXPreferencesShowPrintableArea, !defaults.boolValue(MVXPreferencesShowPrintableArea));
    defaults.sync();
}

bool MVXViewCommands::imageInformationShown() const
{
    return _leftSplitView && !_leftSplitView->lastSubviewIsCollapsed();
}

QString MVXViewCommands::imageInformationTitle() const
{
    return imageInformationShown() ? tr("Hide image informations") : tr("Show image informations");
}

void MVXViewCommands::toggleImageInformation()
{
    const bool collapsed = imageInformationShown();
    _leftSplitView->setSubviewIsCollapsedWithAnimation(2, collapsed, true);
    // The button names what it does next, whatever the animation does.
    if (_imageInformationButton)
        _imageInformationButton->setToolTip(collapsed ? tr("Show image informations") : tr("Hide image informations"));
    if (_canvas)
        _canvas->environment().defaults->setValue(MVXPreferencesMainSplitViewHideMeta, collapsed);
}

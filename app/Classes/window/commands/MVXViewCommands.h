#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class MVXMainDocumentViewController;
class MVXSoftProof;
class MVXSplitView;
class MVXWindowActions;
class QAction;
class QToolButton;

// Whether the image information pane is folded away.
inline const QString MVXPreferencesMainSplitViewHideMeta = QStringLiteral("MVXPreferencesMainSplitViewHideMeta");

// The View commands a document window adds to its action registry, each
// with its title or check mark kept up to date at validation and its
// choice stored in the settings, so that new windows start the same way:
// - Show/Hide Layout Rectangles: the canvas's layout rectangles
//   (MVXPreferencesLayoutRectanglesVisible);
// - Show Printable Area, checked: the pages' printable area
//   (MVXPreferencesShowPrintableArea, written at once; the pages follow the
//   setting themselves);
// - Soft Proof, checked while the document shows the soft proof;
// - Show/Hide image informations: folds the image information pane (the
//   last subview of the left sidebar) with an animation, or opens it
//   (MVXPreferencesMainSplitViewHideMeta); its title names what it does
//   next from the moment it is chosen, and follows the pane when something
//   else folds or opens it. The pane's button, when there is one, is a view
//   of the command: it runs it and shows its title as its tool tip. While
//   the pane moves, the command waits for it and changes nothing.
// The settings are the canvas's. GUI thread only.
class MVXViewCommands final : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        MVXMainDocumentViewController *canvas = nullptr;
        MVXSoftProof *softProof = nullptr;
        // The left sidebar: the media browser above the image information pane.
        MVXSplitView *leftSplitView = nullptr;
        // The pane's toggle button; may be nullptr.
        QToolButton *imageInformationButton = nullptr;
    };

    // The parts outlive this object or go with the window before it.
    MVXViewCommands(MVXWindowActions &actions, const Parts &parts, QObject *parent = nullptr);
    ~MVXViewCommands() override;

    void toggleLayoutRectangles();
    void togglePrintableArea();
    void toggleImageInformation();

private:
    // Open, or opening; not while it folds.
    bool imageInformationShown() const;
    QString imageInformationTitle() const;
    // The pane's split view resized its subviews.
    void imageInformationChanged();

    QPointer<MVXMainDocumentViewController> _canvas;
    QPointer<MVXSoftProof> _softProof;
    QPointer<MVXSplitView> _leftSplitView;
    QPointer<QAction> _imageInformation;
    // A folding pane shows until its animation ends.
    bool _imageInformationFolding = false;
};

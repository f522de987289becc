#pragma once

#include <QList>
#include <QPointer>
#include <QToolBar>

class MVXPreferenceToolbarItem;
class QStackedWidget;

namespace platform {
class UserDefaults;
}

// The toolbar of the preferences window: one button per pane, the pane
// shown in the window's stack below it. Selecting a pane fits the window to
// the pane (keeping the window's top edge, except on the first selection,
// which keeps its bottom edge), titles the window after the pane and
// remembers the pane under "MVXPreferenceToolbar SelectedPane" for the next
// start. GUI thread only.
class MVXPreferenceToolbar final : public QToolBar
{
    Q_OBJECT

public:
    static inline const QString SelectedPaneKey = QStringLiteral("MVXPreferenceToolbar SelectedPane");
    // The pane shown first, registered as the key's default.
    static inline const QString GeneralIdentifier = QStringLiteral("General");
    static inline const QString PrinterIdentifier = QStringLiteral("Printer");

    // `defaults` and `panes` must outlive the toolbar; `panes` sits in
    // `parentWindow`'s layout below the toolbar.
    MVXPreferenceToolbar(platform::UserDefaults &defaults, QStackedWidget &panes, QWidget *parentWindow);
    ~MVXPreferenceToolbar() override;

    // Adds a pane's button and puts `view` in the stack.
    MVXPreferenceToolbarItem *addPane(const QString &identifier, const QString &label, const QIcon &icon,
                                      QWidget *view);

    // Shows the pane `identifier`; an empty one means the pane stored last
    // (a stored name that is no pane's: the first pane).
    void setSelectedItemIdentifier(const QString &identifier = {});
    QString selectedItemIdentifier() const;
    MVXPreferenceToolbarItem *item(const QString &identifier) const;

private:
    platform::UserDefaults &_defaults;
    QStackedWidget &_panes;
    QPointer<QWidget> _parentWindow;
    QList<MVXPreferenceToolbarItem *> _items;
    QActionGroup *_group;
};

#pragma once

#include <QAction>
#include <QPointer>

// One pane of the preferences: its toolbar button (this action, checkable,
// titled by the pane's label) and the view the pane shows. GUI thread only.
class MVXPreferenceToolbarItem final : public QAction
{
public:
    // `view` is not owned (the preferences window's stack of panes owns it).
    MVXPreferenceToolbarItem(const QString &identifier, const QString &label, const QIcon &icon, QWidget *view,
                             QObject *parent)
        : QAction(icon, label, parent), _identifier(identifier), _preferenceContentView(view)
    {
        setCheckable(true);
    }

    QString itemIdentifier() const { return _identifier; }
    QWidget *preferenceContentView() const { return _preferenceContentView; }

private:
    QString _identifier;
    QPointer<QWidget> _preferenceContentView;
};

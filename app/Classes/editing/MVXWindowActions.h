#pragma once

#include "editing/MVXCommand.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>

class QAction;
class QToolButton;

// The commands of one document window, one QAction per command under its id.
// The window's menus, the toolbar, the canvas's context menu and tool
// buttons (QToolButton::setDefaultAction), palettes and keys all use the
// same action, so a command has one route and validate() enables every one
// of them in one place.
//
// The registry owns the actions. Whoever adds a command (its context, e.g.
// the canvas) owns its behaviour: once the context has gone, the action
// stays disabled and runs nothing. The actions' shortcuts work in every
// window holding the action (Qt::WindowShortcut). GUI thread only.
class MVXWindowActions final : public QObject
{
    Q_OBJECT

public:
    // Whether a command can run now: asked by validate() and again before
    // each run, since a shortcut may come before the next validation.
    using Rule = std::function<bool()>;
    // Brings the rest of an action's state up to date (its check mark, its
    // title) at each validate().
    using Refresh = std::function<void(QAction &action)>;

    explicit MVXWindowActions(QObject *parent = nullptr);
    ~MVXWindowActions() override;

    // Makes the action of `command`, titled `title`, with the shortcuts
    // `keys` (menus show the first) but those another command's action has
    // already, replacing one made before. Triggered,
    // it runs `run` when `enabled` (none: always) allows it at that moment
    // and `context` is still there. Returns the action.
    QAction *add(MVXCommand command, const QString &title, const QList<QKeySequence> &keys, QObject *context,
                 std::function<void()> run, Rule enabled = {});
    // Takes `action`, made elsewhere with its own behaviour and enabling
    // (Undo, Redo), as the action of `command`; the registry owns it now.
    QAction *adopt(MVXCommand command, QAction *action);
    void setRefresh(MVXCommand command, Refresh refresh);

    // The action of `command`; nullptr when none was added.
    QAction *action(MVXCommand command) const;
    // Every action, in the order of MVXCommand.
    QList<QAction *> actions() const;
    // Makes `button` show the action of `command` (setDefaultAction) and
    // follow its visibility as well, which a tool button takes from no
    // action; without an action for `command` the button is hidden.
    // `button` has its parent already (shown without one, it would be a
    // window of its own).
    void showOn(QToolButton &button, MVXCommand command) const;

    // The platform's keys for `key`; `fallback` where the platform binds
    // none (the offscreen platform follows another desktop's conventions).
    static QList<QKeySequence> standardKeys(QKeySequence::StandardKey key, const QKeySequence &fallback = {});

    // Runs `command` as its action does when triggered, then validates
    // every command again; whether it ran.
    bool trigger(MVXCommand command);

    // Enables every action as its rule says now and refreshes the rest of
    // its state. Costs what the rules cost: a rule must stay linear in the
    // selection at most.
    void validate();

private:
    struct Entry
    {
        QPointer<QAction> action;
        // Set for the commands added here; adopted actions keep their own.
        bool own = false;
        QPointer<QObject> context;
        std::function<void()> run;
        Rule enabled;
        Refresh refresh;
    };
    // Whether the entry's context is there and its rule allows a run now.
    static bool allows(const Entry &entry);
    Entry &replace(MVXCommand command, QAction *action);

    std::map<MVXCommand, Entry> _entries;
};

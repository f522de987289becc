/*
 * Keeps one entry per command in a map and routes each trigger through it. Adding or adopting an
 * action fills the entry, and trigger() then looks it up again by command, so a replaced entry
 * takes effect at once. For the registry's own commands, trigger() and validate() share the test
 * in allows(), so the state shown and the decision to run follow the same rule.
 */
#include "editing/MVXWindowActions.h"

#include <QAction>
#include <QToolButton>

MVXWindowActions::MVXWindowActions(QObject *parent) : QObject(parent)
{
}

MVXWindowActions::~MVXWindowActions() = default;

MVXWindowActions::Entry &MVXWindowActions::replace(MVXCommand command, QAction *action)
{
    // Creates an empty entry for a command not seen before. Resetting the entry below also drops
    // its refresh, so setRefresh() has to come after add() or adopt().
    Entry &entry = _entries[command];
    if (entry.action != action)
        delete entry.action.data();
    entry = Entry{};
    entry.action = action;
    action->setParent(this);
    return entry;
}

QAction *MVXWindowActions::add(MVXCommand command, const QString &title, const QList<QKeySequence> &keys,
                               QObject *context, std::function<void()> run, Rule enabled)
{
    // A key bound to two actions of a window runs neither (Qt finds it
    // ambiguous): one another command holds already stays with it. The
    // platform's standard bindings bring such keys along (on X11 Delete is
    // also Ctrl+D, which is Duplicate's here).
    QList<QKeySequence> unclaimed = keys;
    // The order of the add() calls decides who keeps a key: with Ctrl+D already on Duplicate, a
    // later {Delete, Ctrl+D} shrinks to {Delete}. The command's own earlier action is skipped
    // because replace() deletes it.
    for (const auto &[other, entry] : _entries)
        if (other != command && entry.action)
            for (const QKeySequence &taken : entry.action->shortcuts())
                unclaimed.removeAll(taken);
    auto *action = new QAction(title, this);
    action->setShortcuts(unclaimed);
    Entry &entry = replace(command, action);
    entry.own = true;
    entry.context = context;
    entry.run = std::move(run);
    entry.enabled = std::move(enabled);
    connect(action, &QAction::triggered, this, [this, command] { trigger(command); });
    return action;
}

QAction *MVXWindowActions::adopt(MVXCommand command, QAction *action)
{
    replace(command, action);
    return action;
}

void MVXWindowActions::setRefresh(MVXCommand command, Refresh refresh)
{
    const auto it = _entries.find(command);
    if (it != _entries.end())
        it->second.refresh = std::move(refresh);
}

QAction *MVXWindowActions::action(MVXCommand command) const
{
    const auto it = _entries.find(command);
    return it == _entries.end() ? nullptr : it->second.action.data();
}

QList<QAction *> MVXWindowActions::actions() const
{
    QList<QAction *> all;
    for (const auto &[command, entry] : _entries)
        if (entry.action)
            all << entry.action;
    return all;
}

void MVXWindowActions::showOn(QToolButton &button, MVXCommand command) const
{
    QAction *shown = action(command);
    if (!shown) {
        button.hide();
        return;
    }
    button.setDefaultAction(shown);
    // QAction::changed reports only later changes, hence the direct call below for the present
    // state.
    const auto follow = [&button, shown] { button.setVisible(shown->isVisible()); };
    connect(shown, &QAction::changed, &button, follow);
    follow();
}

QList<QKeySequence> MVXWindowActions::standardKeys(QKeySequence::StandardKey key, const QKeySequence &fallback)
{
    const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    return keys.isEmpty() && !fallback.isEmpty() ? QList<QKeySequence>{fallback} : keys;
}

bool MVXWindowActions::allows(const Entry &entry)
{
    return entry.context && (!entry.enabled || entry.enabled());
}

bool MVXWindowActions::trigger(MVXCommand command)
{
    const auto it = _entries.find(command);
    if (it == _entries.end() || !it->second.action)
        return false;
    const Entry &entry = it->second;
    // An adopted action brings its own behaviour, so only its enabled state is asked, and no
    // validate() follows here.
    if (!entry.own) {
        if (!entry.action->isEnabled())
            return false;
        entry.action->trigger();
        return true;
    }
    if (!allows(entry))
        return false;
    // A copy: the command may replace its own entry.
    const std::function<void()> run = entry.run;
    const QPointer<MVXWindowActions> registry(this);
    run();
    // What the command changed may allow or refuse others (unless it closed the window).
    if (registry)
        validate();
    return true;
}

void MVXWindowActions::validate()
{
    for (auto &[command, entry] : _entries) {
        if (!entry.action)
            continue;
        if (entry.own)
            entry.action->setEnabled(allows(entry));
        // A refresh may reach into the context, so for the registry's own commands it is skipped
        // once that has gone. Adopted entries have no context and are refreshed regardless.
        if (entry.refresh && (!entry.own || entry.context))
            entry.refresh(*entry.action);
    }
}

#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace platform {

// Undo as closures, grouped. Every registration lands in the innermost open
// group; a registration made while undoing lands on the redo stack, one made
// while redoing on the undo stack (without clearing redo). Nested groups fold
// into their parent, so one top-level group is one undo step.
//
// With groupsByEvent (the default) a registration outside any group opens a
// group that closes when control returns to the event loop: everything one user
// action does becomes one step. undo()/redo() close that automatic group first.
//
// `target` identifies who registered an action so removeAllActions(target) can
// drop them (e.g. when the object goes away). GUI thread only.
class UndoManager : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit UndoManager(QObject *parent = nullptr);
    ~UndoManager() override;

    void registerUndo(const void *target, Action action);

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return int(_openGroups.size()); }
    bool groupsByEvent() const { return _groupsByEvent; }
    void setGroupsByEvent(bool on) { _groupsByEvent = on; }

    // Names the current (or just closed) step; ignored while undoing or redoing
    // so that the name a step was given survives its round trips.
    void setActionName(const QString &name);
    QString undoActionName() const;
    QString redoActionName() const;

    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    bool isUndoing() const { return _undoing; }
    bool isRedoing() const { return _redoing; }

    void disableUndoRegistration() { ++_disableCount; }
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return _disableCount == 0; }

    void removeAllActions();
    void removeAllActions(const void *target);

signals:
    // After any change of the stacks: a step closed, undone, redone or removed.
    void changed();

private:
    struct Item
    {
        const void *target;
        Action action;
    };
    struct Group
    {
        std::vector<Item> items;
        QString name;
    };

    std::vector<Group> &stackForRegistration();
    void closeTopGroup();
    void closeAutomaticGroup();
    void runGroup(Group group, bool undoing);

    std::vector<Group> _undoStack;
    std::vector<Group> _redoStack;
    std::vector<Group> _openGroups;
    bool _automaticGroupOpen = false;
    bool _groupsByEvent = true;
    bool _undoing = false;
    bool _redoing = false;
    int _disableCount = 0;
};

} // namespace platform

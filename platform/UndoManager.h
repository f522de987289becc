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
// drop them (e.g. when the object goes away).
//
// The clean mark remembers the step the document was saved at: isClean() holds
// while the same step is on top of the undo stack again, also after undoing
// and redoing back to it; a step undone and redone stays the same step. Steps
// removed from under the mark can never make it clean again until the next
// setClean(). GUI thread only.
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

    // Clears both stacks. A clean manager stays clean; one that was not can
    // only become clean with setClean().
    void removeAllActions();
    void removeAllActions(const void *target);

    // Marks the present state as the saved one (closing the automatic group
    // of this event pass first, since its changes are part of what was saved).
    void setClean();
    bool isClean() const;

signals:
    // After any change of the stacks or of the clean mark: a step closed,
    // undone, redone or removed, or the state marked clean.
    void changed();
    // Around the actions of a step being undone or redone (isUndoing() or
    // isRedoing() holds during both): what is registered on hearing either
    // joins the inverse step. Observers may hold their announcements back
    // in between, so that what they announce is the whole step restored.
    void stepReplayStarted();
    void stepReplayFinished();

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
        // Identifies the step across undo and redo; 0 until it is closed.
        quint64 step = 0;
    };
    // The clean mark of an empty undo stack, and one that no step ever has.
    static constexpr quint64 emptyStackStep = 0;
    static constexpr quint64 unreachableStep = ~quint64(0);

    std::vector<Group> &stackForRegistration();
    void closeTopGroup();
    void closeAutomaticGroup();
    void runGroup(Group group, bool undoing);
    quint64 topStep() const;

    std::vector<Group> _undoStack;
    std::vector<Group> _redoStack;
    std::vector<Group> _openGroups;
    bool _automaticGroupOpen = false;
    bool _groupsByEvent = true;
    bool _undoing = false;
    bool _redoing = false;
    int _disableCount = 0;
    quint64 _lastStep = 0;
    quint64 _cleanStep = emptyStackStep;
};

} // namespace platform

/*
 * Collects registered closures in a stack of open groups and, when the outermost one closes, turns
 * it into a numbered step. Undoing or redoing moves a step off its stack, runs its closures and
 * gathers what they register into an inverse step for the other stack. The step number travels
 * with it, and comparing the number on top of the undo stack with the saved one tells whether the
 * state is clean.
 */
#include "UndoManager.h"

#include "Assert.h"

#include <QTimer>

namespace platform {

UndoManager::UndoManager(QObject *parent) : QObject(parent) {}

UndoManager::~UndoManager() = default;

std::vector<UndoManager::Group> &UndoManager::stackForRegistration()
{
    return _undoing ? _redoStack : _undoStack;
}

void UndoManager::registerUndo(const void *target, Action action)
{
    if (!isUndoRegistrationEnabled() || !action)
        return;
    if (_openGroups.empty()) {
        // Undo and redo run inside a group of their own; anything else outside
        // a group gets the automatic per-event group, or a group of its own.
        beginUndoGrouping();
        if (_groupsByEvent) {
            _automaticGroupOpen = true;
            // Fires once the event loop has control again; if no automatic group is open by then,
            // closeAutomaticGroup() returns without touching anything.
            QTimer::singleShot(0, this, &UndoManager::closeAutomaticGroup);
        } else {
            _openGroups.back().items.push_back({target, std::move(action)});
            endUndoGrouping();
            return;
        }
    }
    _openGroups.back().items.push_back({target, std::move(action)});
}

void UndoManager::beginUndoGrouping()
{
    _openGroups.emplace_back();
}

void UndoManager::endUndoGrouping()
{
    FOLVIO_ASSERT(!_openGroups.empty(), return);
    if (_openGroups.size() == 1 && _automaticGroupOpen) {
        // An explicit end with only the automatic group left closes it early.
        _automaticGroupOpen = false;
    }
    closeTopGroup();
}

void UndoManager::closeTopGroup()
{
    Group group = std::move(_openGroups.back());
    _openGroups.pop_back();
    if (!_openGroups.empty()) {
        Group &parent = _openGroups.back();
        for (Item &item : group.items)
            parent.items.push_back(std::move(item));
        if (!group.name.isEmpty())
            parent.name = group.name;
        return;
    }
    // An empty group returns before the redo stack is cleared, so opening and closing a group
    // without changes costs no redo steps.
    if (group.items.empty())
        return;
    auto &stack = stackForRegistration();
    if (!_undoing && !_redoing)
        _redoStack.clear();
    // Counts from 1, so no step shares 0 with the empty stack.
    group.step = ++_lastStep;
    stack.push_back(std::move(group));
    emit changed();
}

void UndoManager::closeAutomaticGroup()
{
    if (!_automaticGroupOpen)
        return;
    _automaticGroupOpen = false;
    // Groups the application left open inside the automatic one are closed too.
    while (!_openGroups.empty())
        closeTopGroup();
}

void UndoManager::setActionName(const QString &name)
{
    if (_undoing || _redoing)
        return;
    // The outermost group becomes the step, so it takes the name even when nested groups are open.
    if (!_openGroups.empty())
        _openGroups.front().name = name;
    else if (!_undoStack.empty())
        _undoStack.back().name = name;
}

QString UndoManager::undoActionName() const
{
    return _undoStack.empty() ? QString() : _undoStack.back().name;
}

QString UndoManager::redoActionName() const
{
    return _redoStack.empty() ? QString() : _redoStack.back().name;
}

bool UndoManager::canUndo() const
{
    // Pending changes of the automatic group count, because undo() first closes them into a step.
    return !_undoStack.empty() || (_automaticGroupOpen && _openGroups.size() == 1
                                   && !_openGroups.front().items.empty());
}

bool UndoManager::canRedo() const
{
    return !_redoStack.empty();
}

void UndoManager::undo()
{
    closeAutomaticGroup();
    FOLVIO_CHECK(_openGroups.empty(), "undo is not possible while an undo group is open", return);
    if (_undoStack.empty())
        return;
    Group group = std::move(_undoStack.back());
    _undoStack.pop_back();
    runGroup(std::move(group), true);
}

void UndoManager::redo()
{
    // Changes registered in this event pass become a new step here, which clears the redo stack
    // and leaves nothing to redo.
    closeAutomaticGroup();
    FOLVIO_CHECK(_openGroups.empty(), "redo is not possible while an undo group is open", return);
    if (_redoStack.empty())
        return;
    Group group = std::move(_redoStack.back());
    _redoStack.pop_back();
    runGroup(std::move(group), false);
}

void UndoManager::runGroup(Group group, bool undoing)
{
    bool &flag = undoing ? _undoing : _redoing;
    flag = true;
    beginUndoGrouping();
    // The inverse step carries the same name, so the menu reads the same both ways.
    _openGroups.back().name = group.name;
    emit stepReplayStarted();
    // Last registered runs first: after changes A and B, B has to be reverted before A.
    for (auto it = group.items.rbegin(); it != group.items.rend(); ++it)
        it->action();
    emit stepReplayFinished();
    // Taken off directly, since closeTopGroup() would number it anew. With the state saved at step
    // 2, undo leaves step 1 on top and redo brings 2 back, which is clean again.
    Group inverse = std::move(_openGroups.back());
    _openGroups.pop_back();
    inverse.step = group.step;
    if (!inverse.items.empty())
        (undoing ? _redoStack : _undoStack).push_back(std::move(inverse));
    flag = false;
    emit changed();
}

void UndoManager::enableUndoRegistration()
{
    FOLVIO_ASSERT(_disableCount > 0, return);
    --_disableCount;
}

void UndoManager::removeAllActions()
{
    // Has to be worked out before the stacks are emptied. With the mark at 0 and step 1 on the
    // stack, keeping the mark would make the emptied stack look clean.
    _cleanStep = isClean() ? emptyStackStep : unreachableStep;
    _undoStack.clear();
    _redoStack.clear();
    _openGroups.clear();
    _automaticGroupOpen = false;
    emit changed();
}

void UndoManager::removeAllActions(const void *target)
{
    auto strip = [target](std::vector<Group> &groups) {
        for (Group &g : groups)
            std::erase_if(g.items, [target](const Item &i) { return i.target == target; });
    };
    strip(_undoStack);
    strip(_redoStack);
    strip(_openGroups);
    // Open groups stay even when emptied, since the calls that close them still have to find them.
    auto isEmpty = [](const Group &g) { return g.items.empty(); };
    std::erase_if(_undoStack, isEmpty);
    std::erase_if(_redoStack, isEmpty);
    emit changed();
}

void UndoManager::setClean()
{
    closeAutomaticGroup();
    _cleanStep = topStep();
    emit changed();
}

bool UndoManager::isClean() const
{
    for (const Group &open : _openGroups)
        if (!open.items.empty())
            return false;
    return topStep() == _cleanStep;
}

quint64 UndoManager::topStep() const
{
    return _undoStack.empty() ? emptyStackStep : _undoStack.back().step;
}

} // namespace platform

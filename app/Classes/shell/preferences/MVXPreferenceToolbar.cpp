#include "MVXPreferenceToolbar.h"

#include "shell/preferences/MVXPreferenceToolbarItem.h"
#include "widgets/desktop/MVXScreenFit.h"

#include "platform/UserDefaults.h"

#include <QActionGroup>
#include <QStackedWidget>

namespace {

// The first control of `pane` that takes focus by the Tab key; nullptr for none.
QWidget *firstKeyView(QWidget *pane)
{
    for (QWidget *next = pane->nextInFocusChain(); next != pane && pane->isAncestorOf(next);
         next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(pane))
            return next;
    }
    return nullptr;
}

} // namespace

MVXPreferenceToolbar::MVXPreferenceToolbar(platform::UserDefaults &defaults, QStackedWidget &panes,
                                           QWidget *parentWindow)
    : QToolBar(parentWindow), _defaults(defaults), _panes(panes), _parentWindow(parentWindow),
      _group(new QActionGroup(this))
{
    _defaults.registerDefaults({{SelectedPaneKey, GeneralIdentifier}});
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    _group->setExclusive(true);
}

MVXPreferenceToolbar::~MVXPreferenceToolbar() = default;

MVXPreferenceToolbarItem *MVXPreferenceToolbar::addPane(const QString &identifier, const QString &label,
                                                        const QIcon &icon, QWidget *view)
{
    auto *item = new MVXPreferenceToolbarItem(identifier, label, icon, view, this);
    _group->addAction(item);
    addAction(item);
    _items.append(item);
    _panes.addWidget(view);
    // Only the shown pane counts when the stack measures itself.
    view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    connect(item, &QAction::triggered, this, [this, identifier] { setSelectedItemIdentifier(identifier); });
    return item;
}

MVXPreferenceToolbarItem *MVXPreferenceToolbar::item(const QString &identifier) const
{
    for (MVXPreferenceToolbarItem *item : _items) {
        if (item->itemIdentifier() == identifier)
            return item;
    }
    return nullptr;
}

QString MVXPreferenceToolbar::selectedItemIdentifier() const
{
    const auto *checked = static_cast<const MVXPreferenceToolbarItem *>(_group->checkedAction());
    return checked ? checked->itemIdentifier() : QString();
}

void MVXPreferenceToolbar::setSelectedItemIdentifier(const QString &identifier)
{
    const bool first = identifier.isEmpty();
    MVXPreferenceToolbarItem *selected = item(first ? _defaults.stringValue(SelectedPaneKey) : identifier);
    // The stored name comes from a file the user can edit.
    if (!selected && first && !_items.isEmpty())
        selected = _items.first();
    if (!selected)
        return;
    selected->setChecked(true);
    QWidget *pane = selected->preferenceContentView();
    if (!pane || !_parentWindow)
        return;

    const QRect old = _parentWindow->geometry();
    QWidget *shown = _panes.currentWidget();
    if (shown && shown != pane)
        shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    pane->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    _panes.setCurrentWidget(pane);
    _panes.updateGeometry();
    const QSize size = _parentWindow->sizeHint();
    // A later switch keeps the top edge where the user sees it; the first,
    // made while the window loads, keeps the bottom edge.
    const int top = first ? old.bottom() + 1 - size.height() : old.top();
    _parentWindow->setFixedSize(size);
    _parentWindow->move(_parentWindow->pos() + QPoint(0, top - old.top()));
    // A taller pane must not push the window off its screen.
    if (_parentWindow->isVisible())
        MVXScreenFit::fitWindow(*_parentWindow);

    _parentWindow->setWindowTitle(selected->text());
    if (QWidget *keyView = firstKeyView(pane))
        keyView->setFocus(Qt::OtherFocusReason);
    _defaults.setValue(SelectedPaneKey, selected->itemIdentifier());
}

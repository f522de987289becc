/*
 * Registers the add, delete and save-as-template actions of the current page and carries them out
 * on the model. install() gives each action closures that ask the canvas for its current page when
 * they run, so a change of page needs no new installation. The static commands take a page
 * controller and reach the document through its page and section, doing nothing when a link is
 * missing. Deleting and saving wait for the user, so both look the page up again afterwards. The
 * action states are refreshed by validate(), once at installation and then on two canvas
 * notifications.
 */
#include "canvas/MVXPageCommands.h"

#include "canvas/MVXCanvasEnvironment.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "editing/MVXCanvasNotifications.h"
#include "editing/MVXWindowActions.h"
#include "layout/kinds/MVXCustomLayout.h"
#include "layout/templates/MVXLayoutManager.h"

#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"

#include <QAction>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace {

// A button's picture drawn from one glyph, where the desktop's icon theme has none.
QIcon pageCommandGlyph(const QString &glyph)
{
    QPixmap pixmap(32, 32);
    // A new QPixmap has undefined contents, so it is cleared before the glyph is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(28);
    painter.setFont(font);
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

// The document of the controller's page; nullptr without one.
MVXDocument *documentOfPage(const MVXPageViewController &page)
{
    const MVXSection *section = page.page() ? page.page()->section() : nullptr;
    return section ? section->document() : nullptr;
}

} // namespace

void MVXPageCommands::addPageAfter(const MVXPageViewController &page)
{
    // The check is repeated here because this is a public function that can be called without
    // going through the action and its test.
    if (MVXDocument *document = documentOfPage(page); document && page.canAddPageToDocument())
        document->createNewPageAfter(page.page());
}

void MVXPageCommands::deletePage(MVXPageViewController &page)
{
    if (!page.transformable() || !documentOfPage(page))
        return;
    // Turns null if the controller is destroyed while the alert is open; the plain reference would
    // dangle then.
    const QPointer<MVXPageViewController> asked(&page);
    const platform::Alert alert{tr("Do you really want to delete this page?"), QString(), {tr("OK"), tr("Cancel")}};
    // The answer is compared with 0, the place of OK in the list of buttons, so another answer
    // leaves the page alone.
    if (platform::AlertPresenter::runModal(alert) != 0)
        return;
    // The answer may come after a rebuild took the page away.
    MVXDocument *document = asked ? documentOfPage(*asked) : nullptr;
    // Counted after the answer, not before the question: if the section has shrunk to one page
    // meanwhile, 1 > 1 fails and the page stays.
    if (document && asked->documentPageCount() > 1)
        document->deletePage(asked->page());
}

void MVXPageCommands::saveAsTemplate(const MVXPageViewController &page)
{
    if (!documentOfPage(page))
        return;
    // Guarded as in deletePage(), since the controller may be gone once a name has been obtained.
    // An empty optional ends the command without a template.
    const QPointer<const MVXPageViewController> asked(&page);
    const std::optional<QString> name = MVXLayoutManager::sharedLayoutManager()->uniqueLayoutName();
    MVXDocument *document = asked ? documentOfPage(*asked) : nullptr;
    if (name && document)
        MVXCustomLayout::createCustomLayoutFromPageWithTitleInDocument(asked->page(), *name, document);
}

void MVXPageCommands::install(MVXWindowActions &actions, MVXMainDocumentViewController &canvas)
{
    // The closures handed to the registry outlive this call, so they copy this pointer and their
    // other values instead of referring to locals.
    MVXMainDocumentViewController *const c = &canvas;
    const auto onCurrentPage = [c](void (*command)(MVXPageViewController &)) {
        return [c, command] {
            if (MVXPageViewController *page = c->currentPageViewController())
                command(*page);
        };
    };
    // Pages may be added to and deleted from the current page's section, which has `minimumPages` pages.
    const auto pageAllows = [c](qsizetype minimumPages) {
        return [c, minimumPages] {
            const MVXPageViewController *page = c->currentPageViewController();
            return page && page->canAddOrDeletePage() && page->documentPageCount() >= minimumPages;
        };
    };
    const auto add = [&](MVXCommand command, const QString &title, const QString &toolTip,
                         void (*run)(MVXPageViewController &), qsizetype minimumPages) {
        // Two tests are in play: the command's own minimum goes to add(), while visibility uses a
        // minimum of 1 for each command. With one page in the section, Delete Page fails the first
        // (1 >= 2) and passes the second (1 >= 1), so it stays visible.
        QAction *action = actions.add(command, title, {}, c, onCurrentPage(run), pageAllows(minimumPages));
        action->setToolTip(toolTip);
        actions.setRefresh(command, [shown = pageAllows(1)](QAction &item) { item.setVisible(shown()); });
        return action;
    };
    // Buttons show pictures, menus keep to text.
    const auto showOnButtons = [](QAction *action, const QString &iconName, const QString &glyph) {
        // The glyph is the fallback that fromTheme() returns when the theme lacks the icon.
        action->setIcon(QIcon::fromTheme(iconName, pageCommandGlyph(glyph)));
        action->setIconVisibleInMenu(false);
    };
    showOnButtons(add(MVXCommand::AddPage, tr("Add New Page"), tr("Add a page after the current one"),
                      [](MVXPageViewController &page) { addPageAfter(page); }, 1),
                  QStringLiteral("list-add"), QStringLiteral("+"));
    showOnButtons(add(MVXCommand::DeletePage, tr("Delete Page"), tr("Delete the current page"),
                      &MVXPageCommands::deletePage, 2),
                  QStringLiteral("list-remove"), QStringLiteral("\u2212"));
    add(MVXCommand::SaveAsTemplate, tr("Save Page as Template"), tr("Save the current page as a custom layout template"),
        [](MVXPageViewController &page) { saveAsTemplate(page); }, 1);

    // Without a document there is nothing to observe, and the states are then set just once,
    // below.
    if (MVXDocument *document = canvas.document()) {
        // The canvas's page navigation hears of a new current page first (it observes from before).
        platform::NotificationCenter &center = *canvas.environment().notificationCenter;
        const auto validate = [registry = &actions](const platform::Notification &) { registry->validate(); };
        center.addObserver(&actions, MVXCurrentPageChangedNotification, document, validate);
        center.addObserver(&actions, MVXOverviewRefreshNotification, document, validate);
    }
    // Gives the actions their first state, before a notification has arrived.
    actions.validate();
}

#pragma once

#include "widgets/controls/MVXConfigurableScrollView.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class MVXAccordionSheetController;
class MVXFlippedView;
class MVXMenuPresenter;
class MVXScheduler;
class MVXViewAnimator;
class QMenu;
namespace platform {
class UserDefaults;
}

// The saved state under an accordion's autosave name: a map holding the
// number of sheets and one map per sheet, in stack order.
inline const QString MVXAccordionNumberOfSheetsKey = QStringLiteral("numberOfSheets");
inline const QString MVXAccordionSheetsKey = QStringLiteral("sheets");
inline const QString MVXAccordionSheetOpenKey = QStringLiteral("open");
inline const QString MVXAccordionSheetLockedKey = QStringLiteral("locked");

// The services an accordion reaches outside itself; none is owned, all
// outlive it. Tests give their own: a scheduler they flush, in-memory
// settings, a recording menu presenter, an animator they finish.
struct MVXAccordionEnvironment
{
    MVXScheduler *scheduler = nullptr;
    platform::UserDefaults *defaults = nullptr;
    MVXMenuPresenter *menuPresenter = nullptr;
    MVXViewAnimator *animator = nullptr;

    // The application's.
    static MVXAccordionEnvironment standard();
};

// The right sidebar's stack of palettes: each palette (a QWidget deriving
// from MVXAccordionContentDelegate) stands in a sheet under its title bar,
// open or closed, in a scrolling column, the sheets in the order they were
// added and never removed. Opening a sheet by its title bar closes every
// other sheet that is not locked. A sheet whose view is hidden takes no
// room; it is still listed in the menu.
//
// Every change (a sheet opened, closed, hidden, or its palette grown) asks
// for an arrangement; all requests of one pass of the event loop give one
// arrangement on the next pass, which moves the sheets and sizes the content
// with a 0.3-second animation and saves the open and locked states half a
// second later. The states are saved under the autosave name and put back
// when the name is set; a saved list that does not match the sheets opens
// and locks the last sheet instead. Without a name nothing is saved or read.
// Deferred work does not outlive the accordion. GUI thread only.
class MVXAccordionViewController final : public MVXConfigurableScrollView
{
    Q_OBJECT

public:
    // How long sheets take to move into place.
    static constexpr double arrangementSeconds = 0.3;

    explicit MVXAccordionViewController(const MVXAccordionEnvironment &environment, QWidget *parent = nullptr);
    ~MVXAccordionViewController() override;

    // Hosts `controller` in a new sheet at the bottom (the sheet takes the
    // widget as its child; the caller may keep a QPointer to it).
    MVXAccordionSheetController *addViewController(QWidget *controller);
    const QList<MVXAccordionSheetController *> &sheetControllers() const { return _sheetControllers; }
    // The first sheet hosting `controller`; nullptr when none does.
    MVXAccordionSheetController *sheetFor(const QWidget *controller) const;
    void setSheetHiddenForViewController(bool hidden, const QWidget *controller);
    void setSheetOpenForViewController(bool open, const QWidget *controller);

    // Closes every unlocked sheet, then opens `sheet`.
    void activateSheet(MVXAccordionSheetController *sheet);
    // Closes `sheet` unless it is locked.
    void hideSheet(MVXAccordionSheetController *sheet);
    void hideSheets();
    // Asks for an arrangement on the next pass of the event loop.
    void arrangeSheets();
    // Scrolls `sheet` into view with the next arrangement: whole where it
    // fits in the column, from its title bar down where it is taller.
    void makeSheetVisible(MVXAccordionSheetController *sheet);

    // "Hide all palettes", then one entry per sheet: "Show %1" for a closed
    // sheet, "Unlock %1" for an open locked one, "Hide %1" for an open one.
    std::unique_ptr<QMenu> getMenu();

    QString autoSaveName() const { return _autoSaveName; }
    // Stores the name and puts the saved states back at once.
    void setAutoSaveName(const QString &name);
    void autosave();
    void loadAutosave();

    // The width the sheets take: the visible width of the scrolling column.
    double contentWidth() const;
    MVXFlippedView *contentView() const { return _contentView; }
    MVXViewAnimator &animator() const { return *_environment.animator; }
    MVXMenuPresenter &menuPresenter() const { return *_environment.menuPresenter; }

protected:
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void arrange();
    void scrollToSheet(const MVXAccordionSheetController &sheet);
    QString taskKey(const char *what) const;

    MVXAccordionEnvironment _environment;
    MVXFlippedView *_contentView = nullptr;
    QList<MVXAccordionSheetController *> _sheetControllers;
    // The sheet the next arrangement scrolls into view.
    QPointer<MVXAccordionSheetController> _sheetToShow;
    QString _autoSaveName;
    // Each arrangement schedules a save of its own.
    quint64 _saves = 0;
};

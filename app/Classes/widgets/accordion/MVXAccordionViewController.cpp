#include "widgets/accordion/MVXAccordionViewController.h"

#include "scene/MVXMenuPresenter.h"
#include "scene/MVXScheduler.h"
#include "widgets/accordion/MVXAccordionSheetController.h"
#include "widgets/controls/MVXColumnWheelFilter.h"
#include "widgets/controls/MVXFlippedView.h"
#include "widgets/controls/MVXViewAnimator.h"

#include "platform/Assert.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPalette>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {

constexpr double saveDelaySeconds = 0.5;

// A saved flag: only a boolean counts; anything else reads as false.
bool savedFlag(const QVariant &entry, const QString &key)
{
    if (entry.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariant value = entry.toMap().value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

MVXAccordionEnvironment MVXAccordionEnvironment::standard()
{
    return {&MVXScheduler::shared(), &platform::UserDefaults::standard(), &MVXMenuPresenter::standard(),
            &MVXViewAnimator::shared()};
}

MVXAccordionViewController::MVXAccordionViewController(const MVXAccordionEnvironment &environment, QWidget *parent)
    : MVXConfigurableScrollView(parent), _environment(environment)
{
    setForcedScrollerStyle(Legacy);
    setScrollerStyle(Legacy);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    viewport()->setBackgroundRole(QPalette::Window);

    _contentView = new MVXFlippedView;
    _contentView->setGeometry(0, 0, viewport()->width(), viewport()->height());
    setWidget(_contentView);
    MVXColumnWheelFilter::watch(_contentView);
}

MVXAccordionViewController::~MVXAccordionViewController() = default;

MVXAccordionSheetController *MVXAccordionViewController::addViewController(QWidget *controller)
{
    auto *sheet = new MVXAccordionSheetController(controller, _contentView);
    _sheetControllers.append(sheet);
    sheet->resize(qRound(contentWidth()), sheet->height());
    sheet->setAccordionController(this);
    sheet->show();
    arrangeSheets();
    return sheet;
}

MVXAccordionSheetController *MVXAccordionViewController::sheetFor(const QWidget *controller) const
{
    for (MVXAccordionSheetController *sheet : _sheetControllers)
        if (controller && sheet->controller() == controller)
            return sheet;
    return nullptr;
}

void MVXAccordionViewController::setSheetHiddenForViewController(bool hidden, const QWidget *controller)
{
    if (MVXAccordionSheetController *sheet = sheetFor(controller)) {
        sheet->setHidden(hidden);
        arrangeSheets();
    }
}

void MVXAccordionViewController::setSheetOpenForViewController(bool open, const QWidget *controller)
{
    if (MVXAccordionSheetController *sheet = sheetFor(controller))
        sheet->setIsOpened(open);
}

void MVXAccordionViewController::activateSheet(MVXAccordionSheetController *sheet)
{
    FOLVIO_ASSERT(sheet, return);
    hideSheets();
    sheet->setIsOpened(true);
    // Opened from a scrolled column, its title bar may stand above the view.
    makeSheetVisible(sheet);
}

void MVXAccordionViewController::hideSheet(MVXAccordionSheetController *sheet)
{
    FOLVIO_ASSERT(sheet, return);
    if (!sheet->isLocked())
        sheet->setIsOpened(false);
}

void MVXAccordionViewController::hideSheets()
{
    for (MVXAccordionSheetController *sheet : std::as_const(_sheetControllers))
        hideSheet(sheet);
}

QString MVXAccordionViewController::taskKey(const char *what) const
{
    // Per accordion: the windows' accordions share the application's scheduler.
    return QStringLiteral("accordion-%1-%2").arg(QString::fromLatin1(what)).arg(quintptr(this), 0, 16);
}

void MVXAccordionViewController::arrangeSheets()
{
    _environment.scheduler->later(taskKey("arrange"), 0.0, this, [this] { arrange(); });
}

void MVXAccordionViewController::arrange()
{
    double total = 0;
    for (const MVXAccordionSheetController *sheet : std::as_const(_sheetControllers))
        if (!sheet->isHidden())
            total += sheet->sheetHeight();

    double y = 0;
    for (MVXAccordionSheetController *sheet : std::as_const(_sheetControllers)) {
        if (sheet->isHidden()) {
            // Drawn closed where the next visible sheet stands.
            sheet->hideWithY(y);
            continue;
        }
        if (sheet->isOpened())
            sheet->openWithY(y);
        else
            sheet->hideWithY(y);
        y += sheet->sheetHeight();
    }
    const QRect content(0, 0, qRound(contentWidth()), qRound(total));
    const QPointer<MVXAccordionSheetController> shown = std::exchange(_sheetToShow, nullptr);
    const bool showing = shown && !shown->isHidden();
    // A sheet below the column's old end can be scrolled to only once the
    // column has its new height: it grows at once then.
    const bool growNow = showing && content.height() > _contentView->height();
    animator().animate(_contentView, content, growNow ? 0.0 : arrangementSeconds);
    if (showing)
        scrollToSheet(*shown);

    _environment.scheduler->later(taskKey("save") + QString::number(++_saves), saveDelaySeconds, this,
                                  [this] { autosave(); });
}

void MVXAccordionViewController::makeSheetVisible(MVXAccordionSheetController *sheet)
{
    FOLVIO_ASSERT(sheet, return);
    _sheetToShow = sheet;
    arrangeSheets();
}

void MVXAccordionViewController::scrollToSheet(const MVXAccordionSheetController &sheet)
{
    // Where the sheet ends up, not where its animation stands now.
    const QRect frame = animator().targetFrame(&sheet).value_or(sheet.geometry());
    // Never past the title bar: a sheet taller than the column shows from its top.
    const int shownHeight = std::min(frame.height(), viewport()->height());
    ensureVisible(frame.center().x(), frame.top() + shownHeight / 2, frame.width() / 2, shownHeight / 2);
}

std::unique_ptr<QMenu> MVXAccordionViewController::getMenu()
{
    auto menu = std::make_unique<QMenu>();
    connect(menu->addAction(tr("Hide all palettes")), &QAction::triggered, this, [this] { hideSheets(); });
    menu->addSeparator();
    for (MVXAccordionSheetController *sheet : std::as_const(_sheetControllers)) {
        QPointer<MVXAccordionSheetController> target(sheet);
        if (!sheet->isOpened()) {
            connect(menu->addAction(tr("Show %1").arg(sheet->title())), &QAction::triggered, this, [this, target] {
                if (target)
                    activateSheet(target);
            });
        } else if (sheet->isLocked()) {
            connect(menu->addAction(tr("Unlock %1").arg(sheet->title())), &QAction::triggered, this, [target] {
                if (target)
                    target->unlock();
            });
        } else {
            connect(menu->addAction(tr("Hide %1").arg(sheet->title())), &QAction::triggered, this, [this, target] {
                if (target)
                    hideSheet(target);
            });
        }
    }
    return menu;
}

void MVXAccordionViewController::setAutoSaveName(const QString &name)
{
    _autoSaveName = name;
    loadAutosave();
}

void MVXAccordionViewController::autosave()
{
    if (_autoSaveName.isEmpty())
        return;
    QVariantList sheets;
    for (const MVXAccordionSheetController *sheet : std::as_const(_sheetControllers))
        sheets.append(QVariantMap{{MVXAccordionSheetOpenKey, sheet->isOpened()},
                                  {MVXAccordionSheetLockedKey, sheet->isLocked()}});
    _environment.defaults->setValue(
        _autoSaveName,
        QVariantMap{{MVXAccordionNumberOfSheetsKey, qulonglong(_sheetControllers.size())}, {MVXAccordionSheetsKey, sheets}});
    _environment.defaults->sync();
}

void MVXAccordionViewController::loadAutosave()
{
    if (_autoSaveName.isEmpty() || _sheetControllers.isEmpty())
        return;
    // The settings file is outside input: anything but a list of the
    // sheets' length counts as nothing saved.
    const QVariant stored = _environment.defaults->value(_autoSaveName);
    const QVariant sheets =
        stored.typeId() == QMetaType::QVariantMap ? stored.toMap().value(MVXAccordionSheetsKey) : QVariant();
    const QVariantList entries = sheets.typeId() == QMetaType::QVariantList ? sheets.toList() : QVariantList();
    if (entries.size() != _sheetControllers.size()) {
        MVXAccordionSheetController *last = _sheetControllers.last();
        last->setIsOpened(true);
        last->setIsLocked(true);
        return;
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        _sheetControllers[i]->setIsOpened(savedFlag(entries[i], MVXAccordionSheetOpenKey));
        _sheetControllers[i]->setIsLocked(savedFlag(entries[i], MVXAccordionSheetLockedKey));
    }
}

double MVXAccordionViewController::contentWidth() const
{
    return viewport()->width();
}

bool MVXAccordionViewController::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        // The content and the sheets follow the column's width. Those still
        // on their way set out again, or they would end at the width they
        // left with: a sheet that opens past the column's end brings the
        // scroll bar while they move.
        const int width = viewport()->width();
        bool moving = animator().targetFrame(_contentView).has_value();
        _contentView->resize(width, _contentView->height());
        for (MVXAccordionSheetController *sheet : std::as_const(_sheetControllers)) {
            moving = moving || animator().targetFrame(sheet).has_value();
            sheet->resize(width, sheet->height());
        }
        if (moving)
            arrangeSheets();
    }
    return MVXConfigurableScrollView::viewportEvent(event);
}

bool MVXAccordionViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The animator sets the content's whole frame, but where it stands is the
    // scroll bars' to say: a frame of the same height would otherwise slide
    // the column to its top under a scroll bar that stays put.
    if (watched == _contentView && event->type() == QEvent::Move) {
        const QPoint scrolled(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        if (_contentView->pos() != scrolled)
            _contentView->move(scrolled);
    }
    return MVXConfigurableScrollView::eventFilter(watched, event);
}

void MVXAccordionViewController::contextMenuEvent(QContextMenuEvent *event)
{
    menuPresenter().presentMenu(getMenu(), event->globalPos());
    event->accept();
}

/*
 * Wraps a palette widget in a sheet with a title bar, a lock button and, if the palette has a
 * menu, an options button. A click on the bar goes to the accordion controller, which calls back
 * for the layout; openWithY() and hideWithY() then move the sheet through the controller's
 * animator. When the palette reports a new content height, the sheet resizes itself and asks for a
 * new arrangement. The open flag, the sheet's frame and the animator's target can differ for a
 * while, so the code says which one it reads.
 */
#include "widgets/accordion/MVXAccordionSheetController.h"

#include "scene/MVXMenuPresenter.h"
#include "widgets/accordion/MVXAccordionButtonCell.h"
#include "widgets/accordion/MVXAccordionContentDelegate.h"
#include "widgets/accordion/MVXAccordionViewController.h"
#include "widgets/controls/MVXNamedImages.h"
#include "widgets/controls/MVXViewAnimator.h"

#include "platform/Assert.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

namespace {

constexpr int sheetButtonSize = 18;
// A margin of 7 plus the button's width.
constexpr int buttonRightDistance = 25;
// The lock button moves this much further left beside an options button.
constexpr int optionsButtonRoom = 28;
constexpr int lockButtonY = 10;    // 9.5 on the bar's grid
constexpr int optionsButtonY = 11; // 10.5 on the bar's grid

QIcon namedIcon(const char *name)
{
    return QIcon(QPixmap::fromImage(MVXNamedImages::image(QString::fromLatin1(name))));
}

QToolButton *makeBarButton(QWidget *parent, int x, int y)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(sheetButtonSize, sheetButtonSize));
    button->setGeometry(x, y, sheetButtonSize, sheetButtonSize);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    return button;
}

} // namespace

MVXAccordionSheetController::MVXAccordionSheetController(QWidget *viewController, QWidget *parent) : QWidget(parent)
{
    // Read before the widget gets its new parent, because setParent() moves it to the parent's
    // origin and hides it. The geometry is set again and show() called below for the same reason.
    const QRect hosted = viewController ? viewController->geometry() : QRect();
    setGeometry(hosted.x(), -1, hosted.width(), hosted.height() + titleBarHeight);

    _accordionButton = new MVXAccordionButtonCell(this);
    _accordionButton->setGeometry(0, 0, width(), titleBarHeight);
    connect(_accordionButton, &QAbstractButton::clicked, this, &MVXAccordionSheetController::accordionButtonPressed);

    if (viewController) {
        _hostedView = viewController;
        viewController->setParent(this);
        viewController->setGeometry(hosted.x(), titleBarHeight, hosted.width(), hosted.height());
        viewController->show();
        _hostedLeft = hosted.x();
        _hostedRightMargin = width() - hosted.x() - hosted.width();
    }
    // The sheet starts closed: child widgets are clipped to their parent, so at this height only
    // the title bar shows while the hosted widget keeps its full height.
    resize(width(), titleBarHeight);

    // Needs the title bar to exist, as it sets the bar's text and icon, and must come before the
    // lock button, whose place depends on content().
    setViewController(viewController);

    const bool besideOptions = content() && content()->hasOptionsMenu();
    // In a sheet 240 wide the lock button sits at 240 - 25 = 215, or at 187 with an options
    // button, which then takes 215. The distance is fixed here and not worked out again for a
    // later palette.
    _lockRightDistance = buttonRightDistance + (besideOptions ? optionsButtonRoom : 0);
    _lockButton = makeBarButton(this, width() - _lockRightDistance, lockButtonY);
    _lockButton->setCheckable(true);
    QIcon lockIcon;
    lockIcon.addPixmap(QPixmap::fromImage(MVXNamedImages::image(QStringLiteral("lock-open-accordion-bar"))),
                       QIcon::Normal, QIcon::Off);
    lockIcon.addPixmap(QPixmap::fromImage(MVXNamedImages::image(QStringLiteral("lock-closed-accordion-bar"))),
                       QIcon::Normal, QIcon::On);
    _lockButton->setIcon(lockIcon);
    _lockButton->setToolTip(tr("Switch on/ off fixing expanded palette"));
    _lockButton->hide();
    connect(_lockButton, &QToolButton::clicked, this, &MVXAccordionSheetController::lockButtonPressed);
}

MVXAccordionSheetController::~MVXAccordionSheetController()
{
    // Before the palette's widget goes with the sheet's children: the palette
    // must not call into a sheet that is gone.
    setViewController(nullptr);
}

MVXAccordionContentDelegate *MVXAccordionSheetController::content() const
{
    // Gives nullptr both for no widget and for one that is not a palette.
    return dynamic_cast<MVXAccordionContentDelegate *>(_viewController.data());
}

void MVXAccordionSheetController::setViewController(QWidget *controller)
{
    auto *newContent = dynamic_cast<MVXAccordionContentDelegate *>(controller);
    // Setting the same palette again does nothing, so its callable and its initial call are not
    // repeated. A null or non-palette widget goes on and clears the sheet.
    if (newContent && controller == _viewController)
        return;
    delete _optionsButton;
    _optionsButton = nullptr;
    // Must run while _viewController still holds the old palette, since content() reads it.
    if (MVXAccordionContentDelegate *previous = content())
        previous->setContentDidChangeHeightBlock({});
    _accordionButton->setImage(QImage());
    _accordionButton->setText(tr("Title"));
    _viewController = nullptr;
    if (!newContent)
        return;

    _viewController = controller;
    if (newContent->hasOptionsMenu())
        makeOptionsButton();
    // The guarded pointer turns a call that arrives after the sheet is gone into a no-op.
    newContent->setContentDidChangeHeightBlock([sheet = QPointer<MVXAccordionSheetController>(this)](double height) {
        if (sheet)
            sheet->contentHeightChanged(height);
    });
    if (const std::optional<QString> tip = newContent->getToolTip())
        _accordionButton->setToolTip(*tip);
    _accordionButton->setImage(newContent->accordionImage());
    _accordionButton->setText(newContent->accordionButtonTitle());
    newContent->initAccordionContent();
}

void MVXAccordionSheetController::makeOptionsButton()
{
    _optionsButton = makeBarButton(this, width() - buttonRightDistance, optionsButtonY);
    _optionsButton->setIcon(namedIcon("option-wheel-accordion-bar"));
    // A child made after its parent is on screen stays hidden until it is shown explicitly.
    _optionsButton->show();
    connect(_optionsButton, &QToolButton::clicked, this, &MVXAccordionSheetController::optionButtonPressed);
}

void MVXAccordionSheetController::setIsOpened(bool opened)
{
    if (_isOpened == opened)
        return;
    // The flag changes before the arrangement is asked for, so sheetHeight() already answers for
    // the new state.
    _isOpened = opened;
    if (_accordionController)
        _accordionController->arrangeSheets();
}

void MVXAccordionSheetController::setIsLocked(bool locked)
{
    _isLocked = locked;
    // setChecked() does not emit clicked, so this cannot lead back into lockButtonPressed().
    _lockButton->setChecked(locked);
}

void MVXAccordionSheetController::unlock()
{
    _lockButton->setChecked(false);
    setIsLocked(false);
}

double MVXAccordionSheetController::sheetHeight() const
{
    if (!_isOpened)
        return titleBarHeight;
    // The palette's own answer comes first, then its widget's height. A closed sheet has returned
    // above with the bar's height alone.
    if (const MVXAccordionContentDelegate *hosted = content())
        if (const std::optional<double> height = hosted->accordionSheetHeight())
            return titleBarHeight + *height;
    return titleBarHeight + (_viewController ? _viewController->height() : 0);
}

QString MVXAccordionSheetController::title() const
{
    const MVXAccordionContentDelegate *hosted = content();
    const QString title = hosted ? hosted->accordionButtonTitle() : QString();
    // Tests for null, not for empty: a palette that returns an empty string keeps an empty title.
    return title.isNull() ? tr("Title") : title;
}

int MVXAccordionSheetController::hostedViewHeight() const
{
    return _hostedView ? _hostedView->height() : 0;
}

void MVXAccordionSheetController::openWithY(double y)
{
    moveToY(y, hostedViewHeight(), true);
}

void MVXAccordionSheetController::hideWithY(double y)
{
    moveToY(y, 0, false);
}

void MVXAccordionSheetController::moveToY(double y, int contentHeight, bool open)
{
    FOLVIO_ASSERT(_accordionController, return);
    MVXViewAnimator &animator = _accordionController->animator();
    const int top = qRound(y);
    const int width = qRound(_accordionController->contentWidth());
    const int target = titleBarHeight + contentHeight;
    // An opening sheet may be taller than the target and a closing one shorter. With 200 of
    // content, a sheet already 220 below its bar counts as open in full and is not shrunk.
    const bool heightInPlace = open ? height() >= target : height() <= target;
    // A sheet still moving elsewhere is not in place, whatever it shows now.
    if (!animator.targetFrame(this) && heightInPlace && this->y() == top && this->width() == width)
        resize(width, height());
    else
        animator.animate(this, QRect(x(), top, width, target),
                         MVXAccordionViewController::arrangementSeconds);
    // Switched at once, without waiting for the animation to end.
    _lockButton->setVisible(open);
    _accordionButton->setIsActive(open);
}

void MVXAccordionSheetController::contentHeightChanged(double height)
{
    // A closed sheet takes up only its bar; openWithY() reads the hosted widget's height afresh
    // when it opens.
    if (!_isOpened)
        return;
    const int newHeight = titleBarHeight + qRound(height);
    // Read before the frame is overwritten. If the sheet is heading for 300 of content, stands at
    // 120 and the palette reports 200, that counts as shrinking, though 200 is more than what
    // shows now.
    const std::optional<QRect> target =
        _accordionController ? _accordionController->animator().targetFrame(this) : std::nullopt;
    // Where the sheet was going, not where its animation stands now.
    const bool grows = newHeight > (target ? target->height() : this->height());
    setGeometry(x(), y(), width(), newHeight);
    // A sheet still on its way ends at the content's new height, not at the
    // one it set out for.
    if (target)
        _accordionController->animator().animate(this, QRect(target->topLeft(), QSize(target->width(), newHeight)),
                                                 MVXAccordionViewController::arrangementSeconds);
    if (_hostedView)
        _hostedView->move(_hostedView->x(), titleBarHeight);
    if (_accordionController) {
        // Arranged first, so that makeSheetVisible() works after the column has taken in the new
        // height.
        _accordionController->arrangeSheets();
        // A palette that grows shows what it added. One that settles smaller,
        // as a new window's palette does at its first layout, leaves the
        // column where the user has it.
        if (grows)
            _accordionController->makeSheetVisible(this);
    }
}

void MVXAccordionSheetController::accordionButtonPressed()
{
    FOLVIO_ASSERT(_accordionController, return);
    // The request goes through the controller; this sheet's own flag is not touched here.
    if (_isOpened)
        _accordionController->hideSheet(this);
    else
        _accordionController->activateSheet(this);
}

void MVXAccordionSheetController::lockButtonPressed()
{
    // The click has already flipped the checkable button. Flipping the stored flag brings it to
    // the same state, and setIsLocked() writes that to both.
    setIsLocked(!_isLocked);
}

void MVXAccordionSheetController::optionButtonPressed()
{
    MVXAccordionContentDelegate *hosted = content();
    FOLVIO_ASSERT(hosted && hosted->hasOptionsMenu() && _optionsButton && _accordionController, return);
    std::unique_ptr<QMenu> menu = hosted->optionsMenu();
    if (!menu)
        return;
    // The button's bottom right corner in screen coordinates, where the menu is placed; ownership
    // of the menu passes to the presenter.
    const QPoint corner = _optionsButton->mapToGlobal(QPoint(_optionsButton->width(), _optionsButton->height()));
    _accordionController->menuPresenter().presentMenu(std::move(menu), corner);
}

void MVXAccordionSheetController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _accordionButton->resize(width(), titleBarHeight);
    // Only the width follows the sheet. The height stays the palette's own, so a height animation
    // uncovers or covers the content instead of squeezing it.
    if (_hostedView)
        _hostedView->resize(qMax(0, width() - _hostedLeft - _hostedRightMargin), _hostedView->height());
    // Both buttons keep their distance from the right edge. The options button is missing for a
    // palette without a menu, hence the check.
    if (_lockButton)
        _lockButton->move(width() - _lockRightDistance, _lockButton->y());
    if (_optionsButton)
        _optionsButton->move(width() - buttonRightDistance, _optionsButton->y());
}

#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class MVXAccordionButtonCell;
class MVXAccordionContentDelegate;
class MVXAccordionViewController;
class QToolButton;

// One palette of the accordion: a 37-point title bar (MVXAccordionButtonCell)
// above the hosted palette's widget. Open, it shows the palette; closed, its
// title bar only. The title bar opens or closes the sheet through the
// accordion; the lock button, shown while the sheet is open, keeps it open
// when other sheets open; an options button with a wheel stands beside it
// while the palette offers an options menu, which pops up under the button.
//
// The accordion tells the sheet where to stand (openWithY, hideWithY); the
// sheet moves there with a 0.3-second animation. Its width follows its
// parent's; the title bar and the palette follow its width, the buttons keep
// their distance to its right edge.
//
// The palette's widget becomes a child of the sheet at construction. The
// palette is reached through MVXAccordionContentDelegate; a widget that does
// not derive from it leaves the sheet without a hosted controller, titled
// "Title". A sheet that goes first withdraws the palette's height callable,
// and a callable kept beyond that does nothing. GUI thread only.
class MVXAccordionSheetController final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int titleBarHeight = 37;

    // Closed and unlocked, hosting `viewController` (which may be nullptr).
    explicit MVXAccordionSheetController(QWidget *viewController, QWidget *parent = nullptr);
    ~MVXAccordionSheetController() override;

    // The hosted controller; nullptr when none.
    QWidget *controller() const { return _viewController; }
    MVXAccordionContentDelegate *content() const;
    // Hosts `controller` instead: the previous one loses its height callable
    // and the options button goes; the title bar takes the new palette's
    // title, icon and tool tip. The same controller again changes nothing.
    void setViewController(QWidget *controller);

    MVXAccordionViewController *accordionController() const { return _accordionController; }
    void setAccordionController(MVXAccordionViewController *accordion) { _accordionController = accordion; }

    bool isOpened() const { return _isOpened; }
    // A change asks the accordion to arrange its sheets.
    void setIsOpened(bool opened);
    bool isLocked() const { return _isLocked; }
    // Sets the lock button too; arranges nothing.
    void setIsLocked(bool locked);
    void unlock();

    // The height the sheet takes in the stack: 37, plus while open the
    // palette's accordionSheetHeight() or else its widget's height.
    double sheetHeight() const;
    // The palette's title, or "Title" without a palette.
    QString title() const;

    // Moves the sheet, open or closed, to `y` in the accordion's content.
    void openWithY(double y);
    void hideWithY(double y);

    MVXAccordionButtonCell *accordionButton() const { return _accordionButton; }
    QToolButton *lockButton() const { return _lockButton; }
    // nullptr while the palette offers no options menu.
    QToolButton *optionsButton() const { return _optionsButton; }

    // The title bar was clicked: an open sheet asks to close, a closed one to open.
    void accordionButtonPressed();
    void lockButtonPressed();
    // Pops the palette's options menu up at the options button's lower right corner.
    void optionButtonPressed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeOptionsButton();
    // The palette's content height changed to `height`.
    void contentHeightChanged(double height);
    // Moves to `y`, `contentHeight` below the title bar (0: closed).
    void moveToY(double y, int contentHeight, bool open);
    int hostedViewHeight() const;

    QPointer<QWidget> _hostedView;
    QPointer<QWidget> _viewController;
    QPointer<MVXAccordionViewController> _accordionController;
    MVXAccordionButtonCell *_accordionButton = nullptr;
    QToolButton *_lockButton = nullptr;
    QToolButton *_optionsButton = nullptr;
    bool _isOpened = false;
    bool _isLocked = false;
    // What follows the sheet's width: the hosted view's margins and the
    // buttons' distances to the right edge.
    int _hostedLeft = 0;
    int _hostedRightMargin = 0;
    int _lockRightDistance = 0;
};

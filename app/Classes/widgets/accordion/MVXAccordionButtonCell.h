#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>

// The title bar of an accordion sheet: the bar's background across the whole
// width, the palette's 16-point icon at x 15 and its title at x 43, both
// centred on the bar's height. The background shows the bar pressed while
// the mouse is down in it, else active while the sheet is open, else plain;
// while pressed, title and icon sit one point right and one point lower.
// GUI thread only.
class MVXAccordionButtonCell final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit MVXAccordionButtonCell(QWidget *parent = nullptr);

    // The mouse is down in the bar (follows the button's own tracking).
    bool isPressedState() const { return isDown(); }
    // The sheet is open.
    bool isActive() const { return _isActive; }
    void setIsActive(bool active);

    // The palette's icon; a null image draws none.
    QImage image() const { return _image; }
    void setImage(const QImage &image);

    QColor textColor() const { return _textColor; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage _image;
    QColor _textColor;
    bool _isActive = false;
};

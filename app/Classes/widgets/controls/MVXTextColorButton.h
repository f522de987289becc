#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPointF>

#include <optional>

// A button without bezel that draws its image over its whole area and its
// title centred in `textColor` (white at first), with an optional shadow.
// While the button is held down it shows its alternate image (or the image
// when it has none) and its title one pixel right and one pixel up.
// GUI thread only.
class MVXTextColorButton : public QAbstractButton
{
    Q_OBJECT

public:
    // A sharp copy of the title behind it, moved by `offset`.
    struct TextShadow
    {
        QPointF offset;
        QColor color;
    };

    explicit MVXTextColorButton(QWidget *parent = nullptr);

    QColor textColor() const { return _textColor; }
    void setTextColor(const QColor &color);
    // No shadow at first.
    std::optional<TextShadow> textShadow() const { return _textShadow; }
    void setTextShadow(const std::optional<TextShadow> &shadow);
    QImage image() const { return _image; }
    void setImage(const QImage &image);
    QImage alternateImage() const { return _alternateImage; }
    void setAlternateImage(const QImage &image);

    // Where the title is drawn, in the button's coordinates.
    QRect titleRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _textColor = Qt::white;
    std::optional<TextShadow> _textShadow;
    QImage _image;
    QImage _alternateImage;
};

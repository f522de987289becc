#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

// A view that fills itself with a pattern tiled from a named image or, with
// no pattern, with a plain colour; with neither it paints nothing, so what is
// behind it shows. GUI thread only.
class MVXTexturedBackgroundView : public QWidget
{
    Q_OBJECT

public:
    explicit MVXTexturedBackgroundView(QWidget *parent = nullptr);

    QString textureImageName() const { return _textureImageName; }
    // Stores the name; when MVXNamedImages has an image of that name it
    // becomes the pattern, otherwise the previous pattern stays.
    void setTextureImageName(const QString &name);
    // Invalid for none.
    QColor backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _textureImageName;
    QColor _backgroundColor;
    QImage _texture;
};

#pragma once

#include <QLabel>

// A one-line label for text from outside (file names, metadata): always
// plain text, elided in the middle when it is longer than the label is wide,
// so that it never widens the panel it sits in. text() keeps the whole text.
// GUI thread only.
class MVXElidedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit MVXElidedLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

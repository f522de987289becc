#include "MVXPaperCategoryMenuItemView.h"

#include <QMouseEvent>
#include <QPainter>

// The picture is compiled into the core library, which keeps its resources
// only when something asks for them by name.
static void initPaperMenuResources()
{
    Q_INIT_RESOURCE(images);
}

MVXPaperCategoryMenuItemView::MVXPaperCategoryMenuItemView(QWidget *parent) : MVXPaperMenuItemView(parent)
{
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    initPaperMenuResources();
    _background = QImage(QStringLiteral(":/images/media-manager-bg1.png"));
}

QColor MVXPaperCategoryMenuItemView::textColor() const
{
    return QColor(Qt::black);
}

void MVXPaperCategoryMenuItemView::drawBackground(QPainter &painter)
{
    painter.drawImage(rect(), _background, _background.rect());
}

void MVXPaperCategoryMenuItemView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

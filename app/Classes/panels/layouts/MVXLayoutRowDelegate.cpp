/*
 * Paints a template row as an optional picture beside two lines of text, and edits both texts in
 * place. The style draws only the row's background; picture, name and description are then painted
 * over it from the model's roles. Painting and editing share textRect, so the editor's fields lie
 * over the text they replace. Finished edits go to the model in a single setData call, which lets
 * name and description be accepted or refused together.
 */
#include "panels/layouts/MVXLayoutRowDelegate.h"

#include "panels/layouts/MVXLayoutListModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Free space in pixels around the row's content; twice this separates picture and text.
const int kRowInset = 4;

QFont nameFont(const QFont &base)
{
    QFont font = base;
    font.setPointSize(11);
    font.setBold(true);
    return font;
}

QFont descriptionFont(const QFont &base)
{
    QFont font = base;
    font.setPointSize(11);
    return font;
}

// The name must be one that createEditor gave a field, because the callers use the result without
// a null check.
QLineEdit *editorField(QWidget *editor, const char *name)
{
    return editor->findChild<QLineEdit *>(QLatin1String(name));
}

} // namespace

MVXLayoutRowDelegate::MVXLayoutRowDelegate(int rowHeight, bool withPicture, QObject *parent)
    : QStyledItemDelegate(parent), _rowHeight(rowHeight), _withPicture(withPicture)
{
}

QSize MVXLayoutRowDelegate::pictureSize() const
{
    if (!_withPicture)
        return {};
    const int height = _rowHeight - 2 * kRowInset;
    // Multiplying before dividing matters in whole numbers, as 70 / 88 alone would be 0. A row
    // height of 52 leaves 44, and 44 * 70 / 88 = 35.
    return {height * 70 / 88, height};
}

QRect MVXLayoutRowDelegate::pictureRect(const QRect &rowRect) const
{
    if (!_withPicture)
        return {};
    return QRect(rowRect.topLeft() + QPoint(kRowInset, kRowInset), pictureSize());
}

QRect MVXLayoutRowDelegate::textRect(const QRect &rowRect) const
{
    // QRect::right() is the last column inside the rectangle, hence the 1. With a row starting at
    // 0 and a picture 35 wide, right() is 38 and the text starts at 39 + 8 = 47.
    const int left = _withPicture ? pictureRect(rowRect).right() + 1 + 2 * kRowInset : rowRect.left() + kRowInset;
    return QRect(QPoint(left, rowRect.top() + kRowInset), QPoint(rowRect.right() - kRowInset, rowRect.bottom() - kRowInset));
}

void MVXLayoutRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Without text and icon the style paints just the background and the selection; otherwise the
    // name would appear twice.
    background.text.clear();
    background.icon = QIcon();
    background.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    painter->save();
    if (_withPicture) {
        const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
        if (!picture.isNull()) {
            const QRect area = pictureRect(option.rect);
            QSize size = picture.size().scaled(area.size(), Qt::KeepAspectRatio);
            // Caps the size at the picture's own pixels, so a small picture is centred and not
            // enlarged. A picture of 62 × 88 in an area of 35 × 44 is drawn at 31 × 44.
            size = size.boundedTo(picture.size());
            const QRect frame(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
            painter->drawImage(frame, picture);
        }
    }
    const bool selected = option.state & QStyle::State_Selected;
    // The model's colour is a fixed black or gray that takes no account of the highlight behind a
    // selected row.
    const QColor colour = selected ? option.palette.color(QPalette::HighlightedText)
                                   : index.data(Qt::ForegroundRole).value<QColor>();
    painter->setPen(colour);
    const QRect text = textRect(option.rect);
    const int half = text.height() / 2;
    const QRect nameLine(text.left(), text.top(), text.width(), half);
    // The second line takes the odd pixel: a height of 45 is split into 22 and 23.
    const QRect descriptionLine(text.left(), text.top() + half, text.width(), text.height() - half);
    // Plain text: drawText never reads markup.
    painter->setFont(nameFont(option.font));
    // The font has to be set before this call, because the text is shortened by the metrics of the
    // painter's current font.
    painter->drawText(nameLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                        nameLine.width()));
    painter->setFont(descriptionFont(option.font));
    painter->drawText(descriptionLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(
                          index.data(MVXLayoutListModel::DescriptionRole).toString(), Qt::ElideRight,
                          descriptionLine.width()));
    painter->restore();
}

QSize MVXLayoutRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The fallback width serves callers whose option carries no rectangle yet.
    return {option.rect.width() > 0 ? option.rect.width() : 200, _rowHeight};
}

QWidget *MVXLayoutRowDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &) const
{
    auto *editor = new QWidget(parent);
    // An opaque background hides the painted texts beneath the fields.
    editor->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *name = new QLineEdit(editor);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(nameFont(name->font()));
    auto *description = new QLineEdit(editor);
    description->setObjectName(QStringLiteral("description"));
    description->setFont(descriptionFont(description->font()));
    layout->addWidget(name);
    layout->addWidget(description);
    // The view gives focus to the container; the proxy hands it on, so typing starts in the name.
    editor->setFocusProxy(name);
    return editor;
}

void MVXLayoutRowDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    editorField(editor, "name")->setText(index.data(Qt::EditRole).toString());
    editorField(editor, "description")->setText(index.data(MVXLayoutListModel::DescriptionRole).toString());
}

void MVXLayoutRowDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index,
                   QStringList{editorField(editor, "name")->text(), editorField(editor, "description")->text()},
                   MVXLayoutListModel::NameAndDescriptionRole);
}

void MVXLayoutRowDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &) const
{
    // Only the text area is covered, which leaves the picture visible during the edit.
    editor->setGeometry(textRect(option.rect));
}

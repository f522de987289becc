#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSize>

#include <functional>

class MVXLayout;

// The rows of the layout browser's list and icon list: the listed templates
// in order, each with whether it fits the page and whether it can be used
// (fits and is switched on). Names and descriptions are plain text.
//
// Roles: the display and edit roles give the name, DescriptionRole the
// description ("" without one); the tool tip is "Layout does not fit page"
// for a template that does not fit; text is black for usable templates and
// gray otherwise. A row is enabled when its template fits, selectable when
// usable, and editable (name and description) for user templates that fit.
// The icon list's model also gives a picture (the decoration role) of
// `pictureSize`, made on first request by the picture maker and kept until
// the rows change.
//
// Edits are not stored here: the edit handler decides, and the row shows
// what the template holds afterwards. GUI thread only.
class MVXLayoutListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        DescriptionRole = Qt::UserRole + 1,
        // Set only: the edited row's name and description, a QStringList of two.
        NameAndDescriptionRole,
    };

    struct Row
    {
        QPointer<MVXLayout> layout;
        bool fits = false;
        bool usable = false;
    };
    using PictureMaker = std::function<QImage(const Row &row, const QSize &size)>;
    // Answers whether the edit was taken.
    using EditHandler = std::function<bool(qsizetype row, const QString &name, const QString &description)>;

    explicit MVXLayoutListModel(QObject *parent = nullptr);

    void setRows(QList<Row> rows);
    const QList<Row> &rows() const { return _rows; }
    void setPictureMaker(const QSize &size, PictureMaker maker);
    void setEditHandler(EditHandler handler) { _editHandler = std::move(handler); }
    // The rows show their templates' names and descriptions again.
    void refreshTexts();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static QString doesNotFitToolTip();

private:
    QList<Row> _rows;
    QSize _pictureSize;
    PictureMaker _pictureMaker;
    EditHandler _editHandler;
    mutable QHash<int, QImage> _pictures;
};

#pragma once

#include <QAbstractTableModel>

class MVXPrintMediaCVModel;

// The rows of one paper maker's tile as a one-column table: its flat list of
// group titles and media rows. Media rows carry a check box (the row's
// selected flag: checking it marks the media for switching off or
// installing); only custom media rows can be selected as table rows. Titles
// are shown as plain text. GUI thread only.
class MVXMediaTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        // bool: the row is a group title.
        IsGroupRole = Qt::UserRole + 1,
    };

    explicit MVXMediaTableModel(QObject *parent = nullptr);

    // The tile whose rows are listed; nullptr: none (no rows). Not owned:
    // whoever owns the tile sets another (or none) before it goes.
    MVXPrintMediaCVModel *mediaModel() const { return _mediaModel; }
    void setMediaModel(MVXPrintMediaCVModel *model);
    // The tile's flags changed behind the table's back: every row is shown anew.
    void refreshRows();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

signals:
    // The user checked or unchecked a media row.
    void selectionFlagsChanged();

private:
    // `index` is one of this table's rows.
    bool isRow(const QModelIndex &index) const;

    MVXPrintMediaCVModel *_mediaModel = nullptr;
};

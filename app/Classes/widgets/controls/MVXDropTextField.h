#pragma once

#include <QLineEdit>
#include <QStringList>
#include <QUrl>

#include <optional>

class MVXDropTextFieldDelegate;
class QMimeData;

// A text field that takes exactly one dropped file and shows its name. The
// file must be a local regular file and, when the field has MIME types, its
// contents must be of one of them (or of a type that inherits one, as
// QMimeDatabase tells from the file's first bytes); with no types any regular
// file will do. A drag offering copy or link of such a file is answered with
// a link; anything else (no file or several, a folder, a FIFO, a web link,
// a file of another type) is refused, as is a drop whose file has gone since
// the drag entered. GUI thread only.
class MVXDropTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit MVXDropTextField(QWidget *parent = nullptr);

    // For example "application/vnd.iccprofile"; empty for any file.
    QStringList mimeTypes() const { return _mimeTypes; }
    void setMimeTypes(const QStringList &types) { _mimeTypes = types; }

    // Told of each drop; not owned, outlives the field or is unset first.
    MVXDropTextFieldDelegate *dropDelegate() const { return _dropDelegate; }
    void setDropDelegate(MVXDropTextFieldDelegate *delegate) { _dropDelegate = delegate; }

    // The one acceptable file among the URLs of `data`; none when there is
    // none or more than one. Reads at most the first bytes of each file.
    std::optional<QUrl> acceptableFile(const QMimeData &data) const;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool accepts(const QUrl &url) const;

    QStringList _mimeTypes;
    MVXDropTextFieldDelegate *_dropDelegate = nullptr;
    bool _dragAccepted = false;
};

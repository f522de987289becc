/*
 * Decides on a drag once, when it enters, and remembers the verdict so that the moves that follow
 * need not open the files again. A drop clears that verdict and examines the file afresh. Only
 * then does the field show the name and tell its delegate.
 */
#include "widgets/controls/MVXDropTextField.h"

#include "widgets/controls/MVXDropTextFieldDelegate.h"

#include "platform/RegularFile.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>

#include <algorithm>
#include <utility>

MVXDropTextField::MVXDropTextField(QWidget *parent) : QLineEdit(parent)
{
    setAcceptDrops(true);
}

bool MVXDropTextField::accepts(const QUrl &url) const
{
    if (!url.isLocalFile())
        return false;
    // Checked before any read: reading a FIFO or a device would block.
    platform::RegularFile regular(url.toLocalFile());
    if (!regular.isOpen())
        return false;
    if (_mimeTypes.isEmpty())
        return true;
    QFile file;
    // The contents are read through the handle already opened and checked, not by opening the path
    // a second time; AutoCloseHandle makes the QFile close it.
    if (!file.open(regular.release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return false;
    // QMimeDatabase peeks at the head of the file only.
    const QMimeType type = QMimeDatabase().mimeTypeForData(&file);
    // With types set, one match is enough, and a subtype counts as its parent.
    return std::any_of(_mimeTypes.cbegin(), _mimeTypes.cend(),
                       [&](const QString &wanted) { return type.inherits(wanted); });
}

std::optional<QUrl> MVXDropTextField::acceptableFile(const QMimeData &data) const
{
    std::optional<QUrl> found;
    for (const QUrl &url : data.urls()) {
        if (!accepts(url))
            continue;
        // A second acceptable file voids the first, while unacceptable ones are merely skipped:
        // one matching file and one folder still yield the file.
        if (found)
            return std::nullopt;
        found = url;
    }
    return found;
}

void MVXDropTextField::dragEnterEvent(QDragEnterEvent *event)
{
    // Cheap tests come first, so a disabled field or a move-only drag causes no file to be read.
    _dragAccepted = isEnabled() && event->possibleActions().testAnyFlags(Qt::CopyAction | Qt::LinkAction) &&
                    acceptableFile(*event->mimeData());
    dragMoveEvent(event);
}

void MVXDropTextField::dragMoveEvent(QDragMoveEvent *event)
{
    if (!_dragAccepted) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::LinkAction);
    event->accept();
}

void MVXDropTextField::dragLeaveEvent(QDragLeaveEvent *event)
{
    _dragAccepted = false;
    event->accept();
}

void MVXDropTextField::dropEvent(QDropEvent *event)
{
    const bool accepted = std::exchange(_dragAccepted, false);
    // Read again: the file may have gone or changed since the drag entered.
    const std::optional<QUrl> url = accepted ? acceptableFile(*event->mimeData()) : std::nullopt;
    if (!url) {
        event->ignore();
        return;
    }
    setText(QFileInfo(url->toLocalFile()).fileName());
    event->setDropAction(Qt::LinkAction);
    event->accept();
    // Called last, when the text is already set; the delegate gets the full URL, the field shows
    // just the name.
    if (_dropDelegate)
        _dropDelegate->textFieldDidDropURL(*this, *url);
}

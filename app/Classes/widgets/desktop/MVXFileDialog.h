#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;

// Shows `dialog` over its parent window, modal to that window alone and
// without a nested event loop. `answered` runs once the user has answered,
// with the files chosen, or none when they cancelled. The dialog deletes
// itself once answered.
void openFileDialog(QFileDialog *dialog, std::function<void(const QStringList &files)> answered);

// The same for a dialog choosing one file or folder: an empty string when
// the user cancelled.
void openSingleFileDialog(QFileDialog *dialog, std::function<void(const QString &file)> answered);

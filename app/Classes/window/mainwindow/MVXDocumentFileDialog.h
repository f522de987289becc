#pragma once

#include <QFileDialog>
#include <QString>

#include <functional>

// Opens a file dialog for Folvio documents, saving or opening as `mode`
// says, over `window` (modal to it alone, without a nested event loop),
// titled `title` and starting at `path`. `chosen` runs once the user has
// answered, with the file chosen or an empty string when they cancelled.
// The dialog deletes itself once answered.
void openDocumentFileDialog(QWidget *window, const QString &title, const QString &path, QFileDialog::AcceptMode mode,
                            std::function<void(const QString &path)> chosen);

#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// What lies over a printer's tile in the add-printer panel: its action button
// (install or delete), the download marker (the model's printer file is not
// installed yet) and the progress bar of its download. GUI thread only.
class MVXPrinterTileControls final : public QWidget
{
    Q_OBJECT

public:
    explicit MVXPrinterTileControls(QWidget *parent = nullptr);

    QPushButton *actionButton() const { return _action; }
    QLabel *downloadMarker() const { return _marker; }
    QProgressBar *progressBar() const { return _progress; }

    // The button enabled with `title`, the marker as told, no progress.
    void showReady(const QString &title, bool needsDownload);
    // The button disabled with `title`; the progress bar only with a value
    // (0 to 100), the marker hidden.
    void showBusy(const QString &title, int percent = -1);

private:
    QPushButton *_action;
    QLabel *_marker;
    QProgressBar *_progress;
};

/*
 * Shows the controls under a printer tile in one of two states: ready, with an enabled button and
 * an optional download marker, or busy, with a disabled button and an optional progress bar. Each
 * state method sets every part that differs, so they can be called in any order.
 */
#include "MVXPrinterTileControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

MVXPrinterTileControls::MVXPrinterTileControls(QWidget *parent)
    : QWidget(parent), _action(new QPushButton(this)), _marker(new QLabel(this)), _progress(new QProgressBar(this))
{
    _action->setObjectName(QStringLiteral("action"));
    _marker->setObjectName(QStringLiteral("downloadMarker"));
    _marker->setTextFormat(Qt::PlainText);
    _marker->setText(QStringLiteral("\u2B07"));
    _marker->setToolTip(tr("The printer's files are downloaded as it is installed."));
    _progress->setObjectName(QStringLiteral("progress"));
    // The range matches the percentages given to showBusy().
    _progress->setRange(0, 100);
    _progress->setTextVisible(false);
    _progress->setMaximumHeight(6);
    // Hidden until a busy state brings a percentage.
    _progress->hide();

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_action, 1);
    row->addWidget(_marker);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addLayout(row);
    column->addWidget(_progress);
}

void MVXPrinterTileControls::showReady(const QString &title, bool needsDownload)
{
    _action->setText(title);
    _action->setEnabled(true);
    _marker->setVisible(needsDownload);
    _progress->hide();
}

void MVXPrinterTileControls::showBusy(const QString &title, int percent)
{
    _action->setText(title);
    // Disabled so that a running install cannot be started again from this tile.
    _action->setEnabled(false);
    _marker->hide();
    // A negative percentage means the progress is unknown and hides the bar; 0 shows it empty.
    _progress->setVisible(percent >= 0);
    if (percent >= 0)
        _progress->setValue(percent);
}

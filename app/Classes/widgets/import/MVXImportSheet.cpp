/*
 * Builds the frame the pickers share: a content area that takes the spare height, with a row of
 * two buttons below it. The buttons call the subclass's back() and next(), which decide whether to
 * step or to end the sheet.
 */
#include "widgets/import/MVXImportSheet.h"

#include "widgets/import/MVXModalResponse.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MVXImportSheet::MVXImportSheet(const QString &title, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);

    _textField = new QLabel(this);
    _textField->setTextFormat(Qt::PlainText);
    _textField->setWordWrap(true);
    _backButton = new QPushButton(this);
    // Push buttons in a dialog are auto-default unless told otherwise, so Enter would press this
    // one while it has the focus; now Enter stays with the next button.
    _backButton->setAutoDefault(false);
    connect(_backButton, &QPushButton::clicked, this, &MVXImportSheet::back);
    _nextButton = new QPushButton(this);
    _nextButton->setDefault(true);
    connect(_nextButton, &QPushButton::clicked, this, &MVXImportSheet::next);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_backButton);
    buttons->addWidget(_nextButton);
    auto *sheet = new QVBoxLayout(this);
    _layout = new QVBoxLayout;
    sheet->addLayout(_layout, 1);
    sheet->addLayout(buttons);
}

void MVXImportSheet::setStepTitles(bool earlier, bool later)
{
    _backButton->setText(earlier ? tr("Back") : tr("Cancel"));
    _nextButton->setText(later ? tr("Next") : tr("OK"));
}

void MVXImportSheet::reject()
{
    done(MVXModalResponseAbort);
}

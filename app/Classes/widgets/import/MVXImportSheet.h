#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;

// What the import's pickers have in common: a window-modal sheet that the
// user steps through with Next and Back, an explanation in plain text (it
// names files), and the ending codes. The buttons read Back or Cancel and Next
// or OK as the sheet says where it stands; Next on the last step ends the
// sheet with MVXModalResponseStop, Back on the first step or closing the sheet
// (Escape) with MVXModalResponseAbort. GUI thread only.
class MVXImportSheet : public QDialog
{
    Q_OBJECT

public:
    QLabel *textField() const { return _textField; }
    QPushButton *backButton() const { return _backButton; }
    QPushButton *nextButton() const { return _nextButton; }

    virtual void next() = 0;
    virtual void back() = 0;

    void reject() override;

protected:
    // The sheet's controls go into contentLayout(), above the buttons.
    MVXImportSheet(const QString &title, QWidget *parent);

    QVBoxLayout *contentLayout() const { return _layout; }
    // Titles the buttons for a step with `earlier` steps before it and
    // `later` steps after it.
    void setStepTitles(bool earlier, bool later);

private:
    QVBoxLayout *_layout = nullptr;
    QLabel *_textField = nullptr;
    QPushButton *_backButton = nullptr;
    QPushButton *_nextButton = nullptr;
};

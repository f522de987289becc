#pragma once

#include "widgets/controls/MVXDropTextFieldDelegate.h"

#include <QString>

#include <functional>

class MVXDropTextField;
class QPushButton;

// One profile row of the custom-media editor (draft, normal or high
// quality): a text field showing the profile's file name, which takes a
// dropped ICC profile, and a button that reads "Remove" while a profile is
// set and the button is enabled, "Choose" otherwise. The row keeps the
// profile's path; `accepts` decides whether a dropped file may become it.
// GUI thread only.
class CustomQualityUI final : private MVXDropTextFieldDelegate
{
public:
    using Accepts = std::function<bool(const QString &path)>;

    // The controls stay the caller's; they must outlive the row.
    CustomQualityUI(MVXDropTextField *textField, QPushButton *button, Accepts accepts);
    ~CustomQualityUI() override;

    // The profile's path; empty for none.
    const QString &url() const { return _url; }
    void setUrl(const QString &path);
    // Disabling also clears the profile.
    void enableButton(bool enabled);
    void enableTextField(bool enabled);

    MVXDropTextField *textField() const { return _textField; }
    QPushButton *button() const { return _button; }

private:
    void textFieldDidDropURL(MVXDropTextField &field, const QUrl &url) override;
    void showUrl();

    MVXDropTextField *_textField;
    QPushButton *_button;
    Accepts _accepts;
    QString _url;
};

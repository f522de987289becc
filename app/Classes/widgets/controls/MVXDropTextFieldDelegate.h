#pragma once

class MVXDropTextField;
class QUrl;

// Told by an MVXDropTextField when a file was dropped on it.
class MVXDropTextFieldDelegate
{
public:
    virtual ~MVXDropTextFieldDelegate() = default;

    // `url` is a local regular file of one of the field's types; the field
    // already shows its name. GUI thread.
    virtual void textFieldDidDropURL(MVXDropTextField &field, const QUrl &url) = 0;
};

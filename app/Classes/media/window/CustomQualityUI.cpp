/*
 * Keeps one path, `_url`, and derives both the field's text and the button's label from it in
 * showUrl(). A path comes from the owner through setUrl() or from a drop, which `_accepts` may
 * refuse; an empty `_accepts` takes any file.
 */
#include "media/window/CustomQualityUI.h"

#include "widgets/controls/MVXDropTextField.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

CustomQualityUI::CustomQualityUI(MVXDropTextField *textField, QPushButton *button, Accepts accepts)
    : _textField(textField), _button(button), _accepts(std::move(accepts))
{
    _textField->setMimeTypes({QStringLiteral("application/vnd.iccprofile")});
    _textField->setDropDelegate(this);
    // A file name, never typed; read-only fields refuse drops unless told.
    _textField->setReadOnly(true);
    _textField->setAcceptDrops(true);
    showUrl();
}

CustomQualityUI::~CustomQualityUI()
{
    // The field outlives the row, so it must not keep a pointer to a destroyed delegate.
    _textField->setDropDelegate(nullptr);
}

void CustomQualityUI::setUrl(const QString &path)
{
    if (path == _url)
        return;
    _url = path;
    showUrl();
}

void CustomQualityUI::showUrl()
{
    _textField->setText(_url.isEmpty() ? QString() : QFileInfo(_url).fileName());
    _button->setText(!_url.isEmpty() && _button->isEnabled()
                         ? QCoreApplication::translate("MVXMediaManagerWindowController", "Remove")
                         : QCoreApplication::translate("MVXMediaManagerWindowController", "Choose"));
}

void CustomQualityUI::enableButton(bool enabled)
{
    // The enabled state and the path are both settled before showUrl(), which reads them to choose
    // the label.
    _button->setEnabled(enabled);
    if (!enabled)
        _url.clear();
    showUrl();
}

void CustomQualityUI::enableTextField(bool enabled)
{
    _textField->setEnabled(enabled);
}

void CustomQualityUI::textFieldDidDropURL(MVXDropTextField &, const QUrl &url)
{
    const QString path = url.toLocalFile();
    if (_accepts && !_accepts(path)) {
        // The field showed the dropped file's name already.
        showUrl();
        return;
    }
    setUrl(path);
    // setUrl() returns early when the same file is dropped again, so the text is set here in any
    // case.
    showUrl();
}

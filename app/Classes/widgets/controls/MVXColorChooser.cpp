/*
 * Answers a request for a colour with a QColorDialog that is opened without waiting and reports
 * through the callback.
 */
#include "widgets/controls/MVXColorChooser.h"

#include <QColorDialog>

namespace {

class DialogColorChooser final : public MVXColorChooser
{
public:
    void chooseColor(QWidget *parent, const QColor &initial, Chosen chosen) override
    {
        auto *dialog = new QColorDialog(initial, parent);
        dialog->setOption(QColorDialog::ShowAlphaChannel);
        // No pointer to the dialog is kept, so closing it, accepted or cancelled, has to delete
        // it.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QColorDialog::colorSelected, dialog, std::move(chosen));
        dialog->open();
    }
};

} // namespace

MVXColorChooser &MVXColorChooser::standard()
{
    static DialogColorChooser chooser;
    return chooser;
}

#pragma once

#include "PrintSettingsTest.h"

#include "printpanel/palette/MVXPrintViewController.h"

#include <QComboBox>
#include <QStandardItemModel>

// The print settings of PrintSettingsTest with the palette on them once the
// test opens it.
class PrintPaletteTest : public PrintSettingsTest
{
protected:
    MVXPrintViewController &open()
    {
        palette.reset();
        makeSettings();
        palette = std::make_unique<MVXPrintViewController>(*settings);
        palette->resize(320, 480);
        palette->show();
        return *palette;
    }

    // The user picks the row titled `title` of `popUp`, as one undo step.
    void choose(QComboBox *popUp, const QString &title)
    {
        const int index = popUp->findText(title);
        ASSERT_GE(index, 0) << qPrintable(title);
        model.inStep([&] {
            popUp->setCurrentIndex(index);
            emit popUp->activated(index);
        });
    }

    // The rows of a pop-up: "# title" for a row that cannot be chosen, "---" for a separator.
    static QStringList rows(const QComboBox *popUp)
    {
        QStringList result;
        const auto *items = qobject_cast<const QStandardItemModel *>(popUp->model());
        for (int row = 0; row < popUp->count(); ++row) {
            const QStandardItem *item = items ? items->item(row) : nullptr;
            if (popUp->itemData(row, Qt::AccessibleDescriptionRole).toString() == QStringLiteral("separator"))
                result.append(QStringLiteral("---"));
            else if (item && !(item->flags() & Qt::ItemIsEnabled))
                result.append(QStringLiteral("# ") + popUp->itemText(row));
            else
                result.append(popUp->itemText(row));
        }
        return result;
    }

    std::unique_ptr<MVXPrintViewController> palette;
};

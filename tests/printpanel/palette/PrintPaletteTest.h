#pragma once

#include "ConfiguredPrintersFixture.h"
#include "ModelBuilder.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "printpanel/palette/MVXPrintViewController.h"

#include "platform/store/UndoRegistrationBlocker.h"

#include <QComboBox>
#include <QStandardItemModel>

#include <gtest/gtest.h>

// A document (A4, no printer yet), the fixture printers, and the palette on
// them once the test opens it. Lengths show in centimetres.
class PrintPaletteTest : public ::testing::Test
{
protected:
    void SetUp() override { MVXMeasurementUtils::instance()->setMeasurementToUse(MVXMeasurementUtils::Centimeters); }

    MVXPrintViewController &open()
    {
        palette = std::make_unique<MVXPrintViewController>(model.document(), printers.manager());
        palette->resize(320, 480);
        palette->show();
        return *palette;
    }

    MVXPrintInfo &info() { return *model.document()->printInfo(); }

    // What a document stored, written as no undo step.
    void store(const QString &printer, const QString &media, const QString &quality, const QString &source)
    {
        const store::UndoRegistrationBlocker noUndo(&model.context());
        info().setPrinterName(printer);
        info().setPrintMedia(media);
        info().setPrintQuality(quality);
        info().setPrintSource(source);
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

    // The names the print info holds: printer queue, media, quality, source.
    QStringList storedNames() { return {info().printerName(), info().printMedia(), info().printQuality(), info().printSource()}; }

    ConfiguredPrintersFixture printers;
    ModelBuilder model;
    std::unique_ptr<MVXPrintViewController> palette;
};

inline const QString kStudio = QStringLiteral("Folvio_SC-P800_Series_IP_192.0.2.10");

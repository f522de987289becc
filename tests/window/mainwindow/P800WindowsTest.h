#pragma once

#include "ConfiguredPrintersFixture.h"
#include "DocumentWindows.h"

#include <QComboBox>
#include <QString>

#include <gtest/gtest.h>

// Document windows over the fixture printers, with one SC-P800 configured.
class P800WindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        printers.addP800();
        windows.setPrintManager(printers.manager());
    }

    // The user picks the row titled `title`.
    void choose(QComboBox *popUp, const QString &title)
    {
        const int index = popUp->findText(title);
        ASSERT_GE(index, 0) << qPrintable(title);
        popUp->setCurrentIndex(index);
        emit popUp->activated(index);
        windows.settle();
    }

    ConfiguredPrintersFixture printers;
    PrintingWindows windows;
};

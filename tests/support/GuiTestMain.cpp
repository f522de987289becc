#include "platform/UserDefaults.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Widgets under test never open real windows, whoever starts the program.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::UserDefaults::useInMemoryStandard();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "platform/UserDefaults.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Tests never read or write the user's own settings.
    platform::UserDefaults::useInMemoryStandard();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

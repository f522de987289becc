#include "platform/UserDefaults.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The suites' main on a small screen: one screen of 1024 × 768 pixels, where
// every window gets a frame as a window manager would give it.
int main(int argc, char **argv)
{
    const QTemporaryDir folder;
    const QString configuration = folder.filePath(QStringLiteral("screen.json"));
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"windowFrameMargins": true, "screens": [{"name": "small", "x": 0, "y": 0,
            "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
               < 0)
        return 2;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + configuration.toLocal8Bit());
    QApplication app(argc, argv);
    platform::UserDefaults::useInMemoryStandard();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

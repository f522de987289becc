#include "MVXThumbnailer.h"

#include "platform/UserDefaults.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    // Thumbnailers run without a display: draw offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("folvio-thumbnailer"));
    // The thumbnailer reads documents only; it never touches the user's settings.
    platform::UserDefaults::useInMemoryStandard();
    return MVXThumbnailer::run(QCoreApplication::arguments());
}

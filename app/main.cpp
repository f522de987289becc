#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folvio"));
    QApplication::setOrganizationName(QStringLiteral("Folvio"));

    QMainWindow window;
    window.setWindowTitle(QApplication::applicationName());
    window.resize(1024, 720);
    window.show();
    return app.exec();
}

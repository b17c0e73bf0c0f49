#include <QApplication>

#include "Desk.h"
#include "FocusVisible.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvodesk"));
    QApplication::setQuitOnLastWindowClosed(false);
    kelvo::FocusVisible::install();

    // The data directory is the folder that holds the program.
    kelvo::Desk desk(QCoreApplication::applicationDirPath());
    desk.start();
    return app.exec();
}

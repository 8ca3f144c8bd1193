#include "cli/commandline.h"
#include <QCoreApplication>

int main(int argc, char* argv[])
{
    // No display is needed or opened: the program reads and writes files and streams only.
    QCoreApplication app(argc, argv);
    return commandline::run(QCoreApplication::arguments().mid(1));
}

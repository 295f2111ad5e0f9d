// A Qt program that does nothing: an application object, one turn of the event loop, exit.
// What linking and starting Qt costs before any work is done.

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return QCoreApplication::exec();
}

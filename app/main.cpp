#include "AppServices.h"
#include "GlowrailApp.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(theApp.m_pProductVariant->productName);
    QApplication::setOrganizationName(theApp.m_pProductVariant->registryCompany);
    QApplication::setApplicationVersion(QString::fromStdString(GetProductVersion()));
    SetQuitRequestHandler([](int code) { QCoreApplication::exit(code); });

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("%1 %2").arg(QApplication::applicationName(),
                                                      QApplication::applicationVersion()));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}

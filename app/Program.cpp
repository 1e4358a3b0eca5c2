// The program's start and end.
#include "Program.h"

#include "ExactPath.h"
#include "FailureBox.h"
#include "UserError.h"
#include "TForm1.h"

#include <QApplication>
#include <QCommandLineParser>
#include <memory>

namespace {

// The table files of the working directory, unless `--server CONNINFO` names a database.
StoreLocation storeLocation(const QApplication &app)
{
    QCommandLineParser parser;
    const QCommandLineOption server(QStringLiteral("server"), QString(), QStringLiteral("CONNINFO"));
    parser.addOption(server);
    parser.parse(app.arguments());
    if (parser.isSet(server))
        return StoreLocation::server(parser.value(server));
    return StoreLocation(ExactPath::currentDirectory());
}

} // namespace

int runProgram(QApplication &app)
{
    std::unique_ptr<TForm1> Form1;
    try {
        Form1 = std::make_unique<TForm1>(storeLocation(app));
    } catch (const UserError &error) {
        showStartupFailure(error);
        return 1;
    }
    QObject::connect(Form1.get(), &TForm1::closed, &app, &QCoreApplication::quit);
    Form1->move(102, 138);
    Form1->show();
    // The clerk types at once: without a window manager nothing else gives the window the keys.
    Form1->activateWindow();
    return app.exec();
}

void scaleWithScreen()
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
}

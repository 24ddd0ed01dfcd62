// dunmere-cli: the sensor procedures without windows.

#include "CliCommands.h"
#include "CliOptions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    using namespace dunmere::cli;
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ParseResult parsed = parseOptions(arguments);
    // The report draws its pages with fonts, which needs the GUI side of Qt, though no window:
    // on the offscreen platform, whatever display there is.
    std::unique_ptr<QCoreApplication> app;
    if (parsed.error.isEmpty() && parsed.options.command == QLatin1String("report") && !parsed.options.help) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("dunmere-cli"));
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "dunmere-cli: %s\nTry dunmere-cli --help.\n", parsed.error.toLocal8Bit().constData());
        return ExitUsage;
    }
    return runCommand(parsed.options);
}

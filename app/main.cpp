#include "app/CommandLine.h"
#include "app/Globals.h"
#include "app/Stagora.h"
#include "app/StagoraResources.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTranslator>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    CommandLine cmd;
    if (!cmd.Parse(args)) {
        std::fprintf(stderr, "stagora: %s\nTry 'stagora --help'.\n", qPrintable(cmd.ErrorText()));
        return 2;
    }
    if (cmd.m_bHelp) {
        std::fputs(qPrintable(CommandLine::HelpText()), stdout);
        return 0;
    }
    if (cmd.m_bVersion) {
        std::fputs(qPrintable(CommandLine::VersionText()), stdout);
        return 0;
    }

    StagoraInitResources();

    // 1. The application object.
    auto app = std::make_unique<QApplication>(argc, argv);

    // 2. The English translation, looked up in the current working directory.
    auto* translator = new QTranslator(app.get());
    if (translator->load(QStringLiteral("Veltrano_en.qm")))
        app->installTranslator(translator);

    // 3. The settings store next to the program.
    auto settings = std::make_unique<QSettings>(
        QApplication::applicationDirPath() + QStringLiteral("/config.ini"), QSettings::IniFormat);
    g_pSettings = settings.get();

    // 4. The application-wide style sheet.
    auto styleFile = std::make_unique<QFile>(QStringLiteral(":/Stagora/Resources/Stagora.qss"));
    if (styleFile->open(QFile::ReadOnly)) {
        const QByteArray bytes = styleFile->readAll();
        app->setStyleSheet(QString::fromUtf8(bytes.constData()));
        styleFile->close();
    }

    // 5. The device manager (not yet built: the view runs without a camera).

    // 6. The main window.
    auto window = std::make_unique<Stagora>();
    window->show();

    // 7. The event loop.
    const int result = app->exec();

    // Shutdown in reverse order.
    window.reset();
    styleFile.reset();
    settings.reset();
    app.reset();
    return result;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/CommandLine.h"
#include "app/DeviceCommands.h"
#include "app/DisplayCheck.h"
#include "app/QuitSignals.h"
#include "app/ScanCommand.h"
#include "app/Stagora.h"
#include "app/StagoraResources.h"
#include "app/TimelapseCommand.h"
#include "app/ToolTipStyle.h"
#include "app/UiLanguage.h"
#include "sources/DeviceMgr.h"
#include "sources/FfmpegLog.h"
#include "view/AppLocations.h"
#include "view/SettingValues.h"
#include "virtualcamera/VirtualCamera.h"
#include "virtualcamera/VirtualCameraText.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QSettings>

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
    FfmpegLog::Install();

    // Listing the cameras and grabbing a picture need no window and no display.
    if (DeviceCommands::IsWindowless(cmd)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        // A photo to scan needs no camera.
        if (ScanCommand::IsFromFile(cmd))
            return ScanCommand(nullptr).Run(cmd, stdout, stderr);
        DeviceMgr deviceMgr(cmd.m_bDemo);
        if (!cmd.m_strScanFile.isEmpty())
            return ScanCommand(&deviceMgr).Run(cmd, stdout, stderr);
        if (!cmd.m_strTimelapseFile.isEmpty())
            return TimelapseCommand(deviceMgr).Run(cmd, stdout, stderr);
        return DeviceCommands(deviceMgr).Run(cmd, stdout, stderr);
    }

    // Without a display Qt would abort: one clear line instead.
    const QString strNoDisplay = DisplayCheck::Problem(args);
    if (!strNoDisplay.isEmpty()) {
        std::fprintf(stderr, "stagora: cannot open the window: no display (%s)\n", qPrintable(strNoDisplay));
        return 1;
    }

    // 1. The application object.
    auto app = std::make_unique<QApplication>(argc, argv);

    app->setWindowIcon(QIcon(QStringLiteral(":/Stagora/Resources/AppIcon/stagora.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral(STAGORA_APP_ID));

    // 2. The interface language: --lang, else STAGORA_LANG, else the locale.
    // The English translation is looked up in the current working folder,
    // next to the program, then among the installed data.
    const AppLocations locations = AppLocations::Running();
    const QString strLangVariable = qEnvironmentVariable(UiLanguage::kEnvironmentVariable);
    UiLanguage::Language eFromVariable;
    if (!strLangVariable.isEmpty() && !UiLanguage::Parse(strLangVariable, &eFromVariable))
        std::fprintf(stderr, "stagora: %s=%s is neither zh nor en; the locale decides\n",
                     UiLanguage::kEnvironmentVariable, strLangVariable.toLocal8Bit().constData());
    const UiLanguage::Language eLanguage = UiLanguage::Choose(cmd.m_strLang, strLangVariable, QLocale::system());
    if (!UiLanguage::Install(app.get(), eLanguage, locations.TranslationFolders()))
        std::fprintf(stderr, "stagora: %s not found; the interface stays Chinese\n", UiLanguage::kTranslationFile);

    // 3. The settings store: next to a portable program, else in the user's
    // configuration folder.
    auto settings = SettingValues::Open(locations.ConfigFile());

    // 4. The application-wide style sheet.
    auto styleFile = std::make_unique<QFile>(QStringLiteral(":/Stagora/Resources/Stagora.qss"));
    if (styleFile->open(QFile::ReadOnly)) {
        const QByteArray bytes = styleFile->readAll();
        app->setStyleSheet(QString::fromUtf8(bytes.constData()));
        styleFile->close();
    }
    // Readable tooltips over the buttons' own text colours.
    app->installEventFilter(new ToolTipStyle(app.get()));

    // 5. The device manager: USB cameras, the demo camera with --demo, the phone.
    auto deviceMgr = std::make_unique<DeviceMgr>(cmd.m_bDemo);
    QByteArray baDeviceOverride;
    if (!cmd.m_strDevice.isEmpty()) {
        QString strError;
        const int nIndex = DeviceCommands(*deviceMgr).FindDevice(cmd.m_strDevice.toUtf8(), &strError);
        if (nIndex < 0) {
            std::fprintf(stderr, "stagora: %s\n", strError.toUtf8().constData());
            return 1;
        }
        baDeviceOverride = deviceMgr->GetName(static_cast<unsigned int>(nIndex));
    }

    // 6. The main window.
    auto window = std::make_unique<Stagora>(settings.get(), deviceMgr.get(), baDeviceOverride);
    window->show();
    if (cmd.m_bVirtualCamera) {
        // Whether it could be published is known shortly; the window runs
        // on either way, and the reason is said once.
        VirtualCamera* pCamera = window->GetVirtualCamera();
        auto sayWhy = [pCamera] {
            std::fprintf(
                stderr, "stagora: %s\n",
                VirtualCameraText::Problem(pCamera->GetProblem(), pCamera->GetProblemDetail()).toUtf8().constData());
        };
        pCamera->SetOn(true);
        if (pCamera->GetState() == VirtualCamera::State::Unavailable) {
            sayWhy();
        } else {
            auto pWatch = std::make_shared<QMetaObject::Connection>();
            *pWatch = QObject::connect(
                pCamera, &VirtualCamera::StateChanged, pCamera, [sayWhy, pWatch](VirtualCamera::State eState) {
                    if (eState == VirtualCamera::State::Unavailable)
                        sayWhy();
                    if (eState == VirtualCamera::State::Unavailable || eState == VirtualCamera::State::Published)
                        QObject::disconnect(*pWatch);
                });
        }
    }

    // 7. The event loop. kill, Ctrl+C and logout end it like closing the
    // window, so that a running recording is finished.
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::QuitRequested, app.get(), &QApplication::quit);
    const int result = app->exec();

    // Shutdown in reverse order.
    window.reset();
    deviceMgr.reset();
    styleFile.reset();
    settings.reset();
    app.reset();
    return result;
}

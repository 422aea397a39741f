// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/DeviceCommands.h"

#include "app/CommandLine.h"
#include "sources/CameraErrorText.h"
#include "sources/CameraFrame.h"
#include "sources/ICamera.h"
#include "sources/IDeviceMgr.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QThread>

// Carries out the windowless camera jobs on a device manager that is borrowed by reference and
// must outlive this object. Run checks the requested camera first, then prints the list, then
// grabs. Grab picks the file format and leaves opening, waiting and releasing to GrabPicture,
// which can also be called alone for the picture itself. Failures come back as a result plus a
// message text, which Run prints before returning exit code 1.
DeviceCommands::DeviceCommands(IDeviceMgr& mgr)
    : m_mgr(mgr)
{
}

bool DeviceCommands::IsWindowless(const CommandLine& cmd)
{
    // Scan and time-lapse count as windowless too, although Run does no more for them than check
    // the camera name.
    return cmd.m_bListDevices || !cmd.m_strGrabFile.isEmpty() || !cmd.m_strScanFile.isEmpty()
           || !cmd.m_strTimelapseFile.isEmpty();
}

int DeviceCommands::Run(const CommandLine& cmd, std::FILE* pOut, std::FILE* pErr)
{
    const QByteArray baName = cmd.m_strDevice.toUtf8();
    QString strError;
    // An unknown camera stops the run before any output, even if only the list was asked for.
    if (!baName.isEmpty() && FindDevice(baName, &strError) < 0) {
        std::fprintf(pErr, "stagora: %s\n", strError.toUtf8().constData());
        return 1;
    }
    if (cmd.m_bListDevices) {
        std::fputs(ListText().toUtf8().constData(), pOut);
        // Flushed so that the list is out before a grab, which can wait for seconds or write an
        // error to the other stream.
        std::fflush(pOut);
    }
    if (!cmd.m_strGrabFile.isEmpty()) {
        if (!Grab(baName, cmd.m_strGrabFile, kGrabTimeoutMs, &strError)) {
            std::fprintf(pErr, "stagora: %s\n", strError.toUtf8().constData());
            return 1;
        }
        std::fprintf(pOut, "stagora: picture written to %s\n", cmd.m_strGrabFile.toUtf8().constData());
    }
    return 0;
}

QString DeviceCommands::ListText()
{
    QString strText;
    const int nCount = m_mgr.GetCount();
    for (int i = 0; i < nCount; ++i) {
        const char* pszName = m_mgr.GetName(static_cast<unsigned int>(i));
        // The number is filled in first and the name last, so a "%1" inside a camera name is not
        // replaced. A null name still gets its line, which keeps the numbering complete.
        strText += QStringLiteral("%1\t%2\n").arg(i).arg(QString::fromUtf8(pszName ? pszName : ""));
    }
    return strText;
}

int DeviceCommands::FindDevice(const QByteArray& baName, QString* pstrError)
{
    int nIndex = m_mgr.Find(baName.constData());
    // Not a name: the camera's number in the list.
    bool bNumber = false;
    const int nNumber = baName.toInt(&bNumber);
    // A name wins over a number: a camera called "1" is found before the one at index 1. With two
    // cameras "1" is accepted and "2" is not.
    if (nIndex < 0 && bNumber && nNumber >= 0 && nNumber < m_mgr.GetCount())
        nIndex = nNumber;
    if (nIndex < 0 && pstrError) {
        *pstrError = m_mgr.GetCount() == 0
                         ? QStringLiteral("no camera named \"%1\": no camera was found (try --demo)")
                               .arg(QString::fromUtf8(baName))
                         : QStringLiteral("no camera named \"%1\" (see --list-devices)").arg(QString::fromUtf8(baName));
    }
    return nIndex;
}

QByteArray DeviceCommands::ImageFormatFor(const QString& strFile)
{
    // The suffix is what follows the last dot, in lower case, so "page.1.PNG" gives "png".
    const QString strSuffix = QFileInfo(strFile).suffix().toLower();
    if (strSuffix == QLatin1String("png"))
        return "png";
    if (strSuffix == QLatin1String("jpg") || strSuffix == QLatin1String("jpeg"))
        return "jpg";
    return QByteArray();
}

bool DeviceCommands::Grab(const QByteArray& baName, const QString& strFile, int nTimeoutMs, QString* pstrError)
{
    // Checked before the camera is opened, so a wrong ending fails at once and not after the wait
    // for a picture.
    const QByteArray baFormat = ImageFormatFor(strFile);
    if (baFormat.isEmpty()) {
        *pstrError = QStringLiteral("cannot write %1: the file name must end in .png, .jpg or .jpeg").arg(strFile);
        return false;
    }
    QImage picture;
    if (!GrabPicture(baName, nTimeoutMs, &picture, pstrError))
        return false;
    QImageWriter writer(strFile, baFormat);
    if (baFormat == "jpg") {
        writer.setQuality(92);
        // JPEG has no alpha channel, so the picture is brought to plain RGB first.
        picture = picture.convertToFormat(QImage::Format_RGB32);
    }
    if (!writer.write(picture)) {
        *pstrError = QStringLiteral("cannot write %1: %2").arg(strFile, writer.errorString());
        return false;
    }
    return true;
}

bool DeviceCommands::GrabPicture(const QByteArray& baName, int nTimeoutMs, QImage* pPicture, QString* pstrError)
{
    // Must come before index 0 is used as the default below.
    if (m_mgr.GetCount() == 0) {
        *pstrError = QStringLiteral("no camera found (connect a USB camera, or add --demo for the demo camera)");
        return false;
    }
    int nIndex = 0;
    // The lookup runs only for a given name; an empty one keeps index 0, the first camera.
    if (!baName.isEmpty() && (nIndex = FindDevice(baName, pstrError)) < 0)
        return false;
    const QString strCamera = QString::fromUtf8(m_mgr.GetName(static_cast<unsigned int>(nIndex)));
    ICamera* pCamera = m_mgr.CreateCamera(static_cast<unsigned int>(nIndex), 0);
    if (!pCamera) {
        *pstrError = QStringLiteral("cannot open camera \"%1\": %2")
                         .arg(strCamera, CameraErrorText::CommandLine(m_mgr.LastOpenError()));
        return false;
    }

    // Filled locally, so the caller's picture is untouched on failure.
    QImage picture;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        unsigned char* pBuffer = nullptr;
        int nSize = 0, nWidth = 0, nHeight = 0;
        // The first try comes before the time check, so even a timeout of 0 makes one attempt.
        // Each successful lock is paired with the unlock below, also when the picture turns out
        // unusable.
        if (pCamera->LockFrame(&pBuffer, &nSize, &nWidth, &nHeight)) {
            // The buffer is the camera's; keep a copy before handing it back.
            // A picture that does not fit its buffer is passed over.
            picture = CameraFrame::Wrap(pBuffer, nSize, nWidth, nHeight).copy();
            pCamera->UnlockFrame();
            if (!picture.isNull())
                break;
        }
        if (timer.elapsed() >= nTimeoutMs || pCamera->IsLost())
            break;
        // Lets pending Qt events run between tries, and the 20 ms pause keeps the loop from using
        // a full processor core.
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    // Asked before Release, after which the pointer must not be used. The loop is left only by
    // break, so an opened camera always gets released here.
    const bool bLost = pCamera->IsLost();
    pCamera->Release();

    // Losing the camera matters only if no picture arrived first.
    if (picture.isNull() && bLost) {
        *pstrError = QStringLiteral("no picture from camera \"%1\": %2")
                         .arg(strCamera, CameraErrorText::CommandLine(CameraError::Gone));
        return false;
    }
    // Whole seconds: 10000 ms is shown as 10, 1500 ms as 1.
    if (picture.isNull()) {
        *pstrError = QStringLiteral("no picture from camera \"%1\" within %2 s").arg(strCamera).arg(nTimeoutMs / 1000);
        return false;
    }
    *pPicture = picture;
    return true;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/PictureSizeChoice.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

const char* const kGroup = "PictureSize";

struct Entry
{
    QString strCamera;
    CaptureFormat format;
};

// Loads the whole list in stored order. A missing group gives an empty vector, and a missing or
// non-numeric width or height becomes 0, which Read passes over. The pixel format is not stored,
// so format.ePixels keeps its initial value.
std::vector<Entry> ReadAll(QSettings& settings)
{
    std::vector<Entry> vecEntries;
    const int nCount = settings.beginReadArray(QLatin1String(kGroup));
    for (int i = 0; i < nCount; ++i) {
        settings.setArrayIndex(i);
        Entry entry;
        entry.strCamera = settings.value(QStringLiteral("Camera")).toString();
        entry.format.nWidth = settings.value(QStringLiteral("Width"), 0).toInt();
        entry.format.nHeight = settings.value(QStringLiteral("Height"), 0).toInt();
        entry.format.llFrameInterval = settings.value(QStringLiteral("Interval"), 0).toLongLong();
        vecEntries.push_back(entry);
    }
    // Leaves the array's group again; without it the remove and the rewrite in Write would work on
    // keys inside the array.
    settings.endArray();
    return vecEntries;
}

bool SameSize(const CaptureFormat& a, const CaptureFormat& b)
{
    return a.nWidth == b.nWidth && a.nHeight == b.nHeight;
}

} // namespace

bool PictureSizeChoice::Read(QSettings& settings, const QString& strKey, const QString& strName, CaptureFormat* pFormat)
{
    const std::vector<Entry> vecEntries = ReadAll(settings);
    // The key is searched through the whole list before the name, so an entry under the key wins
    // even when one under the name stands earlier. Without a match *pFormat stays untouched.
    for (const QString& strCamera : {strKey, strName}) {
        for (const Entry& entry : vecEntries) {
            // A hand-edited entry without a usable size counts as no choice.
            if (entry.strCamera == strCamera && entry.format.nWidth > 0 && entry.format.nHeight > 0) {
                *pFormat = entry.format;
                return true;
            }
        }
    }
    return false;
}

void PictureSizeChoice::Write(QSettings& settings, const QString& strKey, const CaptureFormat& format)
{
    // The array is rewritten as a whole, so the other cameras' entries must be read first or they
    // would be lost.
    std::vector<Entry> vecEntries = ReadAll(settings);
    bool bFound = false;
    for (Entry& entry : vecEntries) {
        // The loop does not stop at the first match, so duplicate entries for the key all get the
        // new format. An entry under the camera's name is left alone; Read prefers the one under
        // the key.
        if (entry.strCamera == strKey) {
            entry.format = format;
            bFound = true;
        }
    }
    if (!bFound)
        vecEntries.push_back({strKey, format});
    // Removes the old array first, so that no stale keys survive beside the new entries.
    settings.remove(QLatin1String(kGroup));
    settings.beginWriteArray(QLatin1String(kGroup), int(vecEntries.size()));
    for (int i = 0; i < int(vecEntries.size()); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("Camera"), vecEntries[i].strCamera);
        settings.setValue(QStringLiteral("Width"), vecEntries[i].format.nWidth);
        settings.setValue(QStringLiteral("Height"), vecEntries[i].format.nHeight);
        settings.setValue(QStringLiteral("Interval"), qlonglong(vecEntries[i].format.llFrameInterval));
    }
    settings.endArray();
}

// The exact match gets a full pass of its own, so an earlier format of the same size cannot hide
// it. With 1280 x 720 listed at intervals 333333 and 166667, a stored 166667 gives index 1, while
// a stored 400000 gives index 0. An empty list also gives 0, so the result alone does not prove
// that a format exists.
int PictureSizeChoice::IndexIn(const std::vector<CaptureFormat>& vecFormats, const CaptureFormat& stored)
{
    for (size_t i = 0; i < vecFormats.size(); ++i) {
        // ePixels is not compared: of two formats that differ only in it, the first is taken.
        if (SameSize(vecFormats[i], stored) && vecFormats[i].llFrameInterval == stored.llFrameInterval)
            return int(i);
    }
    for (size_t i = 0; i < vecFormats.size(); ++i) {
        if (SameSize(vecFormats[i], stored))
            return int(i);
    }
    return 0;
}

int PictureSizeChoice::IndexFor(QSettings* pSettings, const QString& strKey, const QString& strName,
                                const std::vector<CaptureFormat>& vecFormats)
{
    CaptureFormat stored;
    // The null check must come first, as Read takes the settings by reference.
    if (!pSettings || !Read(*pSettings, strKey, strName, &stored))
        return 0;
    return IndexIn(vecFormats, stored);
}

QString PictureSizeChoice::Describe(const CaptureFormat& format)
{
    QString strText = QStringLiteral("%1 × %2").arg(format.nWidth).arg(format.nHeight);
    // An interval of 0 means no known rate: it is left out, which also avoids dividing by zero.
    if (format.llFrameInterval > 0) {
        // The interval counts units of 100 ns, 1e7 to the second. 333333 gives 30.00003, which
        // three significant digits show as 30; 1333333 gives 7.5.
        const double dFps = 1e7 / double(format.llFrameInterval);
        strText += QCoreApplication::translate("PictureSizeChoice", "，%1 帧/秒").arg(QString::number(dFps, 'g', 3));
    }
    switch (format.ePixels) {
    case CaptureFormat::Pixels::Yuyv:
        strText += QStringLiteral(" (YUYV)");
        break;
    case CaptureFormat::Pixels::Nv12:
        strText += QStringLiteral(" (NV12)");
        break;
    // MJPEG gets no suffix, so a size without one in the list is an MJPEG format.
    case CaptureFormat::Pixels::Mjpeg:
        break;
    }
    return strText;
}

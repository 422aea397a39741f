// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/CameraMemory.h"

#include "sources/ICamera.h"
#include "view/ControlCode.h"
#include "view/SettingValues.h"
#include "view/SoftwareEffects.h"
#include "view/ZoomControl.h"

#include <QSettings>

#include <climits>
#include <cmath>

namespace {

// The keys of the levels, by CameraLevel.
const char* const kLevelKeys[kCameraLevelCount] = {"Brightness", "Zoom", "Focus"};
// Lies below INT32_MIN, so no 32-bit level can equal it: as the default in Read it tells an absent
// level from a stored one, 0 and negatives included.
constexpr long long kNoValue = LLONG_MIN;

// A number kept as pszKey in group baGroup, or dDefault when it is absent or
// no finite number.
double ReadReal(QSettings* pSettings, const QByteArray& baGroup, const char* pszKey, double dDefault)
{
    bool bOk = false;
    const double dValue = SettingValues::Read(pSettings, baGroup.constData(), pszKey, dDefault).toDouble(&bOk);
    return bOk && std::isfinite(dValue) ? dValue : dDefault;
}

// The camera's group: its name, percent-encoded, so that any name (slashes,
// brackets, Chinese) is one key.
QString GroupOf(const QByteArray& baCamera)
{
    // A slash left as it is would start a further subgroup in QSettings: "Cam/A (1)" becomes
    // "Cam%2FA (1)", with spaces and parentheses kept. Changing the encoding would orphan the
    // entries already stored.
    return QStringLiteral("Cameras/") + QString::fromLatin1(baCamera.toPercentEncoding(" ()"));
}

} // namespace

// Without a store or a key the result is a default Look, so the Note methods and Apply can call
// this unchecked.
CameraMemory::Look CameraMemory::Read(QSettings* pSettings, const QByteArray& baCamera)
{
    Look look;
    if (!pSettings || baCamera.isEmpty())
        return look;
    const QByteArray baGroup = GroupOf(baCamera).toUtf8();
    // The integer division drops to the quarter turn below, so 200 gives 2 * 90 = 180; Apply
    // compares for equality and needs an exact multiple of 90.
    look.nAngle = int(SettingValues::ReadNumber(pSettings, baGroup.constData(), "Rotation", 0, 0, 270)) / 90 * 90;
    look.bMirror = SettingValues::ReadNumber(pSettings, baGroup.constData(), "Mirror", 0, 0, 1) == 1;
    // look still holds its defaults here, so an unreadable zoom falls back to 1x and an unreadable
    // centre coordinate to 0.5.
    look.dDigitalZoom = ReadReal(pSettings, baGroup, "DigitalZoom", look.dDigitalZoom);
    look.ptZoomCentre = QPointF(ReadReal(pSettings, baGroup, "DigitalZoomX", look.ptZoomCentre.x()),
                                ReadReal(pSettings, baGroup, "DigitalZoomY", look.ptZoomCentre.y()));
    look.nLamp = int(SettingValues::ReadNumber(pSettings, baGroup.constData(), "Lamp", -1, -1, 1));
    look.bAutoFocus = SettingValues::ReadNumber(pSettings, baGroup.constData(), "AutoFocus", 0, 0, 1) == 1;
    for (CameraLevel eLevel : kCameraLevels) {
        const long long llValue = SettingValues::ReadNumber(pSettings, baGroup.constData(), kLevelKeys[int(eLevel)],
                                                            kNoValue, INT32_MIN, INT32_MAX);
        if (llValue != kNoValue)
            look.levels[size_t(eLevel)] = int32_t(llValue);
    }
    return look;
}

// Stores the whole Look, so callers start from Read and change only their own fields. A level
// without a value is skipped, which leaves a number already stored for it in place.
void CameraMemory::Write(QSettings* pSettings, const QByteArray& baCamera, const Look& look)
{
    if (!pSettings || baCamera.isEmpty())
        return;
    pSettings->beginGroup(GroupOf(baCamera));
    pSettings->setValue(QStringLiteral("Rotation"), look.nAngle);
    pSettings->setValue(QStringLiteral("Mirror"), look.bMirror ? 1 : 0);
    pSettings->setValue(QStringLiteral("DigitalZoom"), look.dDigitalZoom);
    pSettings->setValue(QStringLiteral("DigitalZoomX"), look.ptZoomCentre.x());
    pSettings->setValue(QStringLiteral("DigitalZoomY"), look.ptZoomCentre.y());
    pSettings->setValue(QStringLiteral("Lamp"), look.nLamp);
    pSettings->setValue(QStringLiteral("AutoFocus"), look.bAutoFocus ? 1 : 0);
    for (CameraLevel eLevel : kCameraLevels) {
        if (look.levels[size_t(eLevel)])
            pSettings->setValue(QLatin1String(kLevelKeys[int(eLevel)]), *look.levels[size_t(eLevel)]);
    }
    // Has to match beginGroup, or later keys used on this shared QSettings object would land
    // inside the camera's group.
    pSettings->endGroup();
}

void CameraMemory::NoteDigitalZoom(QSettings* pSettings, const QByteArray& baCamera, double dZoom,
                                   const QPointF& ptCentre)
{
    Look look = Read(pSettings, baCamera);
    if (look.dDigitalZoom == dZoom && look.ptZoomCentre == ptCentre)
        return;
    look.dDigitalZoom = dZoom;
    look.ptZoomCentre = ptCentre;
    Write(pSettings, baCamera, look);
}

void CameraMemory::NoteLevel(QSettings* pSettings, const QByteArray& baCamera, CameraLevel eLevel, int32_t nValue)
{
    Look look = Read(pSettings, baCamera);
    // An empty optional differs from every number, so the first value is written even when it is
    // 0.
    if (look.levels[size_t(eLevel)] == nValue)
        return;
    look.levels[size_t(eLevel)] = nValue;
    Write(pSettings, baCamera, look);
}

// Must run after the view has carried out a turn or mirror, because the new state is read from
// effects and not worked out from the code.
void CameraMemory::Note(QSettings* pSettings, const QByteArray& baCamera, int nControl, const SoftwareEffects& effects)
{
    Look look = Read(pSettings, baCamera);
    const Look before = look;
    switch (nControl) {
    case kControlRotate:
    case kControlMirror:
        look.nAngle = effects.RotateAngle();
        look.bMirror = effects.IsMirror();
        break;
    case kControlLampOn:
    case kControlLampOff:
        look.nLamp = nControl == kControlLampOn ? 1 : 0;
        break;
    case kControlAutoFocus:
    case kControlFocusFar:
    case kControlFocusNear:
        // Either manual focus code clears the flag, which lets Apply give back the stored focus
        // position next time.
        look.bAutoFocus = nControl == kControlAutoFocus;
        break;
    default:
        return;
    }
    // Compares just the four fields the switch can change; a new case that sets another field must
    // add it here, or its change is never written.
    if (look.nAngle != before.nAngle || look.bMirror != before.bMirror || look.nLamp != before.nLamp
        || look.bAutoFocus != before.bAutoFocus)
        Write(pSettings, baCamera, look);
}

void CameraMemory::Apply(QSettings* pSettings, const QByteArray& baCamera, ICamera* pCamera, SoftwareEffects& effects,
                         ZoomControl& zoom)
{
    const Look look = Read(pSettings, baCamera);
    // The angle is reached by repeated turns from whatever the view has now; the limit of four
    // ends the loop even if the angle never matches.
    for (int n = 0; n < 4 && effects.RotateAngle() != look.nAngle; ++n)
        effects.Rotate();
    if (effects.IsMirror() != look.bMirror)
        effects.Mirror();
    zoom.Restore(look.dDigitalZoom, look.ptZoomCentre);
    // The view's own turn, mirror and zoom are restored by now, so they apply even with no camera.
    if (!pCamera)
        return;
    // The value -1 matches neither branch, so a lamp that was never switched gets no command.
    if (look.nLamp == 1)
        pCamera->LampOn();
    else if (look.nLamp == 0)
        pCamera->LampOff();
    if (look.bAutoFocus)
        pCamera->AutoFocus();
    for (CameraLevel eLevel : kCameraLevels) {
        const std::optional<int32_t>& value = look.levels[size_t(eLevel)];
        // Tests whether a value is present, not whether it is nonzero, so a stored 0 is sent too.
        if (value && !(eLevel == CameraLevel::Focus && look.bAutoFocus))
            pCamera->SetLevel(eLevel, *value);
    }
}

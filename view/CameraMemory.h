// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/ICamera.h"

#include <QByteArray>
#include <QPointF>

#include <array>
#include <optional>

class QSettings;
class SoftwareEffects;
class ZoomControl;

// What the view remembers of each camera in config.ini (group "Cameras",
// one subgroup per camera key, CameraSession::CameraKey(): its USB identity
// or else its name): the turn and the mirror the view applies
// itself, the view's digital zoom (its factor and the crop's centre as a
// share of the picture, so that it fits a camera opened at another picture
// size), whether the lamp was switched on or off, whether focus was left on
// automatic, and the levels the user moved (brightness, zoom and manual focus
// position, in the camera's own units; CameraLevelKeeper notes them). A
// camera gets them back whenever it is opened, at the start, after a switch
// or when it is plugged back in. The picture size is kept by
// PictureSizeChoice. GUI thread.
class CameraMemory
{
public:
    struct Look
    {
        int nAngle = 0;                  // the view's turn: 0, 90, 180, 270
        bool bMirror = false;            // the view's mirror
        double dDigitalZoom = 1.0;       // the view's zoom, 1x..4x
        QPointF ptZoomCentre {0.5, 0.5}; // its crop's centre, a share of the picture
        int nLamp = -1;                  // 1 on, 0 off, -1 never switched
        bool bAutoFocus = false;         // automatic focus was the last focus command
        // By CameraLevel; empty: never moved.
        std::array<std::optional<int32_t>, kCameraLevelCount> levels;
    };

    static Look Read(QSettings* pSettings, const QByteArray& baCamera);
    static void Write(QSettings* pSettings, const QByteArray& baCamera, const Look& look);

    // After a control code: what it changes in the camera's remembered look
    // (a turn or mirror the view made comes with the view's new state; the
    // lamp and focus commands are kept as asked, a camera without them
    // answers them with no effect when they are given again).
    static void Note(QSettings* pSettings, const QByteArray& baCamera, int nControl, const SoftwareEffects& effects);
    // Keeps the digital zoom the user left (ZoomControl::Settled).
    static void NoteDigitalZoom(QSettings* pSettings, const QByteArray& baCamera, double dZoom,
                                const QPointF& ptCentre);
    // Keeps one level's value.
    static void NoteLevel(QSettings* pSettings, const QByteArray& baCamera, CameraLevel eLevel, int32_t nValue);
    // Gives a camera just opened its remembered look: the view's turn,
    // mirror and digital zoom (1x when none is kept), the lamp, automatic
    // focus, and the levels (the manual focus position only when focus was
    // not left on automatic). A camera without
    // a lamp or a level answers with no effect; one with another range keeps
    // the value inside its own.
    static void Apply(QSettings* pSettings, const QByteArray& baCamera, ICamera* pCamera, SoftwareEffects& effects,
                      ZoomControl& zoom);
};

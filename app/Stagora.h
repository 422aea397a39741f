// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "annotation/RemarkType.h"
#include "ui_Stagora.h"

#include <QMainWindow>
#include <QRect>

class ControlPanel;
class FullScreenButton;
class Gallery;
class IDeviceMgr;
class PresenterStrip;
class QSettings;
class QShortcut;
class QTimer;
class ScanButton;
class ScanPanel;
class SettingPanel;
class TimelapseBar;
class TimelapseSession;
class ToolView;
class VideoView;
class VirtualCamera;

// The main window: tool box (left, top), setting panel (left, bottom), video
// view (right, top) and control strip (right, bottom), placed by hand around two
// separator lines, with the panels' signals wired to their receivers. Full
// screen is a button over the picture's corner (shown on hover), F11 or a
// double-click on the picture; the camera for video calls is switched by the
// button beside it, scan mode by the next one (its panel stands at the right
// of the picture).
class Stagora : public QMainWindow
{
    Q_OBJECT
public:
    // pSettings holds what the user chose, pDeviceMgr lists the cameras
    // (either may be null); baDeviceOverride names the camera for this run.
    Stagora(QSettings* pSettings, IDeviceMgr* pDeviceMgr, const QByteArray& baDeviceOverride = QByteArray(),
            QWidget* pParent = nullptr);

    // Full-screen presenting: the picture alone on the whole screen the
    // window is on; leaving restores the window as it was.
    bool IsPresenting() const { return m_bPresenting; }
    PresenterStrip* GetPresenterStrip() const { return m_pStrip; }
    VideoView* GetVideoView() const { return m_pVideoView; }
    Gallery* GetGallery() const { return m_pGallery; }
    // Scan mode: the scan panel beside the picture (made when first opened;
    // null before), the photo button adding pages instead of snapshots.
    bool IsScanning() const { return m_bScanning; }
    ScanPanel* GetScanPanel() const { return m_pScanPanel; }
    TimelapseSession* GetTimelapse() const { return m_pTimelapse; }
    TimelapseBar* GetTimelapseBar() const { return m_pTimelapseBar; }
    // The camera for video calls; switched on at start when the user left it on.
    VirtualCamera* GetVirtualCamera() const { return m_pVirtualCamera; }
    // Milliseconds the mouse must rest at the left edge before the tool
    // strip shows in full screen.
    static constexpr int kEdgeRestMs = 300;

public slots:
    void OnRemarkTypeChanged(int nType);
    // The setting panel's codes; while scanning the photo button adds a page.
    void OnSettingCode(int nType);
    void SetPresenting(bool bOn);
    void TogglePresenting();
    void SetScanning(bool bOn);
    // The title shows "● REC" while a recording runs.
    void OnRecordingChanged(bool bRecording);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void Layout();
    // Binds every key of the shortcut table to its button.
    void BindShortcuts();
    // Shows the tool strip while the mouse rests at the left edge in full screen.
    void WatchLeftEdge();
    // Esc: leaves full screen, or else shows the live picture again.
    void OnEscape();
    void UpdateEscape();
    // The time-lapse dialog, then the run it asks for.
    void AskForTimelapse();
    void OnTimelapseFinished(bool bOk, const QString& strMessage);

    Ui::StagoraClass m_ui;
    ToolView* m_pToolView = nullptr;
    SettingPanel* m_pSettingPanel = nullptr;
    VideoView* m_pVideoView = nullptr;
    ControlPanel* m_pControlPanel = nullptr;
    FullScreenButton* m_pFullScreenButton = nullptr;
    ScanButton* m_pScanButton = nullptr;
    Gallery* m_pGallery = nullptr;
    QSettings* m_pSettings = nullptr;
    TimelapseBar* m_pTimelapseBar = nullptr;
    TimelapseSession* m_pTimelapse = nullptr;
    VirtualCamera* m_pVirtualCamera = nullptr; // created after the view, so that it outlives it
    int m_nLastRemarkType = kRemarkNoPen;
    QRect m_rcTool;
    QRect m_rcVideo;
    QRect m_rcBottom;
    QString m_strTitle;
    bool m_bPresenting = false;
    QRect m_rcNormal;
    Qt::WindowStates m_eNormalState;
    PresenterStrip* m_pStrip = nullptr;
    QTimer* m_pEdgeTimer = nullptr;
    int m_nEdgeRestMs = 0;
    QShortcut* m_pLeaveShortcut = nullptr;
    ScanPanel* m_pScanPanel = nullptr;
    bool m_bScanning = false;
};

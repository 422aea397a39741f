// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "view/BlankPage.h"
#include "view/CameraSession.h"
#include "view/DigitalZoom.h"
#include "view/PicturePump.h"
#include "view/ZoomControl.h"
#include "view/split/SplitLayout.h"

#include "ui_VideoView.h"

#include <QByteArray>
#include <QColor>
#include <QWidget>

#include <memory>

class CameraLevelKeeper;
class ICamera;
class IDeviceMgr;
class IVideoRender;
class PicturePipeline;
class QLabel;
class QScreen;
class QWindow;
class QSettings;
class QTimer;
class RecordingBadge;
class RemarkTools;
class SnapshotCountdown;
class SoftwareEffects;
class SplitScreen;
class StillPicture;
class VideoRenderWidget;
class VideoViewWidget;
class ViewRecorder;
class VirtualCamera;

// The central view: shows the picture of its camera session, turns the
// panels' control and setting codes into camera commands, software effects,
// the digital zoom, snapshots, recordings (through its ViewRecorder) and the
// camera switch, and passes the tool box's choices to its remark tools.
class VideoView : public QWidget
{
    Q_OBJECT
public:
    // pSettings holds what the user chose (null: nothing is stored);
    // pDeviceMgr lists and opens the cameras (null: there are none).
    // baDeviceOverride names the camera for this run (--device); empty: the
    // stored one. The stored value is left alone.
    VideoView(QSettings* pSettings, IDeviceMgr* pDeviceMgr, const QByteArray& baDeviceOverride = QByteArray(),
              QWidget* parent = nullptr);
    ~VideoView() override;

    // Interval of the picture pump's timer (it catches a picture whose
    // notice never came) after start-up, and after a camera switch.
    static constexpr int kFrameIntervalMs = PicturePump::kFrameIntervalMs;
    static constexpr int kSwitchedFrameIntervalMs = PicturePump::kSwitchedFrameIntervalMs;

    // Pen widths in pixels and text sizes in points by size index 0..3.
    static int PenWidth(int nSizeIndex);
    static int TextSize(int nSizeIndex);

    ICamera* GetCamera() const;
    VideoViewWidget* GetViewWidget() const { return m_pViewWidget; }
    VideoRenderWidget* GetRenderWidget() const;
    IVideoRender* GetRender() const;
    const QTimer* GetFrameTimer() const;
    // Camera pictures handed to the display so far (benchmarks).
    int ShownPictures() const;
    int GetRemarkOperation() const;
    bool IsFrozen() const;
    int GetRotateAngle() const;
    bool IsMosaic() const;
    bool IsMirror() const;
    int GetFrameWidth() const;
    int GetFrameHeight() const;
    // The message shown over the picture area (camera disconnected, or why
    // the camera cannot be opened); empty when none is shown.
    QString GetMessage() const;
    // Name of the camera the view shows or waits for (empty: none chosen).
    const QByteArray& GetCameraName() const;
    // A key the picture answers itself while digitally zoomed: an arrow pans,
    // 0 goes back to 1x. False when it did nothing (not zoomed, another key).
    // The window binds these keys, so that they work wherever the focus is.
    bool HandlePictureKey(int nKey);
    // What the open camera offers for the negative and black-and-white buttons.
    bool IsNegativeOffered() const;
    bool IsBlackWhiteOffered() const;

    // How often the view looks for its lost camera in the device list.
    static constexpr int kReopenIntervalMs = CameraSession::kReopenIntervalMs;

    // The digital zoom of a camera that cannot zoom itself.
    const DigitalZoom& GetDigitalZoom() const;
    // Sets the digital zoom (kept within 1x..4x), keeping the crop's centre.
    void SetDigitalZoom(double dZoom);
    // How often a held zoom button enlarges the digital zoom.
    static constexpr int kZoomTickMs = ZoomControl::kZoomTickMs;
    bool IsRecording() const;
    // The sign shown over the picture while recording.
    const RecordingBadge* GetRecordingBadge() const;

    // Full-screen presenting: the picture scaled to the whole view (also
    // beyond its own size) on black. The window does the rest.
    void SetPresenting(bool bOn);
    bool IsPresenting() const { return m_bPresenting; }

    // The smallest picture the outputs taking every picture need now (the
    // view: its size in device pixels), in camera picture pixels (turned
    // back and enlarged by the digital zoom); 0 x 0 while the full picture is
    // wanted.
    QSize NeededPictureSize() const;
    // The way from the camera to every output.
    PicturePipeline* Pipeline() const;
    // Size of the picture on screen as the camera handed it.
    QSize GetShownPictureSize() const;
    // Publishes every output picture, and the message over the picture,
    // through pCamera, which the settings dialog offers too (null: none).
    // The camera outlives the view.
    void SetVirtualCamera(VirtualCamera* pCamera);
    // A white or black board in place of the camera picture (Off: the
    // camera again). The board has the camera picture's size (1920x1080
    // without one); its remarks are kept for the next time it is shown, and
    // those of the camera picture come back with it.
    void SetBlankPage(BlankPage ePage);
    BlankPage GetBlankPage() const { return m_eBlankPage; }
    // A capture in place of the camera picture, held still, with remarks of
    // its own (a board goes).
    void ShowCapture(const QImage& image);
    // The camera picture again, with its remarks (from a capture or a board).
    void ShowLive();
    // True while a capture, a board or the split screen is shown instead of
    // the camera picture.
    bool IsStillShown() const;
    // The split screen: the live picture beside captures (Off: the camera
    // picture alone again). A board or a capture shown ends it.
    void SetSplitLayout(SplitLayout::Kind eKind);
    SplitScreen* GetSplitScreen() const { return m_pSplit.get(); }
    // The countdown before a snapshot.
    SnapshotCountdown* GetSnapshotCountdown() const { return m_pCountdown; }

signals:
    // The board shown in place of the camera picture changed.
    void BlankPageChanged(BlankPage ePage);
    // A capture or a board is now shown instead of the camera picture
    // (true), or the camera picture again (false).
    void StillShown(bool bStill);
    // The split screen's layout changed (Off: it ended).
    void SplitLayoutChanged(SplitLayout::Kind eKind);
    // A snapshot was written to strPath.
    void SnapshotSaved(const QString& strPath);
    // A recording started (true) or ended (false).
    void RecordingChanged(bool bRecording);
    // The view turned the picture itself: it is now turned by nAngle
    // degrees (0, 90, 180 or 270).
    void RotationChanged(int nAngle);
    // The view holds the picture still (true) or shows it live again.
    void FrozenChanged(bool bFrozen);
    // Whether there is something to undo and to redo.
    void UndoStateChanged(bool bCanUndo, bool bCanRedo);
    // The user double-clicked the picture to enter or leave full screen.
    void FullScreenRequested();
    // What the open camera offers for the negative and black-and-white
    // buttons changed (both false while no camera is open).
    void CameraEffectsChanged(bool bNegative, bool bBlackWhite);
    // The picture was digitally zoomed above 1x (true) or went back to 1x.
    void DigitalZoomChanged(bool bZoomed);

public slots:
    void OnReadFrame();
    void OnRemarkOperationChanged(int nOperation);
    void OptionSettingChanged(int nSizeIndex, QColor& crColor);
    void OnOneControlHappend(int nType);
    void OnSetControlHappend(int nType);
    // Cameras came or went: scans the devices again and reopens the camera
    // the view waits for when it is back.
    void OnDevicesChanged();
    // Take back the last remark operation, or bring it back.
    void Undo();
    void Redo();

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    // Arrow keys pan the digital zoom, 0 goes back to 1x.
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void OpenStartupCamera(const QByteArray& baDeviceOverride);
    void ShowMessage(const QString& strText);
    void PlaceMessage();
    // The session opened the camera it waited for.
    void OnCameraReopened();
    // Setting code 0: snapshot of the current output picture, after the
    // countdown when one is chosen; a second press stops the countdown.
    void TakeSnapshot();
    void SaveSnapshot();
    // Setting code 1: start or stop a recording.
    void ToggleRecording();
    // Setting code 2: the settings dialog and the camera switch.
    void RunSettingDialog();
    // Ends the split screen before another picture shows (the caller then
    // drops its remarks).
    void EndSplit();
    // The board's button shows off: a capture, the split screen or the live
    // picture takes the board's place.
    void DropBoard();
    // Releases the current camera and opens entry nIndex of the device list.
    void SwitchCamera(int nIndex);
    // The full picture from its kept sample when the picture on screen is
    // smaller than szNeeded (0 x 0: the full picture is wanted).
    void ShowFullIfShort(const QSize& szNeeded);
    // The screen needs more than the picture on screen holds (a larger
    // view, full screen, the digital zoom) while no new one comes (frozen):
    // the full one from its kept sample.
    void RefitFrozenPicture();
    // The window went to pScreen (or its density changed): the picture
    // follows its device pixels.
    void WatchScreen(QScreen* pScreen);
    void FollowScreen();

    Ui::VideoView m_ui;
    QSettings* m_pSettings;
    IDeviceMgr* m_pDeviceMgr;
    VideoViewWidget* m_pViewWidget = nullptr;
    QLabel* m_pMessage = nullptr;
    std::unique_ptr<CameraLevelKeeper> m_pLevels; // outlives the session that calls it
    std::unique_ptr<CameraSession> m_pSession;
    std::unique_ptr<PicturePipeline> m_pPipeline;
    std::unique_ptr<PicturePump> m_pPump;
    std::unique_ptr<SoftwareEffects> m_pEffects;
    std::unique_ptr<ZoomControl> m_pZoom;
    std::unique_ptr<RemarkTools> m_pTools;
    std::unique_ptr<ViewRecorder> m_pRecorder;
    std::unique_ptr<StillPicture> m_pStill;
    std::unique_ptr<SplitScreen> m_pSplit;
    SnapshotCountdown* m_pCountdown = nullptr;
    BlankPage m_eBlankPage = BlankPage::Off;
    bool m_bPresenting = false;
    VirtualCamera* m_pVirtualCamera = nullptr;
    QWindow* m_pWatchedWindow = nullptr;
    QMetaObject::Connection m_screenWatch;
    int m_nViewOutput = 0;
    int m_nVirtualOutput = 0;
};

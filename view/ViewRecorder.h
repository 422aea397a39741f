// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "recording/recovery/RecordingRecovery.h"
#include "view/pipeline/LatestPicture.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class PicturePipeline;
class QSettings;
class QTimer;
class QWidget;
class RecordingBadge;
class VideoWriter;

// The video view's recording: an output of the picture pipeline that takes
// every picture fitted into the recording's size, and a thread that samples
// the newest of them at the frame rate and hands it to the video writer, the sign over
// the picture while it runs, and the messages that say why a recording could
// not start or ended early. GUI thread only (the sampling thread is its own).
// Its owner destroys it before the renderer; destroying it stops a running
// recording without a message and without RecordingChanged.
class ViewRecorder : public QObject
{
    Q_OBJECT
public:
    // pView shows the sign and parents the messages; the sign sits at the
    // top-left corner of pPicture, the widget that shows the picture;
    // pPipeline gives the pictures; pSettings holds the folder, frame rate,
    // size and microphone.
    ViewRecorder(QWidget* pView, const QWidget* pPicture, PicturePipeline* pPipeline, QSettings* pSettings);
    ~ViewRecorder() override;

    // Seconds of pure digital silence at the start of a recording after
    // which the microphone warning shows.
    static constexpr double kSilenceWarningSeconds = 3.0;
    // The setting (group "Setting") to record without sound when there is no
    // microphone, instead of refusing.
    static constexpr const char* kSilentKey = "RecordWithoutMicrophone";

    bool IsRecording() const { return m_pWriter != nullptr; }
    // The sign shown over the picture while recording.
    const RecordingBadge* Badge() const { return m_pBadge; }

    // Starts a recording of the output picture with the stored folder, frame
    // rate, size (the picture's shape kept) and microphone; says why when it
    // cannot.
    void Start();
    // Stops the thread and closes the file; a file that could not be written
    // completely is reported with its name and the reason.
    void Stop();
    // Puts the sign back on the picture's corner after the view changed.
    void PlaceBadge();

signals:
    // A recording started (true) or ended (false).
    void RecordingChanged(bool bRecording);

private:
    // There is no microphone: offers to record without sound this time (and
    // to remember that as the setting). True when the user accepts.
    bool OfferSilentRecording();
    void CloseWriter();
    // Says which unfinished recordings the start repaired, and which not.
    void OnRecovered(const QVector<RecordingRecovery::Recovered>& vecRecovered);
    // The recording thread met a failed write.
    void OnFailed();
    // Clock, level bar and silence warning of the running recording.
    void UpdateBadge();

    QWidget* m_pView;
    const QWidget* m_pPicture;
    PicturePipeline* m_pPipeline;
    int m_nOutput = 0;      // the pipeline output while recording
    LatestPicture m_latest; // its newest picture, for the thread
    QSettings* m_pSettings;
    RecordingBadge* m_pBadge; // a child of m_pView
    QTimer* m_pBadgeTimer;
    RecordingRecovery* m_pRecovery; // a child of m_pView, which outlives the recorder
    std::unique_ptr<VideoWriter> m_pWriter;
    std::atomic<bool> m_bRunning {false};
    std::thread m_thread;
    QString m_strFile;
    QElapsedTimer m_clock;
    bool m_bClosing = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "view/FullPictureSource.h"
#include "view/PictureScaler.h"
#include "view/pipeline/OutputRole.h"
#include "view/pipeline/PictureComposer.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTRender;

// The way from a camera sample to every output: the sample is decoded once
// at the smallest size that covers every output taking each picture (the
// view, the recorder, the virtual camera), composed once with the remarks
// and the software effects, and each of those outputs gets its own
// area-averaged scale of the composition. An output that wants a picture now
// and then (a snapshot, a scanned page, a time-lapse picture) takes one
// (Take) at its own size, decoded again in full from the kept sample when the
// picture on hand holds too little detail. No output reads what another one
// shows. GUI thread only.
class PicturePipeline
{
public:
    // Receives each composed picture for one output, with the capture time
    // of its camera picture.
    using Delivery = std::function<void(const QImage& picture, int64_t llCaptureUs)>;

    // pRender holds the picture shown in the window (the camera's, a board,
    // a capture, the split screen), its remarks and effects, and composes it;
    // the pipeline receives every composition from it.
    explicit PicturePipeline(QTRender* pRender);
    ~PicturePipeline();
    PicturePipeline(const PicturePipeline&) = delete;
    PicturePipeline& operator=(const PicturePipeline&) = delete;

    // An output that takes every picture: szBox is its size in shown
    // (turned) pixels, each picture fitted into it with its shape kept; an
    // empty box takes the full picture. fnDeliver gets each picture (none for
    // the view, which draws the composition itself); while fnActive answers
    // false (when given) the output neither counts for the decode size nor
    // gets pictures. Returns the output's number for SetBox and Detach.
    int Attach(OutputRole eRole, const QSize& szBox, Delivery fnDeliver = Delivery(),
               std::function<bool()> fnActive = std::function<bool()>());
    void SetBox(int nOutput, const QSize& szBox);
    void Detach(int nOutput);

    // The camera handed a picture whose full size is szCamera; pSample is
    // the compressed sample it was decoded from when it was decoded smaller
    // (kept for a full decode; null: the picture is the full one).
    void SampleArrived(const uint8_t* pSample, size_t nLength, const QSize& szCamera);
    // The kept sample decoded in full (null: none kept, or it does not
    // decode); valid until the next call.
    QImage DecodeFull();

    // The size the camera should decode at for the outputs that take every
    // picture (empty: the full picture).
    QSize DecodeSize() const;

    // The picture as every output shows it (composed), fitted into szBox in
    // shown pixels (empty: the full picture), with the camera's full detail
    // whatever the window shows; null before the first picture. The capture
    // time of its camera picture goes to *pllCaptureUs.
    QImage Take(const QSize& szBox, int64_t* pllCaptureUs = nullptr);
    // The full size of the picture as shown (turned); empty before the first.
    QSize ShownSize() const;

private:
    struct Output;

    // A composition came from the renderer: each output gets its picture.
    void OnComposed(const QImage& composed, int64_t llCaptureUs);
    // Whether an output other than the view takes every picture now.
    bool WantsUnshown() const;
    // The size an output with szBox gets (empty: no picture yet).
    QSize TargetSize(const QSize& szBox) const;

    QTRender* m_pRender;
    std::vector<std::unique_ptr<Output>> m_vecOutputs;
    int m_nNextOutput = 1;
    QSize m_szCamera;
    FullPictureSource m_full;
    PictureComposer m_composer; // for pictures taken on demand
    PictureScaler m_scaler;
};

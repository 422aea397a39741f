// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/pipeline/PicturePipeline.h"

#include "view/CaptureRules.h"
#include "view/DigitalZoom.h"
#include "view/QTRender.h"
#include "view/pipeline/DecodePlan.h"

#include <algorithm>
#include <cmath>

// Feeds each attached output from the renderer's compositions. Attach, SetBox and Detach keep the
// list of outputs; DecodeSize turns their boxes, with the renderer's turn and crop, into one
// decode size. Compositions come back through OnComposed, which scales each for the active outputs
// with a delivery and falls back on Take when one is too small. Take composes on its own buffers,
// from the kept sample if needed, so SampleArrived must have stored the sample of the picture the
// renderer holds.
struct PicturePipeline::Output
{
    int nNumber = 0;
    OutputRole eRole = OutputRole::View;
    QSize szBox;
    Delivery fnDeliver;
    std::function<bool()> fnActive;
    PictureScaler scaler; // its own scale of each composition

    bool IsActive() const { return !fnActive || fnActive(); }
};

PicturePipeline::PicturePipeline(QTRender* pRender)
    : m_pRender(pRender)
{
    // Both callbacks capture this, so the destructor takes them back; the renderer has to outlive
    // the pipeline for that.
    m_pRender->SetOutputSink([this](const QImage& composed, int64_t llCaptureUs) { OnComposed(composed, llCaptureUs); },
                             [this] { return WantsUnshown(); });
}

PicturePipeline::~PicturePipeline()
{
    m_pRender->SetOutputSink(nullptr, nullptr);
}

int PicturePipeline::Attach(OutputRole eRole, const QSize& szBox, Delivery fnDeliver, std::function<bool()> fnActive)
{
    auto pOutput = std::make_unique<Output>();
    // Numbers only count up and are not reused after Detach, so a number kept too long matches no
    // output instead of a newer one.
    pOutput->nNumber = m_nNextOutput++;
    pOutput->eRole = eRole;
    pOutput->szBox = szBox;
    pOutput->fnDeliver = std::move(fnDeliver);
    pOutput->fnActive = std::move(fnActive);
    m_vecOutputs.push_back(std::move(pOutput));
    return m_vecOutputs.back()->nNumber;
}

void PicturePipeline::SetBox(int nOutput, const QSize& szBox)
{
    for (const auto& pOutput : m_vecOutputs)
        if (pOutput->nNumber == nOutput)
            pOutput->szBox = szBox;
}

void PicturePipeline::Detach(int nOutput)
{
    m_vecOutputs.erase(std::remove_if(m_vecOutputs.begin(), m_vecOutputs.end(),
                                      [nOutput](const auto& pOutput) { return pOutput->nNumber == nOutput; }),
                       m_vecOutputs.end());
}

void PicturePipeline::SampleArrived(const uint8_t* pSample, size_t nLength, const QSize& szCamera)
{
    // Set for a null sample too: DecodeSize measures against this size even when there is nothing
    // to decode again.
    m_szCamera = szCamera;
    if (pSample)
        m_full.Keep(pSample, nLength, szCamera);
    else
        m_full.Clear();
}

QImage PicturePipeline::DecodeFull()
{
    return m_full.Decode();
}

QSize PicturePipeline::DecodeSize() const
{
    std::vector<QSize> vecBoxes;
    // Inactive outputs must not raise the decode size. With none active the list stays empty,
    // which DecodePlan answers with the full picture.
    for (const auto& pOutput : m_vecOutputs)
        if (pOutput->IsActive())
            vecBoxes.push_back(pOutput->szBox);
    const PictureEffects effects = m_pRender->Effects();
    // The smaller side of the crop gives the larger enlargement: a crop of 0.5 by 0.5 gives 2, so
    // a 960x540 box needs 1920x1080 of a 3840x2160 camera. The lower bound keeps an empty crop
    // from dividing by zero.
    const double dZoom = 1.0 / std::max(1e-3, std::min(effects.rcCrop.width(), effects.rcCrop.height()));
    return DecodePlan::Needed(m_szCamera, effects.nAngle, dZoom, vecBoxes);
}

QSize PicturePipeline::ShownSize() const
{
    const QSize szFull = m_pRender->FullSize();
    return m_pRender->Effects().nAngle % 180 != 0 ? szFull.transposed() : szFull;
}

QSize PicturePipeline::TargetSize(const QSize& szBox) const
{
    const QSize szShown = ShownSize();
    // Without a box the target is the whole shown picture; before the first picture it is empty.
    if (szShown.isEmpty() || szBox.isEmpty())
        return szShown;
    return CaptureRules::FitInBox(szShown, szBox, false);
}

QImage PicturePipeline::Take(const QSize& szBox, int64_t* pllCaptureUs)
{
    const QImage& frame = m_pRender->Picture();
    const QSize szFull = m_pRender->FullSize();
    // Written before the null check, so the caller's time is set even when no picture comes back.
    if (pllCaptureUs)
        *pllCaptureUs = m_pRender->PictureTime();
    if (frame.isNull() || szFull.isEmpty())
        return QImage();
    const PictureEffects effects = m_pRender->Effects();
    const QSize szTarget = TargetSize(szBox);
    QImage source = frame;
    // A camera picture decoded smaller than this output needs: the full one
    // from its sample (a still or the split screen is at its own full size).
    if (frame.size() != szFull && m_full.HasSample() && m_full.FullSize() == szFull) {
        // The size this one output needs, zoom included. At 3840x2160 with a crop of 0.5, a
        // 1920x1080 target needs the whole width, so the answer is empty and the full sample is
        // decoded.
        const QSize szNeeded = DecodePlan::Needed(
            szFull, effects.nAngle, 1.0 / std::min(effects.rcCrop.width(), effects.rcCrop.height()), {szTarget});
        if (szNeeded.isEmpty() || frame.width() < szNeeded.width() || frame.height() < szNeeded.height()) {
            const QImage full = m_full.Decode();
            // If the sample does not decode, the smaller picture on hand is used, so the caller
            // still gets one.
            if (!full.isNull())
                source = full;
        }
    }
    const QImage composed = m_composer.Compose(source, szFull, m_pRender->Remarks(), effects);
    return m_scaler.Scale(composed, szTarget);
}

void PicturePipeline::OnComposed(const QImage& composed, int64_t llCaptureUs)
{
    if (composed.isNull())
        return;
    // A delivery must not attach or detach outputs, since that changes the list being walked here.
    for (const auto& pOutput : m_vecOutputs) {
        if (!pOutput->fnDeliver || !pOutput->IsActive())
            continue;
        const QSize szTarget = TargetSize(pOutput->szBox);
        if (composed.width() >= szTarget.width() && composed.height() >= szTarget.height()) {
            pOutput->fnDeliver(pOutput->scaler.Scale(composed, szTarget), llCaptureUs);
        } else {
            // Decoded smaller than this output needs (it attached since the
            // sample was decoded): its picture from the full sample.
            pOutput->fnDeliver(Take(pOutput->szBox), llCaptureUs);
        }
    }
}

bool PicturePipeline::WantsUnshown() const
{
    // The view is left out because it draws the composition itself.
    return std::any_of(m_vecOutputs.begin(), m_vecOutputs.end(), [](const auto& pOutput) {
        return pOutput->eRole != OutputRole::View && pOutput->fnDeliver && pOutput->IsActive();
    });
}

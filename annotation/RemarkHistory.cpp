// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "annotation/RemarkHistory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// One run: how many pixels follow, and their value.
struct Run
{
    uint32_t count;
    uint32_t value;
};

// Encode and Decode handle each pixel as one uint32_t, so only 32-bit images pass. A null image
// has depth 0, so two null images do not match either.
bool SameLayout(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.format() == b.format() && a.depth() == 32 && b.depth() == 32;
}

// Bounding box of the pixels that differ between two images of one layout;
// empty when they are equal.
QRect ChangedBox(const QImage& before, const QImage& after)
{
    const int w = after.width();
    const int h = after.height();
    const std::size_t rowBytes = std::size_t(w) * 4;
    int top = -1;
    int bottom = -1;
    int left = w;
    int right = -1;
    for (int y = 0; y < h; ++y) {
        const auto* a = reinterpret_cast<const uint32_t*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const uint32_t*>(after.constScanLine(y));
        if (std::memcmp(a, b, rowBytes) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int x = 0;
        // The scan stops at the left edge found so far, as only a difference further left can
        // widen the box. With left at 10, a row that first differs at 4 moves it to 4, and one
        // that first differs at 15 leaves it at 10. The scan from the right mirrors this.
        while (x < left && a[x] == b[x])
            ++x;
        left = std::min(left, x);
        x = w - 1;
        while (x > right && a[x] == b[x])
            --x;
        right = std::max(right, x);
    }
    if (top < 0)
        return QRect();
    // Both corners are inclusive, so a single changed pixel gives a box of 1 by 1.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Treats the box as one sequence of pixels, row after row, so a run may continue past the end of a
// row. A transparent box of 3 by 2 becomes the single run {6, 0}.
QByteArray Encode(const QImage& image, const QRect& rc)
{
    QByteArray out;
    Run run {0, 0};
    auto flush = [&] {
        if (run.count != 0)
            out.append(reinterpret_cast<const char*>(&run), sizeof run);
    };
    for (int y = rc.top(); y <= rc.bottom(); ++y) {
        const auto* p = reinterpret_cast<const uint32_t*>(image.constScanLine(y)) + rc.left();
        for (int i = 0; i < rc.width(); ++i) {
            if (run.count != 0 && p[i] == run.value) {
                ++run.count;
            } else {
                flush();
                run = Run {1, p[i]};
            }
        }
    }
    flush();
    // The step accounting counts size(), so the spare capacity left by appending is given back.
    out.squeeze();
    return out;
}

// Writes the encoded pixels of rc into both images (the layer and the copy
// of its last recorded state, which then agree inside rc).
void Decode(const QByteArray& data, const QRect& rc, QImage& first, QImage& second)
{
    const auto* runs = reinterpret_cast<const Run*>(data.constData());
    const std::size_t nRuns = std::size_t(data.size()) / sizeof(Run);
    // Every run holds at least one pixel; a short stream leaves the rest transparent.
    std::size_t r = 0;
    uint32_t remaining = nRuns ? runs[0].count : 0;
    for (int y = rc.top(); y <= rc.bottom(); ++y) {
        auto* p = reinterpret_cast<uint32_t*>(first.scanLine(y)) + rc.left();
        for (int i = 0; i < rc.width(); ++i) {
            // Moves on when the current run is used up. With the runs {2, A} and {1, B} the pixels
            // become A, A, B; after that r equals nRuns and 0 is written.
            if (remaining == 0 && r < nRuns && ++r < nRuns)
                remaining = runs[r].count;
            p[i] = r < nRuns ? runs[r].value : 0u;
            if (remaining)
                --remaining;
        }
        // The copy must follow the layer here too, or the next Record would see the undo itself as
        // a change.
        std::memcpy(second.scanLine(y) + std::size_t(rc.left()) * 4, p, std::size_t(rc.width()) * 4);
    }
}

} // namespace

void RemarkHistory::Reset(const QImage& layer)
{
    m_steps.clear();
    m_nDone = 0;
    m_nStepBytes = 0;
    // A null layer leaves the copy null, which SameLayout rejects, so Record, Undo and Redo return
    // false until the next Reset.
    m_imgLast = layer.isNull() ? QImage() : layer.copy();
}

bool RemarkHistory::Record(const QImage& layer)
{
    if (!SameLayout(layer, m_imgLast))
        return false;
    const QRect rc = ChangedBox(m_imgLast, layer);
    if (rc.isEmpty())
        return false;
    // A new operation ends the steps that could be redone.
    while (m_steps.size() > m_nDone) {
        m_nStepBytes -= std::size_t(m_steps.back().baBefore.size() + m_steps.back().baAfter.size());
        m_steps.pop_back();
    }
    // Both states are encoded before the loop below overwrites the copy, which is the only source
    // of the earlier pixels. Outside rc the two images already agree.
    Step step {rc, Encode(m_imgLast, rc), Encode(layer, rc)};
    m_nStepBytes += std::size_t(step.baBefore.size() + step.baAfter.size());
    m_steps.push_back(std::move(step));
    ++m_nDone;
    for (int y = rc.top(); y <= rc.bottom(); ++y)
        std::memcpy(m_imgLast.scanLine(y) + std::size_t(rc.left()) * 4,
                    layer.constScanLine(y) + std::size_t(rc.left()) * 4, std::size_t(rc.width()) * 4);
    // The newest step stays even when it alone exceeds the byte limit, so a very large operation
    // can still be undone.
    while (m_steps.size() > std::size_t(kMaxSteps) || (m_nStepBytes > kMaxStepBytes && m_steps.size() > 1))
        DropOldest();
    return true;
}

void RemarkHistory::DropOldest()
{
    m_nStepBytes -= std::size_t(m_steps.front().baBefore.size() + m_steps.front().baAfter.size());
    m_steps.pop_front();
    // Removing the front shifts each index down by one, and the boundary between done and undone
    // steps has to shift with it.
    if (m_nDone > 0)
        --m_nDone;
}

bool RemarkHistory::Undo(QImage& layer, QRect* pChanged)
{
    if (!CanUndo() || !SameLayout(layer, m_imgLast))
        return false;
    // The boundary moves first and then names the step to take back: with three steps done it
    // becomes 2, and the pixels before step 2 are restored. Redo moves it up and applies the step
    // just passed.
    --m_nDone;
    return Apply(layer, m_steps[m_nDone], false, pChanged);
}

bool RemarkHistory::Redo(QImage& layer, QRect* pChanged)
{
    if (!CanRedo() || !SameLayout(layer, m_imgLast))
        return false;
    ++m_nDone;
    return Apply(layer, m_steps[m_nDone - 1], true, pChanged);
}

bool RemarkHistory::Apply(QImage& layer, const Step& step, bool bAfter, QRect* pChanged)
{
    Decode(bAfter ? step.baAfter : step.baBefore, step.rc, layer, m_imgLast);
    if (pChanged)
        *pChanged = step.rc;
    return true;
}

std::size_t RemarkHistory::MemoryBytes() const
{
    return m_nStepBytes + std::size_t(m_imgLast.sizeInBytes());
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <cstddef>
#include <deque>

// Undo and redo of the remark layer, one step per completed operation.
//
// The history keeps a copy of the layer as it was after the last recorded
// step. Recording a step compares the layer with that copy, takes the
// bounding box of the pixels that changed and keeps the pixels of that box
// before and after the operation, run-length encoded (remarks are long runs
// of transparent or pen-coloured pixels). Memory is therefore one layer copy
// plus a little per step; a stroke across a full-HD layer costs a few
// kilobytes. The steps are bounded both in number and in bytes: the oldest
// ones are dropped first. Plain C++/Qt, GUI thread only.
class RemarkHistory
{
public:
    // The most steps kept, and the most bytes their encoded pixels may take.
    static constexpr int kMaxSteps = 100;
    static constexpr std::size_t kMaxStepBytes = 64u * 1024u * 1024u;

    // Starts a new history for this layer (a new picture size): no steps.
    void Reset(const QImage& layer);
    // Records what changed in the layer since the last step as one step and
    // drops the steps that could be redone. False (and nothing recorded)
    // when no pixel changed.
    bool Record(const QImage& layer);
    // Takes back the newest step, or brings back the step last taken back,
    // in the layer. pChanged receives the box of pixels that changed. False
    // when there is nothing to undo or redo, or the layer is not the one the
    // history was reset for.
    bool Undo(QImage& layer, QRect* pChanged = nullptr);
    bool Redo(QImage& layer, QRect* pChanged = nullptr);

    bool CanUndo() const { return m_nDone > 0; }
    bool CanRedo() const { return m_nDone < m_steps.size(); }
    int UndoCount() const { return int(m_nDone); }
    int RedoCount() const { return int(m_steps.size() - m_nDone); }
    // Bytes held by the encoded steps, and in all (steps plus the layer copy).
    std::size_t StepBytes() const { return m_nStepBytes; }
    std::size_t MemoryBytes() const;

private:
    struct Step
    {
        QRect rc;
        QByteArray baBefore;
        QByteArray baAfter;
    };

    bool Apply(QImage& layer, const Step& step, bool bAfter, QRect* pChanged);
    void DropOldest();

    QImage m_imgLast;
    std::deque<Step> m_steps;
    // Steps [0, m_nDone) are in the layer; the rest can be redone.
    std::size_t m_nDone = 0;
    std::size_t m_nStepBytes = 0;
};

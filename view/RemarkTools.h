// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QColor>
#include <QObject>

class QSettings;
class VideoViewWidget;

// The drawing tools of the view: which tool draws, the pen or text size and
// colour each tool keeps in the settings, the darkness of emphasize and
// shade, and undo and redo of the remarks. GUI thread only.
class RemarkTools : public QObject
{
    Q_OBJECT
public:
    // pSettings keeps each tool's pen and the spot darkness.
    RemarkTools(VideoViewWidget* pDisplay, QSettings* pSettings, QObject* parent = nullptr);
    ~RemarkTools() override;

    // Pen widths in pixels and text sizes in points by size index 0..3.
    static int PenWidth(int nSizeIndex);
    static int TextSize(int nSizeIndex);

    int Operation() const { return m_nOperation; }
    // The tool box chose nOperation (clear all leaves the tool as it is).
    void SetOperation(int nOperation);
    // The tool box chose a size and colour for the current tool.
    void SetOption(int nSizeIndex, const QColor& crColor);
    // The emphasize and shade darkness stored in the settings.
    void ApplySpotDarkness();
    void Undo();
    void Redo();

signals:
    // Whether there is something to undo and to redo.
    void UndoStateChanged(bool bCanUndo, bool bCanRedo);

private:
    void ApplyText(int nSizeIndex, const QColor& crColor);

    VideoViewWidget* m_pDisplay;
    QSettings* m_pSettings;
    int m_nOperation = 0;
};

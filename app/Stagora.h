#pragma once

#include "annotation/RemarkType.h"
#include "ui_Stagora.h"

#include <QMainWindow>
#include <QRect>

class ControlPanel;
class SettingPanel;
class ToolView;
class VideoView;

// The main window: tool box (left, top), setting panel (left, bottom), video
// view (right, top) and control strip (right, bottom), placed by hand around two
// separator lines, with the panels' signals wired to their receivers.
class Stagora : public QMainWindow
{
    Q_OBJECT
public:
    explicit Stagora(QWidget* pParent = nullptr);

public slots:
    void OnRemarkTypeChanged(int nType);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void Layout();

    Ui::StagoraClass m_ui;
    ToolView* m_pToolView = nullptr;
    SettingPanel* m_pSettingPanel = nullptr;
    VideoView* m_pVideoView = nullptr;
    ControlPanel* m_pControlPanel = nullptr;
    int m_nLastRemarkType = kRemarkNoPen;
    QRect m_rcTool;
    QRect m_rcVideo;
    QRect m_rcBottom;
};

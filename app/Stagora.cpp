#include "app/Stagora.h"

#include "panels/ControlPanel.h"
#include "panels/OptionPanel.h"
#include "panels/RemarkView.h"
#include "panels/SettingPanel.h"
#include "panels/ToolView.h"
#include "view/VideoView.h"

#include <QFrame>

Stagora::Stagora(QWidget* pParent)
    : QMainWindow(pParent)
{
    m_ui.setupUi(this);

    m_pToolView = new ToolView(this);
    m_pToolView->show();
    m_pSettingPanel = new SettingPanel(this);
    m_pSettingPanel->show();
    m_pVideoView = new VideoView(this);
    m_pVideoView->show();
    m_pControlPanel = new ControlPanel(this);
    m_pControlPanel->show();

    Layout();

    // Order matters: every slot runs inside the emission, in connection order.
    // A control code reaches the tool panel before the video view, and a remark
    // operation reaches the video view, then the pen panel, then the control strip.
    RemarkView* pRemarkView = m_pToolView->GetRemarkView();
    OptionPanel* pOptionPanel = m_pToolView->GetOptionPanel();
    connect(pRemarkView, &RemarkView::RemarkTypeChanged, this, &Stagora::OnRemarkTypeChanged);
    connect(pRemarkView, &RemarkView::RemarkOperationChanged, m_pVideoView, &VideoView::OnRemarkOperationChanged);
    connect(pOptionPanel, &OptionPanel::OptionSettingChanged, m_pVideoView, &VideoView::OptionSettingChanged);
    connect(m_pControlPanel, &ControlPanel::OneControlHappend, pRemarkView, &RemarkView::OnOneControlHappend);
    connect(m_pControlPanel, &ControlPanel::OneControlHappend, m_pVideoView, &VideoView::OnOneControlHappend);
    connect(m_pSettingPanel, &SettingPanel::OneControlHappend, m_pVideoView, &VideoView::OnSetControlHappend);
    connect(pRemarkView, &RemarkView::RemarkOperationChanged, pOptionPanel, &OptionPanel::OnPenTypeChanged);
    connect(pRemarkView, &RemarkView::RemarkOperationChanged, m_pControlPanel, &ControlPanel::OnOptionChanged);
}

void Stagora::OnRemarkTypeChanged(int nType)
{
    if (nType == m_nLastRemarkType)
        return;
    m_nLastRemarkType = nType;
    Layout();
}

void Stagora::resizeEvent(QResizeEvent* pEvent)
{
    QMainWindow::resizeEvent(pEvent);
    Layout();
}

void Stagora::Layout()
{
    const QSize szSetting = m_pSettingPanel->minimumSize();
    const int sw = szSetting.width();
    const int sh = szSetting.height();
    const int th = m_pToolView->GetContentHeight();
    const int cw = m_pControlPanel->GetButtonsWidth();

    setMinimumSize(sw + 2 + cw, sh + 2 + th);
    const int W = qMax(width(), sw + 2 + cw);
    const int H = qMax(height(), sh + 2 + th);

    m_rcTool.setCoords(0, 0, sw - 1, H - sh - 3);
    m_rcVideo.setCoords(sw + 1, 0, W - 1, H - sh - 4);
    m_rcBottom.setCoords(0, H - sh, W - 1, H - 1);

    m_pToolView->move(0, 0);
    m_pToolView->setFixedSize(sw, H - sh - 2);
    m_pVideoView->move(sw + 1, 0);
    m_pVideoView->setFixedSize(W - sw - 1, H - sh - 3);
    m_pSettingPanel->move(0, H - sh);
    m_pControlPanel->move(sw + 1, H - sh);
    m_pControlPanel->setFixedSize(W - sw - 1, sh);
    m_ui.horSplitLine->move(0, H - sh - 1);
    m_ui.horSplitLine->setFixedSize(W, 2);
    m_ui.verSplitLine->move(sw, 0);
    m_ui.verSplitLine->setFixedSize(2, H - sh - 2);
}

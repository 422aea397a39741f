#include "view/VideoView.h"

VideoView::VideoView(QWidget* parent)
    : QWidget(parent)
{
}

void VideoView::OnReadFrame() {}
void VideoView::OnRemarkOperationChanged(int) {}
void VideoView::OptionSettingChanged(int, QColor&) {}
void VideoView::OnOneControlHappend(int) {}
void VideoView::OnSetControlHappend(int) {}

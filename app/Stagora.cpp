#include "app/Stagora.h"

#include "view/VideoView.h"

Stagora::Stagora(QWidget* parent)
    : QMainWindow(parent)
{
    resize(1251, 772);
    setWindowTitle(tr("Veltrano"));
    m_pVideoView = new VideoView(this);
    setCentralWidget(m_pVideoView);
}

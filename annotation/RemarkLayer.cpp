#include "annotation/RemarkLayer.h"

#include <QPainter>
#include <QWidget>

RemarkLayer::RemarkLayer()
    : m_penRemark(QColor(255, 255, 0), 2)
    , m_penEraser(QColor(255, 0, 0), 2)
{
}

void RemarkLayer::SetWidget(QWidget* pWidget)
{
    m_pWidget = pWidget;
}

void RemarkLayer::Reset(int nWidth, int nHeight)
{
    m_imgLayer = QImage(nWidth, nHeight, QImage::Format_ARGB32_Premultiplied);
    m_imgLayer.fill(Qt::transparent);
}

bool RemarkLayer::HasLayer() const
{
    return !m_imgLayer.isNull();
}

const QImage& RemarkLayer::Layer() const
{
    return m_imgLayer;
}

void RemarkLayer::Compose(QPainter& painter) const
{
    if (!m_imgLayer.isNull())
        painter.drawImage(0, 0, m_imgLayer);
}

int RemarkLayer::GetRemarkType() const
{
    return m_nRemarkType;
}

void RemarkLayer::SetRemarkType(int nType)
{
    m_nRemarkType = nType;
}

void RemarkLayer::MousePress(int, int) {}
void RemarkLayer::MouseRelease(int, int) {}
void RemarkLayer::MouseMove(int, int, bool) {}

void RemarkLayer::SetPen(const QPen& pen)
{
    m_penRemark = pen;
}

void RemarkLayer::SetFontSize(int nPointSize)
{
    m_fontText.setPointSize(nPointSize);
}

void RemarkLayer::SetTextColor(const QColor& crColor)
{
    m_crText = crColor;
}

void RemarkLayer::DrawText(int, int, const QString&) {}

void RemarkLayer::ClearRemarks()
{
    if (!m_imgLayer.isNull())
        m_imgLayer.fill(Qt::transparent);
    RequestRepaint();
}

void RemarkLayer::SetEraserPen(const QPen& pen)
{
    m_penEraser = pen;
}

void RemarkLayer::RequestRepaint() const
{
    if (m_pWidget)
        m_pWidget->update();
}

#pragma once

#include <QColor>
#include <QWidget>

// The central view. Placeholder: the frame pump and dispatch are built next.
class VideoView : public QWidget
{
    Q_OBJECT
public:
    explicit VideoView(QWidget* parent = nullptr);

public slots:
    void OnReadFrame();
    void OnRemarkOperationChanged(int nOperation);
    void OptionSettingChanged(int nSizeIndex, QColor& crColor);
    void OnOneControlHappend(int nType);
    void OnSetControlHappend(int nType);
};

#pragma once

#include <QMainWindow>

class VideoView;

// The main window. Placeholder layout until the panels exist: the video view fills it.
class Stagora : public QMainWindow
{
    Q_OBJECT
public:
    explicit Stagora(QWidget* parent = nullptr);

private:
    VideoView* m_pVideoView = nullptr;
};

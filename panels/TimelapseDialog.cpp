// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/TimelapseDialog.h"

#include "timelapse/TimelapsePlan.h"
#include "view/SettingValues.h"

#include <QPushButton>
#include <QSettings>

TimelapseDialog::TimelapseDialog(QSettings* pSettings, QWidget* pParent)
    : QDialog(pParent)
    , m_pSettings(pSettings)
{
    m_ui.setupUi(this);
    m_ui.buttonBox->button(QDialogButtonBox::Ok)->setText(tr("开始"));
    m_ui.buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(m_ui.buttonBox, &QDialogButtonBox::accepted, this, &TimelapseDialog::accept);
    connect(m_ui.buttonBox, &QDialogButtonBox::rejected, this, &TimelapseDialog::reject);
    // The arguments after each key are the default, the lowest and the highest value. The limit
    // for the minutes comes from the spin box itself, so it follows the form; 0 minutes is allowed
    // and means until stopped.
    SetValues(int(SettingValues::ReadNumber(pSettings, "Timelapse", "Every", 10, TimelapsePlan::kMinEverySeconds,
                                            TimelapsePlan::kMaxEverySeconds)),
              int(SettingValues::ReadNumber(pSettings, "Timelapse", "Minutes", 30, 0, m_ui.forSpin->maximum())),
              int(SettingValues::ReadNumber(pSettings, "Timelapse", "Rate", TimelapsePlan::kDefaultFrameRate, 1,
                                            TimelapsePlan::kMaxFrameRate)));
    // valueChanged may have several overloads, depending on the Qt version; this picks the one
    // with an int.
    const auto changed = QOverload<int>::of(&QSpinBox::valueChanged);
    // Connected only after SetValues, so filling in the stored values does not recompute the
    // summary for each box. The call below then shows it once.
    connect(m_ui.everySpin, changed, this, &TimelapseDialog::ShowSummary);
    connect(m_ui.forSpin, changed, this, &TimelapseDialog::ShowSummary);
    connect(m_ui.rateSpin, changed, this, &TimelapseDialog::ShowSummary);
    ShowSummary();
}

int TimelapseDialog::EverySeconds() const
{
    return m_ui.everySpin->value();
}

int TimelapseDialog::ForSeconds() const
{
    // The box counts minutes: 30 gives 1800 seconds, and 0 stays 0, the mark for "until stopped".
    return m_ui.forSpin->value() * 60;
}

int TimelapseDialog::FrameRate() const
{
    return m_ui.rateSpin->value();
}

void TimelapseDialog::SetValues(int nEverySeconds, int nForMinutes, int nFrameRate)
{
    // A spin box limits what it is given to its own range, so the getters may return something
    // other than the values passed in.
    m_ui.everySpin->setValue(nEverySeconds);
    m_ui.forSpin->setValue(nForMinutes);
    m_ui.rateSpin->setValue(nFrameRate);
}

void TimelapseDialog::ShowSummary()
{
    TimelapsePlan plan;
    plan.nEverySeconds = EverySeconds();
    plan.nForSeconds = ForSeconds();
    // Without an end there is neither a picture count nor a video length to announce.
    if (plan.nForSeconds == 0) {
        m_ui.summaryLabel->setText(tr("拍到点击“停止”为止；图片和视频保存在截图文件夹中。"));
        return;
    }
    const int nPictures = plan.PictureCount();
    // The division is done in double to keep the fraction: 181 pictures at 25 per second are 7.24
    // s, shown as "7.2".
    m_ui.summaryLabel->setText(tr("共 %1 张图片，视频约 %2 秒；图片和视频保存在截图文件夹中。")
                                   .arg(nPictures)
                                   .arg(QString::number(double(nPictures) / FrameRate(), 'f', 1)));
}

void TimelapseDialog::accept()
{
    // Without settings the dialog is still accepted, but the values are not kept. Cancelling goes
    // to reject and leaves the stored values alone.
    if (m_pSettings) {
        m_pSettings->setValue(QStringLiteral("Timelapse/Every"), EverySeconds());
        // Stored in minutes, as the constructor reads it; ForSeconds() would come back 60 times
        // too large.
        m_pSettings->setValue(QStringLiteral("Timelapse/Minutes"), m_ui.forSpin->value());
        m_pSettings->setValue(QStringLiteral("Timelapse/Rate"), FrameRate());
        SettingValues::Save(m_pSettings);
    }
    QDialog::accept();
}

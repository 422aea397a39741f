// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/MicrophoneChooser.h"

#include <QComboBox>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// Meter scale: -60 dB of full scale and below show empty, like the
// recording's level bar.
int MeterValue(double fPeak)
{
    // The cutoff is where the scale reaches zero: a peak of 0.001 is 20 * log10(0.001) = -60 dB.
    // Returning here also keeps zero and negative peaks away from log10.
    if (fPeak <= 0.001)
        return 0;
    // A peak of 0.1 is -20 dB, which gives 100 * (1 - 20 / 60) = 66.7, shown as 67. The clamp
    // holds peaks above full scale at 100.
    return std::clamp(int(std::lround(100.0 * (1.0 + 20.0 * std::log10(fPeak) / 60.0))), 0, 100);
}
} // namespace

MicrophoneChooser::MicrophoneChooser(QComboBox* pBox, QProgressBar* pMeter, const QString& strStored, QObject* pParent)
    : QObject(pParent)
    , m_pBox(pBox)
    , m_pMeter(pMeter)
    , m_pTimer(new QTimer(this))
{
    m_pBox->clear();
    m_pBox->addItem(tr("系统默认"), QString());
    if (!strStored.isEmpty())
        m_pBox->addItem(strStored, strStored);
    // Selects the stored device when there is one (index 1), else the default entry (index 0).
    m_pBox->setCurrentIndex(m_pBox->count() - 1);
    m_pMeter->setRange(0, 100);
    m_pMeter->setValue(0);
    m_pMeter->setTextVisible(false);
    // QComboBox emits activated only when the user picks an entry, so the setCurrentIndex call in
    // FillBox does not reach OnChosen and select the device again.
    connect(m_pBox, QOverload<int>::of(&QComboBox::activated), this, &MicrophoneChooser::OnChosen);
    connect(m_pTimer, &QTimer::timeout, this, &MicrophoneChooser::Poll);
    m_monitor.Start(strStored.toStdString());
    m_pTimer->start(kMeterIntervalMs);
}

MicrophoneChooser::~MicrophoneChooser()
{
    m_monitor.Stop();
}

QString MicrophoneChooser::Chosen() const
{
    return m_pBox->currentData().toString();
}

void MicrophoneChooser::Poll()
{
    if (!m_bFilled && m_monitor.IsListed())
        FillBox();
    const double fPeak = m_monitor.Level().TakePeak();
    m_pMeter->setValue(m_monitor.IsListening() ? MeterValue(fPeak) : 0);
}

void MicrophoneChooser::FillBox()
{
    m_bFilled = true;
    // Read before the entries are removed, since removing the current one changes what Chosen
    // returns. A choice made before the list arrived is kept this way.
    const QString strCurrent = Chosen();
    QStringList names;
    for (const std::string& name : m_monitor.Devices())
        names << QString::fromStdString(name);
    // Keep the default entry; the stored entry is replaced by the real list.
    while (m_pBox->count() > 1)
        m_pBox->removeItem(1);
    for (const QString& name : names)
        m_pBox->addItem(name, name);
    if (!strCurrent.isEmpty() && !names.contains(strCurrent))
        m_pBox->addItem(tr("%1（未连接）").arg(strCurrent), strCurrent);
    // findData gives -1 when nothing matches; max turns that into the default entry.
    m_pBox->setCurrentIndex(std::max(0, m_pBox->findData(strCurrent)));
}

void MicrophoneChooser::OnChosen()
{
    // Clears the old device's level at once instead of leaving it until the next Poll.
    m_pMeter->setValue(0);
    m_monitor.SelectDevice(Chosen().toStdString());
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

// Tells when video device nodes come or go: watches a folder (/dev) with
// inotify for entries named "video..." being created, removed or changed
// (udev sets a new node's group and mode just after creating it), and emits
// DevicesChanged once things have been quiet for a moment, so that a burst of
// events gives one signal. Costs nothing while nothing happens: no polling.
class DeviceWatcher : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSettleMs = 400;

    explicit DeviceWatcher(const QString& strDir = QStringLiteral("/dev"), QObject* parent = nullptr);
    ~DeviceWatcher() override;

    // False when inotify could not be set up; nothing is ever signalled then.
    bool IsWatching() const { return m_fd >= 0; }

signals:
    void DevicesChanged();

private:
    void OnReadable();

    int m_fd = -1;
    QSocketNotifier* m_pNotifier = nullptr;
    QTimer* m_pSettle = nullptr;
};

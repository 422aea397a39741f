// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QSettings;

// A settings store on a fresh INI file in a temporary folder, for the
// lifetime of the object.
class ScopedSettings
{
public:
    ScopedSettings();
    ~ScopedSettings();

    QSettings* Settings() const { return m_pSettings.get(); }
    QString FilePath() const;
    QString Dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_pSettings;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/StagoraResources.h"

#include <QtGlobal>

void StagoraInitResources()
{
    Q_INIT_RESOURCE(Stagora);
}

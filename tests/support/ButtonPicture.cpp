// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/ButtonPicture.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>

QString ButtonPicture::Path(const QString& strFile)
{
    return QStringLiteral(":/Stagora/Resources/Icon/") + strFile;
}

bool ButtonPicture::Shows(const QAbstractButton* pButton, const QString& strFile)
{
    const QImage imgWanted = QImage(Path(strFile)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A missing resource must fail here: a button without an icon also yields a null image, and
    // two null images compare equal.
    if (imgWanted.isNull())
        return false;
    const QImage imgShown = pButton->icon()
                                .pixmap(imgWanted.size(), QIcon::Normal, QIcon::Off)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return imgShown == imgWanted;
}

QString ButtonPicture::Sel(const QString& strFile)
{
    QString strSel = strFile;
    // Inserts before the last dot, so "Lamp.on.png" becomes "Lamp.onSel.png". The name needs an
    // extension.
    strSel.insert(strSel.lastIndexOf(QLatin1Char('.')), QStringLiteral("Sel"));
    return strSel;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/ButtonLook.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

// Sets button icons from picture files, finding the selected picture by its file name and drawing
// the disabled one itself. ShowTextButton goes through ShowIcon to SetIcon, so both get the faded
// look from AddFadedLook, while FadeWhenDisabled adds it to icons that a form has set.
const char* const ButtonLook::kIconRoot = ":/Stagora/Resources/Icon/";
const char* const ButtonLook::kWhiteText = "color: rgb(255, 255, 255);";
const char* const ButtonLook::kBlackText = "color: rgb(0, 0, 0);";

QString ButtonLook::IconPath(const QString& strFile)
{
    return QLatin1String(kIconRoot) + strFile;
}

QString ButtonLook::SelectedPath(const QString& strPath)
{
    QString strSel = strPath;
    // "Lamp.png" has 8 characters, so "Sel" goes in at 4 and gives "LampSel.png". A name without
    // this exact lower-case ending comes back unchanged.
    if (strSel.endsWith(QLatin1String(".png")))
        strSel.insert(strSel.size() - 4, QLatin1String("Sel"));
    return strSel;
}

namespace {

// The style's own greying leaves white line art white; a disabled button
// shows its picture faded instead.
void AddFadedLook(QIcon& icon)
{
    // One faded picture per stored size; an icon with no sizes is left as it is.
    for (const QSize& szPicture : icon.availableSizes(QIcon::Normal, QIcon::Off)) {
        const QPixmap pmNormal = icon.pixmap(szPicture, QIcon::Normal, QIcon::Off);
        if (pmNormal.isNull())
            continue;
        QPixmap pmFaded(pmNormal.size());
        pmFaded.fill(Qt::transparent);
        QPainter painter(&pmFaded);
        painter.setOpacity(0.3);
        painter.drawPixmap(0, 0, pmNormal);
        // The painter must let go of the pixmap before it is copied into the icon.
        painter.end();
        icon.addPixmap(pmFaded, QIcon::Disabled, QIcon::Off);
    }
}

} // namespace

void ButtonLook::SetIcon(QPushButton* pButton, const QString& strPath)
{
    QIcon icon;
    icon.addFile(strPath, QSize(), QIcon::Normal, QIcon::Off);
    AddFadedLook(icon);
    pButton->setIcon(icon);
}

void ButtonLook::FadeWhenDisabled(QWidget* pForm)
{
    for (QPushButton* pButton : pForm->findChildren<QPushButton*>()) {
        QIcon icon = pButton->icon();
        if (icon.isNull())
            continue;
        AddFadedLook(icon);
        // icon() returned a copy, so the changed icon has to be set again.
        pButton->setIcon(icon);
    }
}

void ButtonLook::ShowIcon(QPushButton* pButton, const QString& strPath, bool bSelected)
{
    SetIcon(pButton, bSelected ? SelectedPath(strPath) : strPath);
}

void ButtonLook::ShowTextButton(QPushButton* pButton, const QString& strPath, bool bSelected)
{
    ShowIcon(pButton, strPath, bSelected);
    // Replaces the button's whole own style sheet, not only the colour.
    pButton->setStyleSheet(QLatin1String(bSelected ? kBlackText : kWhiteText));
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QString>

class QIcon;
class QPushButton;
class QWidget;

// The two looks of a panel button: its normal picture, or, while it is switched
// on or selected, the picture of the same name with "Sel" before ".png". Buttons
// with text also switch their text from white to black when selected.
class ButtonLook
{
public:
    static const char* const kIconRoot;  // ":/Stagora/Resources/Icon/"
    static const char* const kWhiteText; // style of an unselected text button
    static const char* const kBlackText; // style of a selected text button

    // Resource path of a picture given by file name, e.g. "Lamp.png".
    static QString IconPath(const QString& strFile);
    // "…/Name.png" -> "…/NameSel.png".
    static QString SelectedPath(const QString& strPath);

    static void SetIcon(QPushButton* pButton, const QString& strPath);
    // Gives the icon a form already set on each push button of pForm the faded
    // disabled look that SetIcon gives.
    static void FadeWhenDisabled(QWidget* pForm);
    // Shows the normal or the selected picture of strPath (icon only).
    static void ShowIcon(QPushButton* pButton, const QString& strPath, bool bSelected);
    // Shows the normal or the selected picture and the matching text colour.
    static void ShowTextButton(QPushButton* pButton, const QString& strPath, bool bSelected);
};

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "annotation/RemarkLayer.h"
#include "annotation/RemarkType.h"
#include "ui_RemarkView.h"

#include <QWidget>

class QPushButton;

// The annotation tool panel. Reports the chosen tool as a remark operation
// (RemarkLayer::Operation) and the kind of pen it draws with as a RemarkType.
class RemarkView : public QWidget
{
    Q_OBJECT
public:
    explicit RemarkView(QWidget* pParent = nullptr);

    int GetOperation() const { return m_nOperation; }

signals:
    void RemarkTypeChanged(int nType);
    void RemarkOperationChanged(int nOperation);
    // The undo and redo buttons.
    void UndoRequested();
    void RedoRequested();

public slots:
    // Greys the undo and redo buttons out when there is nothing to undo or redo.
    void OnUndoStateChanged(bool bCanUndo, bool bCanRedo);
    // Control codes of the control strip: kControlSpotOff ends emphasize or
    // shade (OpNone), kControlShadeOn and kControlEmphasizeOn start them; other
    // codes are ignored.
    void OnOneControlHappend(int nType);

private slots:
    void OnClickLineButton();
    void OnClickDoodleButton();
    void OnClickArrowButton();
    void OnClickTriangleButton();
    void OnClickRectButton();
    void OnClickDiamondButton();
    void OnClickRoundButton();
    void OnClickTextButton();
    void OnClickEraseButton();
    void OnClickClearButton();

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    // Reports the tool and shows it selected.
    void ChooseOperation(RemarkType eType, RemarkLayer::Operation eOperation);
    // Makes nOperation current; only the current tool's button shows selected.
    void SelectOperation(int nOperation);
    // Button and picture of an operation; null for operations without a button.
    QPushButton* ButtonOf(int nOperation, QString* pIconPath) const;

    Ui::RemarkView m_ui;
    int m_nOperation = RemarkLayer::OpNone;
};

#pragma once

#include "ui_RemarkView.h"

#include <QWidget>

class QPushButton;

// The annotation tool panel. Reports the chosen tool as a remark operation
//   0 none, 1 line, 2 doodle, 3 arrow, 4 triangle, 5 rectangle, 6 diamond,
//   7 ellipse, 8 text, 9 eraser, 10 clear all, 11 spotlight, 12 mask
// and the kind of pen it draws with as a remark type
//   0 no pen (eraser, none, spotlight, mask), 1 shape pen (1 to 7), 2 text (8).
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
    // Control codes of the control strip: 0 ends spotlight/mask (operation 0),
    // 15 starts the mask (12), 16 the spotlight (11); other codes are ignored.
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
    void ChooseOperation(int nType, int nOperation);
    // Makes nOperation current; only the current tool's button shows selected.
    void SelectOperation(int nOperation);
    // Button and picture of an operation; null for operations without a button.
    QPushButton* ButtonOf(int nOperation, QString* pIconPath) const;

    Ui::RemarkView m_ui;
    int m_nOperation = 0;
};

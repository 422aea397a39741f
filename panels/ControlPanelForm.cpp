/*
 * Builds the control strip by hand: setupUi sizes the given widget, creates the flat icon buttons
 * as its children, fills the class's pointers and finally sets the translated texts. The buttons
 * get a size, a picture and an object name but no position, so whoever owns the strip has to place
 * them. retranslateUi works through the pointers and therefore needs setupUi to have run; after
 * that it can be repeated whenever the language changes.
 */
#include "panels/ControlPanelForm.h"

#include "panels/ButtonLook.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>

namespace {

// The parent owns the new button and deletes it. The object name matters beyond this form, because
// the table in KeyboardShortcuts refers to buttons such as "rotateButton" by that name.
QPushButton* MakeButton(QWidget* pParent, const char* szName, const char* szIcon, int nIconSize)
{
    auto* pButton = new QPushButton(pParent);
    pButton->setObjectName(QLatin1String(szName));
    pButton->resize(64, 64);
    // ControlPanel reads this maximum width to space the row, so it must match the size set above.
    pButton->setMaximumSize(64, 64);
    pButton->setFlat(true);
    ButtonLook::SetIcon(pButton, ButtonLook::IconPath(QLatin1String(szIcon)));
    pButton->setIconSize(QSize(nIconSize, nIconSize));
    return pButton;
}

} // namespace

void ControlPanelForm::setupUi(QWidget* pControlPanel)
{
    // A name the caller has already given is kept.
    if (pControlPanel->objectName().isEmpty())
        pControlPanel->setObjectName(QStringLiteral("ControlPanel"));
    pControlPanel->resize(800, 72);
    // Qt enlarges a widget that is below its new minimum, so the width of 800 set just before
    // becomes 1058 here. That leaves room for sixteen buttons of 64 with gaps of 2, which is 1054,
    // and 2 pixels at either side.
    pControlPanel->setMinimumSize(1058, 72);
    // 16777215 is Qt's largest widget size, meaning no limit: the strip can grow in width while
    // its height stays at 72.
    pControlPanel->setMaximumSize(16777215, 72);
    pControlPanel->setFocusPolicy(Qt::StrongFocus);

    // Qt's default tab order follows the order of creation, so moving these lines changes how the
    // Tab key travels through the buttons, not where they appear.
    autoButton = MakeButton(pControlPanel, "autoButton", "Auto.png", 60);
    ledButton = MakeButton(pControlPanel, "ledButton", "Lamp.png", 64);
    zoomOutButton = MakeButton(pControlPanel, "zoomOutButton", "ZoomOut.png", 64);
    zoomInButton = MakeButton(pControlPanel, "zoomInButton", "ZoomIn.png", 64);
    brightenButton = MakeButton(pControlPanel, "brightenButton", "Brighten.png", 64);
    darkenButton = MakeButton(pControlPanel, "darkenButton", "Darken.png", 64);
    focusFarButton = MakeButton(pControlPanel, "focusFarButton", "FocusFar.png", 60);
    focusNearButton = MakeButton(pControlPanel, "focusNearButton", "FocusNear.png", 64);
    rotateButton = MakeButton(pControlPanel, "rotateButton", "Rotate.png", 64);
    mirrorButton = MakeButton(pControlPanel, "mirrorButton", "Mirror.png", 64);
    negativeButton = MakeButton(pControlPanel, "negativeButton", "Negative.png", 64);
    blackWhiteButton = MakeButton(pControlPanel, "blackWhiteButton", "Title.png", 64);
    frozenButton = MakeButton(pControlPanel, "frozenButton", "Frozen.png", 64);
    mosaicButton = MakeButton(pControlPanel, "mosaicButton", "Mosaic.png", 64);
    emphasizeButton = MakeButton(pControlPanel, "emphasizeButton", "Emphasize.png", 64);
    shadeButton = MakeButton(pControlPanel, "shadeButton", "Shade.png", 64);

    retranslateUi(pControlPanel);
    // Connects slots named on_<object>_<signal>, so it has to follow the naming of the children.
    // The slots of ControlPanel do not use that pattern and are connected in its constructor, so
    // none is connected twice.
    QMetaObject::connectSlotsByName(pControlPanel);
}

void ControlPanelForm::retranslateUi(QWidget* pControlPanel)
{
    pControlPanel->setWindowTitle(QCoreApplication::translate("ControlPanel", "Form"));
    autoButton->setToolTip(QCoreApplication::translate("ControlPanel", "自动"));
    ledButton->setToolTip(QCoreApplication::translate("ControlPanel", "LED"));
    zoomOutButton->setToolTip(QCoreApplication::translate("ControlPanel", "缩小"));
    zoomInButton->setToolTip(QCoreApplication::translate("ControlPanel", "放大"));
    brightenButton->setToolTip(QCoreApplication::translate("ControlPanel", "变亮"));
    darkenButton->setToolTip(QCoreApplication::translate("ControlPanel", "变暗"));
    focusFarButton->setToolTip(QCoreApplication::translate("ControlPanel", "聚焦减"));
    focusNearButton->setToolTip(QCoreApplication::translate("ControlPanel", "聚焦加"));
    rotateButton->setToolTip(QCoreApplication::translate("ControlPanel", "旋转"));
    mirrorButton->setToolTip(QCoreApplication::translate("ControlPanel", "镜像"));
    negativeButton->setToolTip(QCoreApplication::translate("ControlPanel", "同屏对比"));
    blackWhiteButton->setToolTip(QCoreApplication::translate("ControlPanel", "标题"));
    frozenButton->setToolTip(QCoreApplication::translate("ControlPanel", "冻结"));
    mosaicButton->setToolTip(QCoreApplication::translate("ControlPanel", "马赛克"));
    emphasizeButton->setToolTip(QCoreApplication::translate("ControlPanel", "强调"));
    shadeButton->setToolTip(QCoreApplication::translate("ControlPanel", "遮罩"));
}

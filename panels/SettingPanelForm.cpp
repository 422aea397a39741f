/*
 * Builds the setting panel in code: four flat buttons in two columns and two rows on a panel of
 * fixed size. setupUi creates the buttons through MakeButton and then calls retranslateUi for
 * their texts. The buttons belong to the panel passed in, which deletes them; the form's pointers
 * only refer to them.
 */
#include "panels/SettingPanelForm.h"

#include "panels/ButtonLook.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>

namespace {

QPushButton* MakeButton(QWidget* pParent, const char* szName, int nX, int nY, const char* szIcon)
{
    auto* pButton = new QPushButton(pParent);
    pButton->setObjectName(QLatin1String(szName));
    // Every button is 90 x 30, so columns at x 4 and 104 leave a gap of 10, and rows at y 4 and 38
    // leave a gap of 4. The last row ends at 68 of the panel's 72.
    pButton->setGeometry(nX, nY, 90, 30);
    pButton->setFlat(true);
    pButton->setStyleSheet(QLatin1String(ButtonLook::s_szWhiteText));
    ButtonLook::SetIcon(pButton, ButtonLook::IconPath(QLatin1String(szIcon)));
    pButton->setIconSize(QSize(24, 24));
    return pButton;
}

} // namespace

void SettingPanelForm::setupUi(QWidget* pSettingPanel)
{
    if (pSettingPanel->objectName().isEmpty())
        pSettingPanel->setObjectName(QStringLiteral("SettingPanel"));
    pSettingPanel->resize(200, 72);
    pSettingPanel->setMinimumSize(200, 72);
    pSettingPanel->setMaximumSize(200, 72);
    pSettingPanel->setFocusPolicy(Qt::StrongFocus);

    photoButton = MakeButton(pSettingPanel, "photoButton", 4, 4, "Photo.png");
    recordButton = MakeButton(pSettingPanel, "recordButton", 104, 4, "Record.png");
    setButton = MakeButton(pSettingPanel, "setButton", 4, 38, "Setting.png");
    infoButton = MakeButton(pSettingPanel, "infoButton", 104, 38, "Info.png");

    // Needs all four buttons, since it sets their texts without checking the pointers.
    retranslateUi(pSettingPanel);
    // Qt connects only slots named on_<object>_<signal> here. The OnClick... slots of SettingPanel
    // do not match that pattern and are connected in its constructor.
    QMetaObject::connectSlotsByName(pSettingPanel);
}

void SettingPanelForm::retranslateUi(QWidget* pSettingPanel)
{
    // The context "SettingPanel" and the source text together are the key into the translation
    // files; changing either loses the existing translation.
    pSettingPanel->setWindowTitle(QCoreApplication::translate("SettingPanel", "Form"));
    photoButton->setText(QCoreApplication::translate("SettingPanel", "拍照"));
    recordButton->setText(QCoreApplication::translate("SettingPanel", "摄像"));
    setButton->setText(QCoreApplication::translate("SettingPanel", "设置"));
    infoButton->setText(QCoreApplication::translate("SettingPanel", "信息"));
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/StagoraResources.h"
#include "panels/AboutDlg.h"
#include "panels/SettingPanel.h"
#include "support/ButtonPicture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Clicks the buttons of a SettingPanel and checks the codes they send, the record button's
// picture, the About dialog and the look of the form. Each test builds its own panel or dialog, so
// none depends on what another left behind. Functions ending in _data fill a table, and Qt Test
// runs the function of the same name once for each row.
class TestSettingPanel : public QObject
{
    Q_OBJECT

private:
    // Ends the program when the name is wrong, so callers need no null check. QVERIFY would not
    // compile here: it leaves with a plain return, and this function returns a pointer.
    static QPushButton* Button(QWidget* pPanel, const char* szName)
    {
        auto* pButton = pPanel->findChild<QPushButton*>(QLatin1String(szName));
        if (!pButton)
            qFatal("no button %s", szName);
        return pButton;
    }

private slots:
    void initTestCase() { StagoraInitResources(); }
    void buttonsSendTheirCodes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("code");
        QTest::newRow("photo") << "photoButton" << 0;
        QTest::newRow("record") << "recordButton" << 1;
        QTest::newRow("settings") << "setButton" << 2;
    }
    void buttonsSendTheirCodes()
    {
        QFETCH(QString, button);
        QFETCH(int, code);
        SettingPanel panel;
        // Made before the click, since a spy records only later signals.
        QSignalSpy spy(&panel, &SettingPanel::OneControlHappend);
        QTest::mouseClick(Button(&panel, qPrintable(button)), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), code);
    }

    void recordPictureFollowsRecordingFlag_data()
    {
        QTest::addColumn<bool>("recordingStarts");
        QTest::newRow("recording starts and stops") << true;
        QTest::newRow("recording cannot start") << false;
    }
    void recordPictureFollowsRecordingFlag()
    {
        QFETCH(bool, recordingStarts);
        SettingPanel panel;
        // The video view starts or stops the recording and says so.
        bool bRecording = false;
        // Plays the video view's part. When recordingStarts is true, the first click sets
        // bRecording and the second clears it. When it is false, OnRecordingChanged is never
        // called, so a panel that changed its picture on the click alone would fail.
        connect(&panel, &SettingPanel::OneControlHappend, this, [&panel, &bRecording, recordingStarts](int nType) {
            if (nType == 1 && (bRecording || recordingStarts)) {
                bRecording = !bRecording;
                panel.OnRecordingChanged(bRecording);
            }
        });
        QPushButton* pRecord = Button(&panel, "recordButton");
        QVERIFY(ButtonPicture::Shows(pRecord, QStringLiteral("Record.png")));
        QTest::mouseClick(pRecord, Qt::LeftButton);
        QVERIFY(ButtonPicture::Shows(pRecord,
                                     recordingStarts ? QStringLiteral("RecordSel.png") : QStringLiteral("Record.png")));
        QTest::mouseClick(pRecord, Qt::LeftButton);
        QVERIFY(ButtonPicture::Shows(pRecord, QStringLiteral("Record.png")));
    }

    void infoOpensAboutDialogAndSendsNothing()
    {
        SettingPanel panel;
        QSignalSpy spy(&panel, &SettingPanel::OneControlHappend);
        QString strTitle;
        QString strVersion;
        // Queued before the click, which does not return while the dialog is open; this runs in
        // the dialog's own event loop. It has to press okButton, or that loop would go on.
        QTimer::singleShot(0, [&] {
            auto* pDialog = qobject_cast<AboutDlg*>(QApplication::activeModalWidget());
            QVERIFY(pDialog);
            strTitle = pDialog->windowTitle();
            strVersion = pDialog->findChild<QLabel*>("label1_2")->text();
            QTest::mouseClick(pDialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        QTest::mouseClick(Button(&panel, "infoButton"), Qt::LeftButton);
        QCOMPARE(strTitle, QString::fromUtf8("关于"));
        QCOMPARE(strVersion, QStringLiteral("V1.1"));
        QVERIFY(spy.isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void aboutDialogForm()
    {
        AboutDlg dialog;
        QCOMPARE(dialog.size(), QSize(720, 218)); // with the keyboard shortcuts at the right
        QCOMPARE(dialog.findChild<QLabel*>("label1_2")->geometry(), QRect(20, 50, 281, 31));
        auto* pOk = dialog.findChild<QPushButton*>("okButton");
        QCOMPARE(pOk->geometry(), QRect(20, 150, 93, 28));
        QCOMPARE(pOk->text(), QString::fromUtf8("确认"));
        // Shown first, otherwise the last check would hold without the click.
        dialog.show();
        QTest::mouseClick(pOk, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }

    // The buttons stand in columns at x 4 and 104 and rows at y 4 and 38. Being 90 wide and 30
    // high, they end at x 194 and y 68, inside the 200 x 72 panel.
    void panelForm_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::newRow("photo") << "photoButton" << QRect(4, 4, 90, 30) << QString::fromUtf8("拍照") << "Photo.png";
        QTest::newRow("record") << "recordButton" << QRect(104, 4, 90, 30) << QString::fromUtf8("摄像") << "Record.png";
        QTest::newRow("settings") << "setButton" << QRect(4, 38, 90, 30) << QString::fromUtf8("设置") << "Setting.png";
        QTest::newRow("info") << "infoButton" << QRect(104, 38, 90, 30) << QString::fromUtf8("信息") << "Info.png";
    }
    void panelForm()
    {
        QFETCH(QString, button);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QString, icon);
        SettingPanel panel;
        QCOMPARE(panel.minimumSize(), QSize(200, 72));
        QCOMPARE(panel.maximumSize(), QSize(200, 72));
        QPushButton* pButton = Button(&panel, qPrintable(button));
        QCOMPARE(pButton->geometry(), geometry);
        QCOMPARE(pButton->text(), text);
        QCOMPARE(pButton->iconSize(), QSize(24, 24));
        QCOMPARE(pButton->styleSheet(), QStringLiteral("color: rgb(255, 255, 255);"));
        QVERIFY(pButton->isFlat());
        QVERIFY(ButtonPicture::Shows(pButton, icon));
        panel.resize(400, 300); // stays fixed
        QCOMPARE(panel.size(), QSize(200, 72));
        // The first button starts at (4, 4), so this pixel lies in the margin and shows the
        // panel's background.
        QCOMPARE(QColor(panel.grab().toImage().pixel(1, 1)), QColor(98, 104, 116));
    }
};

QTEST_MAIN(TestSettingPanel)
#include "tst_settingpanel.moc"

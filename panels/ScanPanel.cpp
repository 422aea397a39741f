// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/ScanPanel.h"

#include "panels/PageOutlineOverlay.h"
#include "scanning/OcrLanguages.h"
#include "scanning/PageScanner.h"
#include "scanning/PdfSaver.h"
#include "view/AppLocations.h"
#include "view/CaptureRules.h"
#include "view/DigitalZoom.h"
#include "view/SettingValues.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"
#include "view/pipeline/PicturePipeline.h"

#include <QDateTime>
#include <QDir>
#include <QPainter>
#include <QSettings>
#include <QTimer>

namespace {

// Runs scan mode as three flows around one page list. While active, a timer sends small live
// pictures to the scanner, and the outlines that come back go to the overlay. AddPage sends one
// full-size picture to the scanner, and OnPageCaptured adds the result to m_pages and rebuilds the
// list. SavePdf hands the pages to the saver, whose end is handled in OnSaveFinished. While a save
// runs, IsSaving holds back moving, turning, removing and clearing.
const char* const kGroup = "Scan";
const char* const kLanguagesKey = "Languages";
const char* const kLookKey = "Look";

// The look list's order.
const PageLook kLooks[] = {PageLook::Document, PageLook::Photo, PageLook::DocumentGray};

const char* const kStyle = "QWidget#ScanPanel { background-color: rgb(98, 104, 116); }"
                           "QLabel { color: rgb(255, 255, 255); }"
                           "QLabel#titleLabel { font-weight: bold; }"
                           "QPushButton { color: rgb(255, 255, 255); background-color: rgb(78, 84, 96);"
                           " border: 1px solid rgb(140, 146, 160); padding: 5px; text-align: center; }"
                           "QPushButton:disabled { color: rgb(150, 154, 162); }"
                           "QListWidget { background-color: rgb(70, 75, 86); color: rgb(255, 255, 255); }";

} // namespace

ScanPanel::ScanPanel(VideoView* pView, QSettings* pSettings, QWidget* pParent)
    : QWidget(pParent)
    , m_pView(pView)
    , m_pSettings(pSettings)
{
    m_ui.setupUi(this);
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // the one in kStyle show.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(kStyle));
    m_ui.progressBar->hide();
    m_ui.cancelButton->hide();

    m_pScanner = new PageScanner(this);
    m_pSaver = new PdfSaver(this);
    m_pOverlay = new PageOutlineOverlay(m_pView->GetRenderWidget());
    m_pOverlay->hide();
    m_pTrackTimer = new QTimer(this);
    m_pTrackTimer->setInterval(kTrackIntervalMs);

    connect(m_pTrackTimer, &QTimer::timeout, this, &ScanPanel::OnTrack);
    connect(m_pScanner, &PageScanner::OutlineFound, this, &ScanPanel::OnOutlineFound);
    connect(m_pScanner, &PageScanner::PageCaptured, this, &ScanPanel::OnPageCaptured);
    connect(m_pSaver, &PdfSaver::Progress, m_ui.progressBar, &QProgressBar::setValue);
    connect(m_pSaver, &PdfSaver::Finished, this, &ScanPanel::OnSaveFinished);
    connect(m_ui.addButton, &QPushButton::clicked, this, &ScanPanel::AddPage);
    connect(m_ui.saveButton, &QPushButton::clicked, this, &ScanPanel::SavePdf);
    connect(m_ui.cancelButton, &QPushButton::clicked, this, &ScanPanel::CancelSave);
    connect(m_ui.upButton, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(m_ui.downButton, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(m_ui.turnButton, &QPushButton::clicked, this, &ScanPanel::TurnSelected);
    connect(m_ui.removeButton, &QPushButton::clicked, this, &ScanPanel::RemoveSelected);
    connect(m_ui.clearButton, &QPushButton::clicked, this, &ScanPanel::ClearPages);
    connect(m_ui.closeButton, &QPushButton::clicked, this, &ScanPanel::CloseRequested);
    connect(m_ui.pageList, &QListWidget::currentRowChanged, this, &ScanPanel::UpdateButtons);

    // Both boxes are filled and set before their change signals are connected, so restoring the
    // stored choices does not write them back.
    FillLanguages();
    m_ui.lookBox->setCurrentIndex(
        int(SettingValues::ReadNumber(m_pSettings, kGroup, kLookKey, 0, 0, m_ui.lookBox->count() - 1)));
    connect(m_ui.languageBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ScanPanel::OnLanguageChosen);
    connect(m_ui.lookBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ScanPanel::OnLookChosen);
    UpdateButtons();
}

ScanPanel::~ScanPanel()
{
    // The overlay is a child of the picture widget, not of this panel, so it would outlive the
    // panel there. If the picture widget has already deleted it, the QPointer is null and delete
    // does nothing.
    delete m_pOverlay.data();
}

void ScanPanel::FillLanguages()
{
    const QString strStored =
        SettingValues::Read(m_pSettings, kGroup, kLanguagesKey, QString::fromLatin1(OcrLanguages::kDefault)).toString();
    m_ui.languageBox->addItem(tr("中文和英文"), QString::fromLatin1(OcrLanguages::kDefault));
    m_ui.languageBox->addItem(tr("英文"), QStringLiteral("eng"));
    m_ui.languageBox->addItem(tr("中文"), QStringLiteral("chi_sim"));
    // Other installed languages under their own names.
    for (const QString& strLanguage : OcrLanguages::Installed()) {
        if (m_ui.languageBox->findData(strLanguage) < 0)
            m_ui.languageBox->addItem(strLanguage, strLanguage);
    }
    // The stored choice gets an entry even when it is not among the installed languages; otherwise
    // findData would return -1 below and the box would show no selection.
    if (m_ui.languageBox->findData(strStored) < 0)
        m_ui.languageBox->addItem(strStored, strStored);
    m_ui.languageBox->setCurrentIndex(m_ui.languageBox->findData(strStored));
}

void ScanPanel::SetActive(bool bOn)
{
    m_bActive = bOn;
    if (!m_pOverlay)
        return;
    if (bOn) {
        m_pOverlay->ClearOutline();
        m_pOverlay->show();
        m_pOverlay->raise();
        m_pTrackTimer->start();
        // The timer first fires after kTrackIntervalMs, so this call starts the first search at
        // once. It needs m_bActive already set, or OnTrack would only clear the outline.
        OnTrack();
    } else {
        m_pTrackTimer->stop();
        m_pOverlay->hide();
    }
}

bool ScanPanel::IsSaving() const
{
    return m_pSaver->IsBusy();
}

QString ScanPanel::Languages() const
{
    return m_ui.languageBox->currentData().toString();
}

PageLook ScanPanel::Look() const
{
    const int nIndex = m_ui.lookBox->currentIndex();
    // An empty box gives index -1, which falls back to Document, as does an index past the end of
    // kLooks.
    return nIndex >= 0 && nIndex < static_cast<int>(std::size(kLooks)) ? kLooks[nIndex] : PageLook::Document;
}

QString ScanPanel::StatusText() const
{
    return m_ui.statusLabel->text();
}

QImage ScanPanel::LivePicture(const QSize& szBox) const
{
    return m_pView->Pipeline()->Take(szBox);
}

void ScanPanel::OnTrack()
{
    // The outline is drawn over the whole picture: not while zoomed in.
    if (!m_pOverlay)
        return;
    if (!m_bActive || m_pView->GetDigitalZoom().Zoom() > 1.0) {
        m_pOverlay->ClearOutline();
        return;
    }
    // The outline is looked for on a small picture.
    m_pScanner->Track(LivePicture(QSize(PageScanner::kTrackSize, PageScanner::kTrackSize)));
}

void ScanPanel::OnOutlineFound(const PageQuad& quad, const QSize& pictureSize)
{
    // An outline asked for before scan mode went off can still arrive afterwards; it is dropped.
    if (!m_bActive || !m_pOverlay)
        return;
    // Found on a small picture: kept in the whole picture's pixels.
    const QSize szShown = m_pView->Pipeline()->ShownSize();
    // The width ratio scales both axes, which relies on both pictures having the same proportions:
    // 1920 shown and 480 tracked give a factor of 4. If a size is empty or both are equal, the
    // quad goes on with the size it was found in.
    if (szShown.isEmpty() || pictureSize.isEmpty() || szShown == pictureSize)
        m_pOverlay->SetOutline(quad, pictureSize);
    else
        m_pOverlay->SetOutline(quad.Scaled(double(szShown.width()) / pictureSize.width()), szShown);
}

void ScanPanel::AddPage()
{
    // The page at the camera's full detail, whatever the window's size.
    const QImage picture = LivePicture(QSize());
    if (picture.isNull()) {
        ShowStatus(tr("没有画面，无法添加页面"), true);
        return;
    }
    ++m_nCapturesPending;
    m_pScanner->Capture(picture, Look());
}

void ScanPanel::OnPageCaptured(const ScanPage& page)
{
    m_nCapturesPending = std::max(0, m_nCapturesPending - 1);
    if (page.IsNull())
        return;
    m_pages.Add(page);
    RefreshList(m_pages.Count() - 1);
    ShowStatus(tr("已添加第 %1 页").arg(m_pages.Count()));
    emit PageAdded(m_pages.Count());
}

// Rebuilds the whole list, so that rows and the numbers in their texts match m_pages again after a
// move or removal. Clearing loses the current row, so callers pass the one to restore; a row out
// of range is ignored.
void ScanPanel::RefreshList(int nSelect)
{
    m_ui.pageList->clear();
    const QSize iconSize = m_ui.pageList->iconSize();
    for (int i = 0; i < m_pages.Count(); ++i) {
        const QImage thumb = m_pages.At(i).Shown().scaled(iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_ui.pageList->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(thumb)), tr("第 %1 页").arg(i + 1)));
    }
    if (nSelect >= 0 && nSelect < m_pages.Count())
        m_ui.pageList->setCurrentRow(nSelect);
    UpdateButtons();
}

// Works out the controls' states afresh from IsSaving, the current row and the page count, so it
// must run after any of these changes. Of three pages, row 0 can only move down and row 2 only up.
void ScanPanel::UpdateButtons()
{
    const bool bSaving = IsSaving();
    const int nRow = m_ui.pageList->currentRow();
    const bool bSelected = !bSaving && nRow >= 0 && nRow < m_pages.Count();
    m_ui.upButton->setEnabled(bSelected && nRow > 0);
    m_ui.downButton->setEnabled(bSelected && nRow + 1 < m_pages.Count());
    m_ui.turnButton->setEnabled(bSelected);
    m_ui.removeButton->setEnabled(bSelected);
    m_ui.clearButton->setEnabled(!bSaving && m_pages.Count() > 0);
    m_ui.saveButton->setEnabled(!bSaving && m_pages.Count() > 0);
    m_ui.languageBox->setEnabled(!bSaving);
    m_ui.progressBar->setVisible(bSaving);
    m_ui.cancelButton->setVisible(bSaving);
}

void ScanPanel::MoveSelected(int nBy)
{
    const int nRow = m_ui.pageList->currentRow();
    if (!IsSaving() && m_pages.Move(nRow, nRow + nBy))
        RefreshList(nRow + nBy);
}

void ScanPanel::TurnSelected()
{
    const int nRow = m_ui.pageList->currentRow();
    if (!IsSaving() && m_pages.Turn(nRow))
        RefreshList(nRow);
}

void ScanPanel::RemoveSelected()
{
    const int nRow = m_ui.pageList->currentRow();
    // Selects the page that moved into the freed row, or the new last one: removing row 2 of three
    // pages selects row 1, and removing the only page gives -1.
    if (!IsSaving() && m_pages.Remove(nRow))
        RefreshList(std::min(nRow, m_pages.Count() - 1));
}

void ScanPanel::ClearPages()
{
    if (IsSaving())
        return;
    m_pages.Clear();
    RefreshList(-1);
}

// Does nothing while a save runs or without pages. If the language check fails or the folder
// cannot be made, it stops with an error status and SaveFinished is not emitted. Only after both
// checks does the saver get the pages, file name and languages.
void ScanPanel::SavePdf()
{
    if (IsSaving() || m_pages.Count() == 0)
        return;
    QString strError;
    if (!OcrLanguages::Check(Languages(), &strError)) {
        ShowStatus(tr("无法识别文字：%1").arg(strError), true);
        return;
    }
    const QString strSavePath = SettingValues::Read(m_pSettings, "Setting", "SavePath", QString()).toString();
    const QString strFolder = AppLocations::Running().SnapshotFolder(strSavePath);
    if (!QDir().mkpath(strFolder)) {
        ShowStatus(tr("无法创建文件夹 %1").arg(strFolder), true);
        return;
    }
    const QString strFile = CaptureRules::FreeFileName(strFolder, QDateTime::currentDateTime(), QStringLiteral(".pdf"));
    m_ui.progressBar->setValue(0);
    m_pSaver->Save(m_pages.All(), strFile, Languages());
    ShowStatus(tr("正在识别文字并保存……"));
    // Has to follow Save, since it reads IsSaving to show the progress bar and lock the buttons.
    UpdateButtons();
}

void ScanPanel::CancelSave()
{
    m_pSaver->Cancel();
}

void ScanPanel::OnSaveFinished(SearchablePdfWriter::Result eResult, const QString& strFile, const QString& strError)
{
    // Relies on the saver no longer being busy when Finished arrives; otherwise the controls would
    // stay locked.
    UpdateButtons();
    switch (eResult) {
    case SearchablePdfWriter::Result::Written:
        ShowStatus(tr("已保存 %1").arg(QDir::toNativeSeparators(strFile)));
        emit SaveFinished(strFile);
        // Returns here so that the empty name below, which stands for a cancelled or failed save,
        // is not sent as well.
        return;
    case SearchablePdfWriter::Result::Cancelled:
        ShowStatus(tr("已取消保存，没有写入文件"));
        break;
    case SearchablePdfWriter::Result::Failed:
        ShowStatus(tr("保存失败：%1").arg(strError), true);
        break;
    }
    emit SaveFinished(QString());
}

void ScanPanel::OnLanguageChosen(int)
{
    Store(kLanguagesKey, Languages());
}

void ScanPanel::OnLookChosen(int nIndex)
{
    // The index itself is stored, so reordering the look list would change what a kept setting
    // means.
    Store(kLookKey, nIndex);
}

void ScanPanel::Store(const char* pszKey, const QVariant& vValue)
{
    if (!m_pSettings)
        return;
    // The group must be closed again: left open, it would prefix the keys of later calls on the
    // same settings object.
    m_pSettings->beginGroup(QLatin1String(kGroup));
    m_pSettings->setValue(QLatin1String(pszKey), vValue);
    m_pSettings->endGroup();
}

void ScanPanel::ShowStatus(const QString& strText, bool bError)
{
    m_ui.statusLabel->setStyleSheet(bError ? QStringLiteral("color: rgb(255, 200, 120);") : QString());
    m_ui.statusLabel->setText(strText);
}

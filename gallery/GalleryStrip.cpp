// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "gallery/GalleryStrip.h"

#include <QMenu>
#include <QPainter>

// Keeps a list whose row 0 is the live picture and whose other rows are captures, tied to their
// files by a path stored in the item. Row 0 has no path stored, so an empty path stands for the
// live picture in lookups, clicks and signals. Icons live in a hash by path, apart from the rows,
// so SetPaths can throw rows away and NewItem gives the new ones the thumbnails already delivered.
const QSize GalleryStrip::kThumbnailSize(144, 108);

namespace {
// The first role Qt leaves to applications, so the path does not clash with the icon or tooltip
// data.
constexpr int kPathRole = Qt::UserRole;

QPixmap Frame(const QColor& crFill, const QString& strText)
{
    QPixmap pixmap(GalleryStrip::kThumbnailSize);
    pixmap.fill(crFill);
    QPainter painter(&pixmap);
    painter.setPen(QColor(200, 204, 212));
    // drawRect with a one pixel pen reaches one pixel past the rectangle's size; taking one off
    // keeps the right and bottom lines inside, at column 143 and row 107 of a 144 x 108 picture.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    if (!strText.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(22);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, strText);
    }
    return pixmap;
}
// The same picture when selected: the frame around the entry marks it, the
// picture itself stays as it is.
QIcon Icon(const QPixmap& pixmap)
{
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Selected);
    return icon;
}
} // namespace

GalleryStrip::GalleryStrip(QWidget* pParent)
    : QWidget(pParent)
{
    m_ui.setupUi(this);
    setFixedWidth(kWidth);
    m_placeholder = Icon(Frame(QColor(60, 64, 74), QString()));
    auto* pLive = new QListWidgetItem(Icon(Frame(QColor(190, 40, 40), tr("实况"))), QString());
    pLive->setToolTip(tr("回到摄像头的实时画面 (Esc)"));
    m_ui.captureList->addItem(pLive);
    m_ui.captureList->setCurrentItem(pLive);
    m_ui.olderButton->setToolTip(tr("加入照片文件夹里以前拍的照片"));
    // itemClicked comes from the mouse and not from SetCurrent, so marking an entry does not ask
    // for its picture again.
    connect(m_ui.captureList, &QListWidget::itemClicked, this, &GalleryStrip::OnItemClicked);
    connect(m_ui.olderButton, &QPushButton::clicked, this, &GalleryStrip::OlderRequested);
    m_ui.captureList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui.captureList, &QWidget::customContextMenuRequested, this, &GalleryStrip::OnContextMenu);
}

// The item has no owner until the caller adds it to the list.
QListWidgetItem* GalleryStrip::NewItem(const QString& strPath)
{
    auto* pItem = new QListWidgetItem(m_thumbnails.value(strPath, m_placeholder), QString());
    pItem->setData(kPathRole, strPath);
    pItem->setToolTip(strPath);
    return pItem;
}

void GalleryStrip::SetPaths(const QStringList& paths)
{
    // Copied before the rows are deleted. If the path is missing from the new list, SetCurrent
    // falls back to the live entry.
    const QString strCurrent =
        m_ui.captureList->currentItem() ? m_ui.captureList->currentItem()->data(kPathRole).toString() : QString();
    // Entries past the live one are rebuilt; a folder of hundreds takes a
    // moment only for its items, the pictures come later.
    while (m_ui.captureList->count() > 1)
        delete m_ui.captureList->takeItem(1);
    for (const QString& strPath : paths)
        m_ui.captureList->addItem(NewItem(strPath));
    SetCurrent(strCurrent);
}

void GalleryStrip::SetThumbnail(const QString& strPath, const QImage& image)
{
    // A null image gives a dark red frame with a question mark, and it is stored like a real
    // thumbnail, so HasThumbnail is true for an unreadable file too.
    const QIcon icon =
        Icon(image.isNull() ? Frame(QColor(90, 40, 40), QStringLiteral("?")) : QPixmap::fromImage(image));
    // Stored even when no row has this path yet; NewItem finds it later.
    m_thumbnails.insert(strPath, icon);
    for (int i = 1; i < m_ui.captureList->count(); ++i) {
        QListWidgetItem* pItem = m_ui.captureList->item(i);
        if (pItem->data(kPathRole).toString() == strPath)
            pItem->setIcon(icon);
    }
}

void GalleryStrip::SetCurrent(const QString& strPath)
{
    // Starts at row 0, whose missing path reads as an empty string, so an empty strPath matches
    // the live entry.
    for (int i = 0; i < m_ui.captureList->count(); ++i) {
        QListWidgetItem* pItem = m_ui.captureList->item(i);
        if (pItem->data(kPathRole).toString() == strPath) {
            m_ui.captureList->setCurrentItem(pItem);
            return;
        }
    }
    // A path that is not listed marks the live entry.
    m_ui.captureList->setCurrentRow(0);
}

void GalleryStrip::SetOlderOffered(bool bOffered)
{
    m_ui.olderButton->setEnabled(bOffered);
}

int GalleryStrip::Count() const
{
    return m_ui.captureList->count() - 1;
}

QString GalleryStrip::PathAt(int nIndex) const
{
    // Index 0 is row 1, after the live entry. Past the end item() returns null and the result is
    // empty.
    const QListWidgetItem* pItem = m_ui.captureList->item(nIndex + 1);
    return pItem ? pItem->data(kPathRole).toString() : QString();
}

void GalleryStrip::OnItemClicked(QListWidgetItem* pItem)
{
    const QString strPath = pItem->data(kPathRole).toString();
    if (strPath.isEmpty())
        emit LiveClicked();
    else
        emit CaptureClicked(strPath);
}

void GalleryStrip::OnContextMenu(const QPoint& pt)
{
    QListWidgetItem* pItem = m_ui.captureList->itemAt(pt);
    if (!pItem || m_nCells <= 0)
        return;
    // Held as a copy, because the menu runs an event loop in which SetPaths may delete the item.
    const QString strPath = pItem->data(kPathRole).toString();
    QMenu menu(this);
    for (int i = 0; i < m_nCells; ++i) {
        // Cells are numbered from 1 in the menu but from 0 in the signal: the entry for cell 1
        // sends 0.
        QAction* pAction = menu.addAction(tr("放在第 %1 格").arg(i + 1));
        connect(pAction, &QAction::triggered, this, [this, strPath, i] { emit CellChosen(strPath, i); });
    }
    // The position of a scroll area's context menu request is relative to its viewport, so it is
    // mapped from there.
    menu.exec(m_ui.captureList->viewport()->mapToGlobal(pt));
}

void GalleryStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The list and the button are child widgets and paint over this background.
    painter.fillRect(rect(), QColor(72, 78, 90));
}

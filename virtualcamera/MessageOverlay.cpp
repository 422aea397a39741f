// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "virtualcamera/MessageOverlay.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

// Paints wrapped white text in a translucent rounded box at the centre of a picture. OnBlack makes
// a black canvas and passes it through Draw, so both results look alike.
QImage MessageOverlay::Draw(const QImage& picture, const QString& strText)
{
    if (strText.isEmpty() || picture.isNull())
        return picture;
    QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // convertToFormat hands back shared pixels when the format already matches, and the caller's
    // picture must stay unpainted.
    image.detach();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font = painter.font();
    // The text grows with the picture: 1080 rows give 49 pixels, and small pictures stop at 12.
    font.setPixelSize(std::max(12, image.height() / 22));
    painter.setFont(font);
    // As in the window: at most about two thirds of the width, wrapped.
    const int nPad = font.pixelSize();
    const int nMaxWidth = std::max(image.width() * 2 / 3, 40);
    // Measured with the same flags as drawText below, so the box fits the lines as they wrap.
    const QRect rcText = QFontMetrics(font).boundingRect(QRect(0, 0, nMaxWidth, image.height()),
                                                         Qt::AlignCenter | Qt::TextWordWrap, strText);
    QRect rcBox = rcText.adjusted(-nPad, -nPad, nPad, nPad);
    rcBox.moveCenter(image.rect().center());
    QPainterPath box;
    box.addRoundedRect(rcBox, nPad / 2.0, nPad / 2.0);
    painter.fillPath(box, QColor(0, 0, 0, 170));
    painter.setPen(Qt::white);
    painter.drawText(rcBox, Qt::AlignCenter | Qt::TextWordWrap, strText);
    return image;
}

QImage MessageOverlay::OnBlack(const QSize& size, const QString& strText)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return Draw(image, strText);
}

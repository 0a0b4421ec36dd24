#pragma once

#include "platform/report/reportlayout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QStringList>

#include <algorithm>

// Checks of a laid-out report as a reader sees the page: where each text really stands once written in its
// font, so that a text running into its neighbour is caught whatever the report.

namespace reportcheck {

/// A text's inked place on the page (millimetres): as wide as its widest line, placed by its alignment,
/// as tall as its lines, centred in its rectangle; cut to the rectangle when the item clips.
inline QRectF textExtent(const report::ReportLayout &layout, const report::PlacedItem &item)
{
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(47244);
    device.setDotsPerMeterY(47244);
    const QFontMetricsF metrics(layout.fonts.at(item.font), &device);
    const double mm = 25.4 / double(device.logicalDpiX());
    const QStringList lines = item.text.split(QLatin1Char('\n'));
    double width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line) * mm);
    const double height = metrics.height() * mm + double(lines.size() - 1) * metrics.lineSpacing() * mm;
    double left = item.rect.left();
    if (item.alignment & Qt::AlignRight)
        left = item.rect.right() - width;
    else if (item.alignment & Qt::AlignHCenter)
        left = item.rect.center().x() - width / 2;
    QRectF extent(left, item.rect.center().y() - height / 2, width, height);
    return item.clip ? extent.intersected(item.rect) : extent;
}

/// Every place where a text runs into another text of its band, leaves the width between the margins, or
/// leaves its band's height; empty when none does.
inline QStringList textCollisions(const report::ReportLayout &layout)
{
    constexpr double Slack = 0.05;
    QStringList problems;
    const double right = layout.pageSize.width() - layout.margins.right();
    for (int p = 0; p < layout.pageCount(); ++p) {
        const report::LayoutPage &page = layout.pages[size_t(p)];
        for (const report::PlacedBand &band : page.bands) {
            std::vector<std::pair<QRectF, QString>> texts;
            for (const report::PlacedItem &item : page.itemsOf(band))
                if (item.kind == report::PlacedItem::Kind::Text && !item.text.isEmpty())
                    texts.emplace_back(textExtent(layout, item), item.text);
            const QString where =
                QStringLiteral("page %1, %2: ").arg(p + 1).arg(report::bandKindName(band.kind));
            for (size_t i = 0; i < texts.size(); ++i) {
                const QRectF &a = texts[i].first;
                if (a.left() < layout.margins.left() - Slack || a.right() > right + Slack)
                    problems << where + QStringLiteral("\"%1\" leaves the margins").arg(texts[i].second);
                if (a.top() < band.top - 0.5 || a.bottom() > band.bottom() + 0.5)
                    problems << where + QStringLiteral("\"%1\" leaves its band").arg(texts[i].second);
                for (size_t j = i + 1; j < texts.size(); ++j) {
                    const QRectF common = a.intersected(texts[j].first);
                    if (common.width() > Slack && common.height() > Slack)
                        problems << where + QStringLiteral("\"%1\" runs into \"%2\"")
                                                .arg(texts[i].second, texts[j].second);
                }
            }
        }
    }
    return problems;
}

} // namespace reportcheck

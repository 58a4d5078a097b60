/*
 * Fills a combo box with named colours and moves its selection to and from TColor values, which
 * are kept as item data and looked up by it.
 */
#include "platform/colorbox.h"

#include <QColor>
#include <QComboBox>
#include <QPixmap>

namespace {

// Red is the lowest byte, then green, then blue: 0xFF8040 gives red 64, green 128, blue 255.
QColor ToQColor(TColor color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

QIcon Swatch(TColor color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(ToQColor(color));
    return QIcon(pixmap);
}

} // namespace

void FillColorNames(QComboBox &box)
{
    for (const TNamedColor &named : ColorNames)
        box.addItem(Swatch(named.color), named.name, QVariant::fromValue(named.color));
}

void SelectColor(QComboBox &box, TColor color)
{
    int index = box.findData(QVariant::fromValue(color));
    // An unlisted colour is appended, so selecting it again finds that item.
    if (index < 0) {
        // White is the default background and no named colour; say so in words.
        const QString name =
            color == RGBColor(255, 255, 255) ? QStringLiteral("White") : ToQColor(color).name();
        box.addItem(Swatch(color), name, QVariant::fromValue(color));
        index = box.count() - 1;
    }
    box.setCurrentIndex(index);
}

TColor SelectedColor(const QComboBox &box, TColor fallback)
{
    // Without a selection there is no data to read.
    if (box.currentIndex() < 0)
        return fallback;
    return box.currentData().value<TColor>();
}

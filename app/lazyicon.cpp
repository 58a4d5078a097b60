#include "app/lazyicon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace {

// Draws the picture from its SVG with one renderer, made when the picture is
// first drawn, and keeps each size and mode it was drawn in. (Qt's own SVG
// icons read the file once to keep it and again for every size drawn.)
class TLazyIconEngine : public QIconEngine {
public:
    explicit TLazyIconEngine(QString file) : m_file(std::move(file)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        (void)state;
        const QSize device = (QSizeF(actualSize(size, mode, state)) * scale).toSize();
        if (device.isEmpty())
            return QPixmap();
        const auto key = std::make_tuple(device.width(), device.height(), static_cast<int>(mode));
        if (const auto found = m_drawn.find(key); found != m_drawn.end())
            return found->second;
        QImage image(device, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            Renderer().render(&painter, QRectF(QPointF(0, 0), QSizeF(device)));
        }
        QPixmap drawn = QPixmap::fromImage(std::move(image));
        // Disabled and selected pictures as the style derives them from the
        // normal one, as for any other icon.
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            QStyleOption option;
            option.palette = QApplication::palette();
            drawn = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
        }
        drawn.setDevicePixelRatio(scale);
        m_drawn.emplace(key, drawn);
        return drawn;
    }
    // Scalable: any size, with the picture's proportions.
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        (void)mode;
        (void)state;
        const QSize own = Renderer().defaultSize();
        if (own.isEmpty())
            return size;
        return own.scaled(size, Qt::KeepAspectRatio);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        (void)mode;
        (void)state;
        return {};
    }
    // The pictures are the program's own: none is empty.
    bool isNull() override { return false; }
    QIconEngine *clone() const override { return new TLazyIconEngine(m_file); }

private:
    QSvgRenderer &Renderer()
    {
        if (!m_renderer)
            m_renderer = std::make_unique<QSvgRenderer>(m_file);
        return *m_renderer;
    }

    QString m_file;
    std::unique_ptr<QSvgRenderer> m_renderer;
    std::map<std::tuple<int, int, int>, QPixmap> m_drawn;
};

} // namespace

QIcon LazyIcon(const QString &file)
{
    return QIcon(new TLazyIconEngine(file));
}

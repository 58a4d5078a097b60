#include "app/lazyicon.h"

#include <QIconEngine>
#include <QPainter>

#include <optional>
#include <utility>

namespace {

class TLazyIconEngine : public QIconEngine {
public:
    explicit TLazyIconEngine(QString file) : m_file(std::move(file)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Loaded().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return Loaded().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Loaded().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Loaded().availableSizes(mode, state);
    }
    // The pictures are the program's own: none is empty.
    bool isNull() override { return false; }
    QIconEngine *clone() const override { return new TLazyIconEngine(m_file); }

private:
    const QIcon &Loaded()
    {
        if (!m_icon)
            m_icon = QIcon(m_file);
        return *m_icon;
    }

    QString m_file;
    std::optional<QIcon> m_icon;
};

} // namespace

QIcon LazyIcon(const QString &file)
{
    return QIcon(new TLazyIconEngine(file));
}

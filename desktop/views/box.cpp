#include "desktop/views/box.h"

#include "desktop/boxmodel.h"
#include "desktop/framemodel.h"
#include "desktop/views/frame.h"
#include "desktop/views/gridview.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QPointer>
#include <QScrollArea>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

QPoint Q(TIntPoint p)
{
    return {p.x, p.y};
}

QRect Q(const TIntRect &r)
{
    // QRect counts its bottom right corner as inside, TIntRect does not: Left 10 and Right 110
    // become 10 to 109, still 100 wide.
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

// The desktop's font is the main window's, at size 8.
QFont RelationFont()
{
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

// No frame is active while it lives (pictures show no active frame); the
// active frame comes back on every way out.
class TNoActiveFrame {
public:
    // m_active is read in the initializer list, before the body clears the active frame; the other
    // way round there would be nothing to restore.
    explicit TNoActiveFrame(TBoxModel &model) : m_model(model), m_active(model.ActiveFrame())
    {
        m_model.SetActiveFrame(nullptr);
    }
    ~TNoActiveFrame() { m_model.SetActiveFrame(m_active); }
    TNoActiveFrame(const TNoActiveFrame &) = delete;
    TNoActiveFrame &operator=(const TNoActiveFrame &) = delete;

private:
    TBoxModel &m_model;
    TFrameModel *m_active;
};

// A picture of the frames shows their values, not what the user happens to
// have selected: the grids' selections are put aside while it is drawn, and
// come back after (quietly: nothing else hears of it).
class TNoSelections {
public:
    explicit TNoSelections(TBox &box)
    {
        for (TFrame *frame : box.findChildren<TFrame *>()) {
            const TGridView *grid = frame->GridIfMade();
            QItemSelectionModel *selection = grid != nullptr ? grid->selectionModel() : nullptr;
            if (selection == nullptr || !selection->hasSelection())
                continue;
            m_kept.emplace_back(selection, selection->selection());
            const QSignalBlocker quiet(selection);
            selection->clearSelection();
        }
    }
    ~TNoSelections()
    {
        for (auto &[selection, kept] : m_kept) {
            if (!selection)
                continue;
            {
                const QSignalBlocker quiet(selection.data());
                selection->select(kept, QItemSelectionModel::Select);
            }
            if (auto *view = qobject_cast<QAbstractItemView *>(selection->parent()))
                view->viewport()->update();
        }
    }
    TNoSelections(const TNoSelections &) = delete;
    TNoSelections &operator=(const TNoSelections &) = delete;

private:
    std::vector<std::pair<QPointer<QItemSelectionModel>, QItemSelection>> m_kept;
};

} // namespace

TBox::TBox(TBoxModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(grey);
    setFocusPolicy(Qt::ClickFocus);

    connect(&model, &TBoxModel::frameAdded, this, [this](TFrameModel *f) { AddFrame(f); });
    connect(&model, &TBoxModel::frameRemoving, this, [this](TFrameModel *f) { RemoveFrame(f); });
    connect(&model, &TBoxModel::activeFrameChanged, this,
            [this](TFrameModel *f) { ActiveFrameChanged(f); });
    connect(&model, &TBoxModel::relationsChanged, this, qOverload<>(&QWidget::update));
    // The window shows its progress while a project's frames are built; the
    // desktop paints them once, at the end.
    connect(&model, &TBoxModel::batchChanged, this, [this](bool inBatch) {
        setUpdatesEnabled(!inBatch);
        if (!inBatch)
            ActiveFrameChanged(m_model.ActiveFrame());
    });
    m_relations = new QWidget(this);
    m_relations->setObjectName("Relations");
    m_relations->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_relations->setAttribute(Qt::WA_NoSystemBackground);
    m_relations->installEventFilter(this);
    m_relations->resize(size());
    m_relations->show();
    for (const auto &frame : model.Frames())
        AddFrame(frame.get());
    m_shownActive = model.ActiveFrame();
}

bool TBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_relations && event->type() == QEvent::Paint) {
        QPainter painter(m_relations);
        PaintRelations(painter);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TBox::KeepRelationsOnTop()
{
    if (m_relations != nullptr)
        m_relations->raise();
}

// The lambdas use m_frames, which is gone before QObject's own destructor would cut the
// connections, so they are cut here first.
TBox::~TBox()
{
    // The frames' windows go with the box; the model's frames stay.
    disconnect(&m_model, nullptr, this, nullptr);
}

TFrame *TBox::FrameOf(const TFrameModel *frame) const
{
    const auto it = m_frames.find(frame);
    return it == m_frames.end() ? nullptr : it->second;
}

void TBox::AddFrame(TFrameModel *frame)
{
    auto *view = new TFrame(*frame, *this);
    m_frames[frame] = view;
    connect(frame, &TFrameModel::boundsChanged, this, [this] {
        UpdateExtent();
        update();
    });
    view->show();
    view->raise();
    KeepRelationsOnTop();
    UpdateExtent();
    update();
}

void TBox::UpdateExtent()
{
    // A little room beyond the last frame, not a whole gap: a desktop that
    // shows every frame needs no scroll bar.
    constexpr int Margin = 10;
    int right = 0;
    int bottom = 0;
    for (const auto &[frame, view] : m_frames) {
        right = std::max(right, frame->BoundsRect().Right + Margin);
        bottom = std::max(bottom, frame->BoundsRect().Bottom + Margin);
    }
    setMinimumSize(right, bottom);
}

void TBox::RemoveFrame(TFrameModel *frame)
{
    const auto it = m_frames.find(frame);
    if (it == m_frames.end())
        return;
    TFrame *view = it->second;
    m_frames.erase(it);
    if (m_shownActive == frame)
        m_shownActive = nullptr;
    disconnect(frame, nullptr, this, nullptr);
    delete view;
    UpdateExtent();
    update();
}

void TBox::ActiveFrameChanged(TFrameModel *frame)
{
    // While a project's frames are built the focus waits for the last one.
    if (TFrame *view = FrameOf(frame); view != nullptr && view->ShowsGrid() && !m_model.InBatch())
        view->Grid().setFocus();
    if (TFrame *previous = FrameOf(m_shownActive))
        previous->CaptionPanel().update();
    if (TFrame *view = FrameOf(frame)) {
        view->CaptionPanel().update();
        // A frame placed below the visible desktop comes into view.
        for (QWidget *up = parentWidget(); up != nullptr; up = up->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(up)) {
                area->ensureWidgetVisible(view, 0, 0);
                break;
            }
    }
    m_shownActive = frame;
    KeepRelationsOnTop();
}

void TBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_relations != nullptr)
        m_relations->resize(size());
    m_model.SetClientSize(width(), height());
}

void TBox::mousePressEvent(QMouseEvent *event)
{
    // Qt passes a press on to the box when no child window accepted it, so a click on the bare
    // desktop deactivates the frame.
    QWidget::mousePressEvent(event);
    m_model.SetActiveFrame(nullptr);
}

void TBox::paintEvent(QPaintEvent *)
{
    // The grey background only; the relations are drawn above the frames.
    if (m_relations != nullptr)
        m_relations->update();
}

int TBox::RelationLabelWidth(const std::string &displayLabel)
{
    const QString label = " " + QString::fromStdString(displayLabel) + " ";
    return QFontMetrics(RelationFont()).boundingRect(label).width();
}

void TBox::PaintRelations(QPainter &painter) const
{
    painter.save();
    QPen dotted(QColor(192, 192, 192), 1, Qt::DotLine);
    QPen solid(Qt::black, 1, Qt::SolidLine);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(RelationFont());
    for (const auto &relation : m_model.Relations()) {
        // Set anew for each relation, since the previous round ends with the label's white pen.
        painter.setPen(dotted);
        const auto [ps, pd] = TBoxModel::GetLinePoints(*relation->Source, *relation->Dest);
        painter.drawLine(Q(ps), Q(pd));

        // The arrowhead: ten nested triangles opening 30 degrees to each
        // side of the line, tip at the result.
        painter.setPen(solid);
        // Whole degrees, turned into radians. With an angle of 0 the largest triangle (i = 10) has
        // its corners 9 pixels right of the tip and 5 above and below it: 10 cos 30 = 8.66, 10 sin
        // 30 = 5.
        const double a = RoundHalfEven(DirectionAngle(ps, pd)) * std::numbers::pi / 180.0;
        const double spread = 30.0 * std::numbers::pi / 180.0;
        for (int i = 1; i <= 10; ++i) {
            const QPoint w1(pd.x + RoundHalfEven(i * std::cos(a - spread)),
                            pd.y + RoundHalfEven(i * std::sin(a - spread)));
            const QPoint w2(pd.x + RoundHalfEven(i * std::cos(a + spread)),
                            pd.y + RoundHalfEven(i * std::sin(a + spread)));
            painter.drawLine(Q(pd), w1);
            painter.drawLine(Q(pd), w2);
            painter.drawLine(w2, w1);
        }

        // The label: white on an opaque black box, centred between the frames.
        const QRect united =
            Q(relation->Source->BoundsRect()).united(Q(relation->Dest->BoundsRect()));
        const QString label = " " + QString::fromStdString(relation->DisplayLabel()) + " ";
        const QRect textRect = painter.fontMetrics().boundingRect(label);
        // Just the size of the measured text counts, as its rectangle starts at the baseline. The
        // centre is that of the rectangle around both frames: spans 10 to 109 and 210 to 309 put
        // it at x = 159.
        QRect box(QPoint(0, 0), textRect.size());
        box.moveCenter(united.center());
        painter.fillRect(box, Qt::black);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, label);
    }
    painter.restore();
}

void TBox::PaintFrames(QPainter &painter) const
{
    for (const auto &frame : m_model.Frames())
        if (TFrame *view = FrameOf(frame.get())) {
            view->Grid(); // a frame never seen shows its grid in the picture too
            painter.drawPixmap(frame->Left(), frame->Top(), view->grab());
        }
}

bool TBox::SaveAsBitmap(const QString &fileName, QString *error) const
{
    QImage image(size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so every one is set before painting.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is written.
        QPainter painter(&image);
        PaintFrames(painter);
        PaintRelations(painter);
    }
    QImageWriter writer(fileName, "bmp");
    if (writer.write(image))
        return true;
    if (error)
        *error = writer.errorString();
    return false;
}

bool TBox::SaveAsMetafile(const QString &fileName, QString *error) const
{
    // Opened just to learn the system's reason when the file cannot be written. Opening it this
    // way already creates the file or empties an existing one.
    QFile probe(fileName);
    if (!probe.open(QIODevice::WriteOnly)) {
        if (error)
            *error = probe.errorString();
        return false;
    }
    probe.close();
    QSvgGenerator svg;
    svg.setFileName(fileName);
    svg.setSize(size());
    svg.setViewBox(QRect(QPoint(0, 0), size()));
    svg.setTitle("Quorvel Calculator model");
    // The labels' font is given in points: measured at the screen's
    // resolution, as on the desktop and in the bitmap, not at 72 per inch.
    svg.setResolution(logicalDpiY());
    QPainter painter;
    if (!painter.begin(&svg)) {
        if (error)
            *error = "The picture could not be written.";
        return false;
    }
    PaintFrames(painter);
    PaintRelations(painter);
    // Ending the painter completes the SVG document, so it comes before success is reported.
    painter.end();
    return true;
}

std::vector<std::unique_ptr<QPicture>> TBox::MakeFrameMetafiles()
{
    std::vector<const TFrameModel *> frames;
    for (const auto &frame : m_model.Frames())
        frames.push_back(frame.get());
    return MakeFrameMetafiles(frames);
}

std::vector<std::unique_ptr<QPicture>>
TBox::MakeFrameMetafiles(const std::vector<const TFrameModel *> &frames)
{
    const TNoActiveFrame noActiveFrame(m_model);
    const TNoSelections noSelections(*this);

    std::vector<std::unique_ptr<QPicture>> pictures;
    for (const TFrameModel *frame : frames) {
        auto picture = std::make_unique<QPicture>();
        if (TFrame *view = FrameOf(frame)) {
            view->Grid(); // a frame never seen shows its grid in the picture too
            const QPixmap image = view->grab();
            QPainter painter(picture.get());
            painter.drawPixmap(0, 0, image);
            painter.end();
            picture->setBoundingRect(QRect(QPoint(0, 0), image.size()));
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

std::unique_ptr<QPicture> TBox::MakeMetafile()
{
    const TNoActiveFrame noActiveFrame(m_model);
    const TNoSelections noSelections(*this);

    auto picture = std::make_unique<QPicture>();
    QRect bounds(QPoint(0, 0), size());
    if (m_model.FrameCount() > 0) {
        const TIntRect frames = m_model.FramesBounds();
        bounds = QRect(0, 0, frames.Right, frames.Bottom);
    }
    QPainter painter(picture.get());
    PaintFrames(painter);
    PaintRelations(painter);
    painter.end();
    picture->setBoundingRect(bounds);
    return picture;
}

#pragma once

#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPicture;
class TBoxModel;
class TFrame;
class TFrameModel;

// The grey desktop: shows every frame of the model as a child window and
// paints the relations between them. It is at least as large as its frames
// reach, so that a scroll area around it shows them all, and it brings the
// active frame into view.
class TBox : public QWidget {
    Q_OBJECT
public:
    explicit TBox(TBoxModel &model, QWidget *parent = nullptr);
    ~TBox() override;

    TBoxModel &Model() const { return m_model; }
    TFrame *FrameOf(const TFrameModel *frame) const;

    // Draws every relation: dotted line, arrowhead at the result, label box.
    void PaintRelations(QPainter &painter) const;
    // How wide the box of a relation's label is drawn.
    static int RelationLabelWidth(const std::string &displayLabel);
    // The relations are drawn above the frames (a line crossing a frame,
    // a label wider than the gap between two frames stay whole): after a
    // frame was raised, they go on top again.
    void KeepRelationsOnTop();
    // Each frame's current image at its position, in creation order.
    void PaintFrames(QPainter &painter) const;

    // Pictures of the model; false with the reason in error when the file
    // cannot be written.
    bool SaveAsBitmap(const QString &fileName, QString *error = nullptr) const;
    bool SaveAsMetafile(const QString &fileName, QString *error = nullptr) const;
    // The model trimmed to its frames, for printing; no frame shows the
    // active colours in it.
    std::unique_ptr<QPicture> MakeMetafile();
    // Each frame's picture as in the model's, in creation order; or those
    // of the frames given, in their order.
    std::vector<std::unique_ptr<QPicture>> MakeFrameMetafiles();
    std::vector<std::unique_ptr<QPicture>>
    MakeFrameMetafiles(const std::vector<const TFrameModel *> &frames);

signals:
    void gridContextMenuWanted(TFrame *frame, const QPoint &globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void AddFrame(TFrameModel *frame);
    void RemoveFrame(TFrameModel *frame);
    void ActiveFrameChanged(TFrameModel *frame);
    // The size the frames need: every one within, with a gap around.
    void UpdateExtent();

    TBoxModel &m_model;
    std::map<const TFrameModel *, TFrame *> m_frames;
    // Above every frame, transparent to the mouse: where the relations show.
    QWidget *m_relations = nullptr;
    // The frame whose caption was last painted active: a change of the
    // active frame repaints two captions, not every frame's.
    const TFrameModel *m_shownActive = nullptr;
};

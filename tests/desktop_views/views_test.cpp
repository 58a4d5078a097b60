// The desktop's widgets on the offscreen platform: frames where the model
// puts them, title bars, relations in the pictures, keys and dragging.
#include "desktop/boxmodel.h"
#include "desktop/projectformat.h"
#include "desktop/views/box.h"
#include "desktop/views/frame.h"
#include "desktop/views/gridview.h"
#include "exactsamples.h"
#include "fakehost.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <random>

namespace {

class DesktopViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto dialogs = std::make_unique<ScriptedDialogs>();
        m_dialogs = dialogs.get();
        SetDialogService(std::move(dialogs));
        model = host.NewBox();
        box = std::make_unique<TBox>(*model);
        box->resize(1000, 700);
        box->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        box.reset();
        model.reset();
        for (const std::string &text : m_dialogs->shown)
            ADD_FAILURE() << "unexpected message box: \"" << text << "\"";
        SetDialogService(nullptr);
    }

    TFrameModel *NewFrame()
    {
        TPlaceHint hint;
        const TIntPoint at = model->FindFreePlace(TBoxModel::FrameWidth, TBoxModel::FrameHeight,
                                                  TBoxModel::FrameGap, hint);
        return model->CreateFrame(at.x, at.y, nullptr);
    }

    // Saves what the user would see when QUORVEL_SHOT_DIR names a folder.
    void Shot(const QString &name)
    {
        const QByteArray dir = qgetenv("QUORVEL_SHOT_DIR");
        if (!dir.isEmpty())
            box->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }

    FakeHost host;
    ScriptedDialogs *m_dialogs = nullptr;
    std::unique_ptr<TBoxModel> model;
    std::unique_ptr<TBox> box;
};

QColor PixelAt(const QImage &image, QPoint p)
{
    return image.pixelColor(p);
}

TEST_F(DesktopViews, FramesStandWhereTheModelPutsThemWithTheirTitleBars)
{
    TFrameModel *a = NewFrame();
    TFrameModel *b = NewFrame();
    QApplication::processEvents();
    TFrame *viewA = box->FrameOf(a);
    TFrame *viewB = box->FrameOf(b);
    ASSERT_NE(viewA, nullptr);
    EXPECT_EQ(viewA->geometry(), QRect(50, 50, 250, 200));
    EXPECT_EQ(viewB->geometry(), QRect(350, 50, 250, 200));

    // The newest frame is active: navy title bar; the other "Selected gray".
    const QImage image = box->grab().toImage();
    EXPECT_EQ(PixelAt(image, QPoint(350 + 200, 50 + 10)), QColor(0, 0, 128));
    EXPECT_EQ(PixelAt(image, QPoint(50 + 200, 50 + 10)), QColor(230, 230, 230));
    // The desktop is grey.
    EXPECT_EQ(PixelAt(image, QPoint(20, 20)), QColor(128, 128, 128));
    Shot("two_frames");

    // A press on the desktop background deactivates every frame.
    QTest::mouseClick(box.get(), Qt::LeftButton, {}, QPoint(20, 600));
    EXPECT_EQ(model->ActiveFrame(), nullptr);
    // A press on a title bar activates its frame.
    QTest::mouseClick(&viewA->CaptionPanel(), Qt::LeftButton, {}, QPoint(50, 8));
    EXPECT_EQ(model->ActiveFrame(), a);
}

// The relations are drawn above every frame, so that a line crossing a
// frame and a label wider than a gap stay whole, and stay so when a frame is
// raised by a click.
TEST_F(DesktopViews, RelationsStayAboveTheFrames)
{
    TFrameModel *a = NewFrame();
    TFrameModel *b = NewFrame();
    model->AddRelation(a, b)->Title = "Transposion";
    QWidget *relations = box->findChild<QWidget *>("Relations");
    ASSERT_NE(relations, nullptr);
    const auto onTop = [&] { return box->children().back() == relations; };
    EXPECT_TRUE(onTop());
    QTest::mouseClick(&box->FrameOf(a)->CaptionPanel(), Qt::LeftButton);
    EXPECT_EQ(model->ActiveFrame(), a);
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(relations->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(relations->size(), box->size());
}

TEST_F(DesktopViews, RelationsAreDrawnIntoThePictures)
{
    TFrameModel *a = NewFrame();
    TFrameModel *b = NewFrame(); // right of a
    b->SetBounds(350, 50, 250, 200);
    TFrameModel *c = model->CreateFrame(50, 300, nullptr); // below a
    TRelation *ab = model->AddRelation(a, b);
    ab->Title = "Transposion";
    TRelation *ac = model->AddRelation(a, c);
    ac->Title = "Determinant";
    QApplication::processEvents();
    Shot("relations");

    QTemporaryDir dir;
    const QString bmp = dir.filePath("model.bmp");
    ASSERT_TRUE(box->SaveAsBitmap(bmp));
    QImage picture(bmp);
    if (!qgetenv("QUORVEL_SHOT_DIR").isEmpty())
        picture.save(QString::fromUtf8(qgetenv("QUORVEL_SHOT_DIR")) + "/relations_bitmap.png");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1000, 700));
    // Arrow tips at the results' near edges: left middle of b, top centre of c.
    // The arrowhead points down at c's top centre: its tip on the edge, ten
    // pixels of black above it, white beside it.
    EXPECT_EQ(PixelAt(picture, QPoint(175, 299)), QColor(Qt::black));
    EXPECT_EQ(PixelAt(picture, QPoint(175, 292)), QColor(Qt::black));
    EXPECT_EQ(PixelAt(picture, QPoint(165, 296)), QColor(Qt::white));
    // The label boxes are black and centred in the union of their frames
    // (between a and b the box covers the short line and its arrowhead).
    auto darkShare = [&](QRect r) {
        int dark = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                dark += picture.pixelColor(x, y).lightness() < 60;
        return double(dark) / (r.width() * r.height());
    };
    EXPECT_GT(darkShare(QRect(QPoint(300, 146), QPoint(350, 154))), 0.5);
    EXPECT_GT(darkShare(QRect(QPoint(135, 271), QPoint(215, 279))), 0.5);
    // Outside every frame the picture is not grey.
    EXPECT_NE(PixelAt(picture, QPoint(20, 20)), QColor(128, 128, 128));

    const QString svg = dir.filePath("model.svg");
    ASSERT_TRUE(box->SaveAsMetafile(svg));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<svg"));
    EXPECT_TRUE(text.contains("Step 1 - Transposion"));

    EXPECT_FALSE(box->SaveAsBitmap(dir.filePath("missing/folder/model.bmp")));
}

TEST_F(DesktopViews, MakeMetafileSpansTheFramesAndRestoresTheActiveFrame)
{
    TFrameModel *a = NewFrame();
    NewFrame();
    model->SetActiveFrame(a);
    const auto picture = box->MakeMetafile();
    EXPECT_EQ(picture->boundingRect(), QRect(0, 0, 600, 250));
    EXPECT_EQ(model->ActiveFrame(), a);
}

// Pictures of the frames (printed, saved) show the values without the
// user's selection, which is there again afterwards.
TEST_F(DesktopViews, FramePicturesShowNoSelection)
{
    TFrameModel *a = NewFrame();
    TGridView &grid = box->FrameOf(a)->Grid();
    const auto image = [this] {
        const auto pictures = box->MakeFrameMetafiles();
        QImage drawn(pictures.front()->boundingRect().size(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        painter.drawPicture(0, 0, *pictures.front());
        return drawn;
    };
    const QImage plain = image();
    grid.selectAll();
    const QModelIndexList selected = grid.selectionModel()->selectedIndexes();
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(image(), plain);
    EXPECT_EQ(grid.selectionModel()->selectedIndexes(), selected);
}

// The active column's caption is bold, and shrinks rather than lose letters
// where the others fit.
TEST(ActiveCaption, FitsWhereTheOthersFit)
{
    QFont base("DejaVu Sans");
    base.setPointSizeF(9);
    const QString caption = "Column_4";
    const int plain = QFontMetrics(base).horizontalAdvance(caption);
    const QFont fitted = ActiveCaptionFont(base, caption, plain);
    EXPECT_TRUE(fitted.bold());
    EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(caption), plain);
    EXPECT_GE(fitted.pointSizeF(), 6.0);
    // With room enough it keeps its size.
    EXPECT_EQ(ActiveCaptionFont(base, caption, 10 * plain).pointSizeF(), 9.0);
}

TEST_F(DesktopViews, GridKeys)
{
    TFrameModel *a = NewFrame();
    QApplication::processEvents();
    TGridView &grid = box->FrameOf(a)->Grid();
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(2, 2));

    // Down on the last row appends a row; Right on the last column a column.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(a->Cells().RowCount(), 4);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(a->Cells().ColCount(), 4);
    EXPECT_EQ(a->Cells().Column(3).Caption, "Column_4");

    // Delete before any cell was edited asks to delete the frame.
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(host.closeRequests, std::vector<TFrameModel *>{a});

    // Ctrl+V pastes from the focused cell on.
    grid.setCurrentIndex(grid.model()->index(0, 0));
    QApplication::clipboard()->setText("7\t8\r\n9");
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(a->Cells().Cell(0, 0), "7");
    EXPECT_EQ(a->Cells().Cell(0, 1), "8");
    EXPECT_EQ(a->Cells().Cell(1, 0), "9");
}

TEST_F(DesktopViews, AFrameOutlivesItsViewAndStillCommits)
{
    TFrameModel *a = NewFrame();
    ASSERT_TRUE(a->EndEditing) << "the view ends its editing before a commit";
    box.reset();
    EXPECT_FALSE(a->EndEditing) << "no call into a view that is gone";
    a->SetCellText(0, 0, "5");
    EXPECT_TRUE(a->CommitGrid());
}

TEST_F(DesktopViews, TypedTextsAreCheckedInTheFramesMode)
{
    TFrameModel *a = NewFrame();
    TFrameModel *b = NewFrame();
    model->AddRelation(a, b)->Title = "Transposion";
    a->EditMatrix().SetMode(cmFraction);
    QApplication::processEvents();
    TGridView &grid = box->FrameOf(a)->Grid();
    grid.setFocus();

    // A text the commit would refuse is not taken: the cell keeps its value,
    // the user gets a hint, and nothing is marked.
    const struct {
        const char *typed;
        const char *stored;
        bool hint;
    } cases[] = {{"abc", "0.0000", true},
                 {"1.5", "1.5", false},
                 {"3/4", "3/4", false},
                 {"1/-2", "3/4", true},
                 {"-1 1/2", "-1 1/2", false}};
    for (const auto &c : cases) {
        host.hints.clear();
        grid.setCurrentIndex(grid.model()->index(0, 0));
        grid.edit(grid.currentIndex());
        auto *editor = qobject_cast<QLineEdit *>(grid.CellEditor());
        ASSERT_NE(editor, nullptr);
        editor->setText(c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the editor commits from the event loop
        EXPECT_EQ(a->Cells().Cell(0, 0), c.stored) << c.typed;
        ASSERT_EQ(host.hints.size(), c.hint ? 1u : 0u) << c.typed;
        if (c.typed == std::string("abc")) {
            EXPECT_EQ(a->StatusText(), "") << "a refused text marks nothing";
            EXPECT_EQ(host.hints.front(),
                      "\"abc\" is neither a number nor a fraction; the cell keeps its value.");
        }
    }
    // The accepted texts changed the cell: the frame and what was computed
    // from it are marked.
    EXPECT_EQ(a->StatusText(), " Not consistent ( = change in data)");
    EXPECT_EQ(b->StatusText(), " Not consistent ( = change in ancestor) !");
    EXPECT_EQ(box->FrameOf(b)->StatusLine().Text(), " Not consistent ( = change in ancestor) !");
    // ... where the pointer and a screen reader find it whole, with the
    // frame's title.
    EXPECT_EQ(box->FrameOf(b)->StatusLine().toolTip(), "Not consistent ( = change in ancestor) !");
    EXPECT_EQ(box->FrameOf(b)->StatusLine().accessibleName(),
              "Not consistent ( = change in ancestor) !");
    EXPECT_EQ(box->FrameOf(b)->accessibleName(), "Matrix " + QString::fromStdString(b->Title()));
    // The fraction-mode commit takes the decimal text as a fraction.
    a->SetCellText(0, 0, "1.5");
    ASSERT_TRUE(a->CommitGrid());
    EXPECT_EQ(a->Matrix().GetText(1, 1), "1 1/2");
    Shot("marked");
}

TEST_F(DesktopViews, LongExactCellSurvivesOpeningAndClosingItsEditor)
{
    // An exact result longer than a typed number may be: the editor closed
    // without a change leaves it as it was, without a hint or a mark.
    TMatrix matrix = MatrixWithTinyExactCell();
    TFrameModel *a = model->CreateFrame(20, 20, &matrix);
    model->AddRelation(a, NewFrame());
    QApplication::processEvents();
    const std::string shown = a->Cells().Cell(0, 0);
    TGridView &grid = box->FrameOf(a)->Grid();
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 0));
    grid.edit(grid.currentIndex());
    ASSERT_NE(grid.CellEditor(), nullptr);
    QTest::keyClick(grid.CellEditor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(host.hints, std::vector<std::string>{});
    EXPECT_EQ(a->StatusText(), "");
    ASSERT_TRUE(a->CommitGrid());
    EXPECT_EQ(a->Matrix().GetText(1, 1), shown);
}

TEST_F(DesktopViews, DraggingAndResizingKeepTheirLimits)
{
    TFrameModel *a = NewFrame();
    QApplication::processEvents();
    TFrame *view = box->FrameOf(a);
    QWidget &caption = view->CaptionPanel();

    QTest::mousePress(&caption, Qt::LeftButton, {}, QPoint(100, 8));
    QTest::mouseMove(&caption, QPoint(130, 28));
    QTest::mouseRelease(&caption, Qt::LeftButton, {}, QPoint(130, 28));
    EXPECT_EQ(a->Left(), 80);
    EXPECT_EQ(a->Top(), 70);

    // Towards the top-left corner the frame stops before leaving the desktop.
    QTest::mousePress(&caption, Qt::LeftButton, {}, QPoint(100, 8));
    QTest::mouseMove(&caption, QPoint(100 - 79, 8 - 69));
    QTest::mouseMove(&caption, QPoint(100 - 200, 8 - 200));
    QTest::mouseRelease(&caption, Qt::LeftButton, {}, QPoint(100 - 200, 8 - 200));
    EXPECT_EQ(a->Left(), 1);
    EXPECT_EQ(a->Top(), 1);

    // The bottom-right corner resizes, down to 50 x 50.
    const QPoint corner(view->width() - 2, view->height() - 2);
    QTest::mousePress(view, Qt::LeftButton, {}, corner);
    QTest::mouseMove(view, corner + QPoint(-200, -150));
    QTest::mouseMove(view, corner + QPoint(-400, -400));
    QTest::mouseRelease(view, Qt::LeftButton, {}, corner + QPoint(-400, -400));
    EXPECT_EQ(a->Width(), 50);
    EXPECT_EQ(a->Height(), 50);
}

// The vertical extent of the dark pixels in a region: the height of a label box.
int DarkHeight(const QImage &image, const QRect &region)
{
    int top = -1, bottom = -1;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 60) {
                top = top < 0 ? y : top;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST_F(DesktopViews, VectorPictureDrawsLabelsAtTheSizeOfTheBitmap)
{
    TFrameModel *a = NewFrame();
    TFrameModel *b = NewFrame();
    b->SetBounds(350, 50, 250, 200);
    model->AddRelation(a, b)->Title = "Transposion";
    QApplication::processEvents();
    QTemporaryDir dir;
    ASSERT_TRUE(box->SaveAsBitmap(dir.filePath("model.bmp")));
    ASSERT_TRUE(box->SaveAsMetafile(dir.filePath("model.svg")));
    const QImage bitmap(dir.filePath("model.bmp"));
    QImage vector(box->size(), QImage::Format_RGB32);
    vector.fill(Qt::white);
    {
        QPainter painter(&vector);
        QSvgRenderer(dir.filePath("model.svg")).render(&painter);
    }
    // The label box in the gap between the frames, left of the arrowhead.
    const QRect gap(QPoint(305, 100), QPoint(335, 200));
    const int expected = DarkHeight(bitmap, gap);
    EXPECT_GT(expected, 8);
    EXPECT_NEAR(DarkHeight(vector, gap), expected, 1);
}

TEST_F(DesktopViews, ColumnsKeepRoomForTheirTexts)
{
    // Every column is at least as wide as each of its texts.
    auto checkWidths = [](const TFrameModel &frame, const TGridView &grid) {
        for (int c = 0; c < frame.Cells().ColCount(); ++c)
            for (int r = 0; r < frame.Cells().RowCount(); ++r) {
                const QString text = QString::fromStdString(frame.Cells().Cell(r, c));
                EXPECT_GT(grid.columnWidth(c), grid.fontMetrics().horizontalAdvance(text))
                    << "column " << c << " of " << frame.Cells().ColCount() << ": " << r;
            }
    };
    TFrameModel *few = NewFrame();
    TFrameModel *many = NewFrame();
    QApplication::processEvents();
    TGridView &fewGrid = box->FrameOf(few)->Grid();
    TGridView &manyGrid = box->FrameOf(many)->Grid();

    // Three columns of zeros fill the grid's width.
    int total = 0;
    for (int c = 0; c < 3; ++c)
        total += fewGrid.columnWidth(c);
    EXPECT_NEAR(total, fewGrid.viewport()->width(), 3);

    // From ten columns on they keep their own widths, never narrower than
    // "0.0000"; a long text widens its column.
    for (int i = 0; i < 9; ++i)
        many->AddColumn();
    many->SetCellText(1, 10, "-123456.7890123");
    // A long text where few columns cannot fill the width: they scroll.
    few->SetCellText(0, 1, "98765432.1098765432");
    QApplication::processEvents();
    ASSERT_EQ(many->Cells().ColCount(), 12);
    checkWidths(*many, manyGrid);
    checkWidths(*few, fewGrid);
    EXPECT_GT(manyGrid.columnWidth(10), manyGrid.columnWidth(9));
}

TEST_F(DesktopViews, AColumnTakesTheWidthOfItsWidestTextNotOfItsLongest)
{
    // Thirty wide digits among many longer texts of narrow characters.
    const std::string wide(30, '8');
    std::string narrow = "1";
    for (int i = 0; i < 18; ++i)
        narrow += ".1";
    std::string text;
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 12; ++c)
            text += (r == 17 && c == 10 ? wide : narrow) + (c < 11 ? "\t" : "\r");
    TFrameModel *frame = NewFrame();
    frame->Paste(text, 0, 0);
    QApplication::processEvents();
    const TGridView &grid = box->FrameOf(frame)->Grid();
    for (int c = 0; c < frame->Cells().ColCount(); ++c)
        for (int r = 0; r < frame->Cells().RowCount(); ++r) {
            const QString cell = QString::fromStdString(frame->Cells().Cell(r, c));
            EXPECT_GT(grid.columnWidth(c), grid.fontMetrics().horizontalAdvance(cell))
                << "column " << c << ", row " << r;
        }
}

// Numbers' widths are summed from their characters and the kerning of each
// pair: every text still gets the room a measure gives it (its advance and
// the cell's padding of 10), in the default font and in one that kerns
// digits (Liberation Sans kerns "11"), where that font is installed.
TEST_F(DesktopViews, ColumnsOfNumbersGetTheRoomTheirTextsMeasure)
{
    const char *const shapes[] = {"-ddd/dddd", "d.ddddE-dd", "dd dd/ddd",
                                  "11111",     "-d,dd",      "(d, d)"};
    std::mt19937 random(5);
    std::string text;
    // Past the rows whose other texts are laid out, a long number still
    // widens its column.
    for (int r = 0; r < 260; ++r)
        for (int c = 0; c < 12; ++c) {
            if (r == 250 && c == 3)
                text += "-123456789.0123456789";
            else
                for (const char *p = shapes[(r + c) % 6]; *p != '\0'; ++p)
                    text += *p == 'd' ? static_cast<char>('0' + random() % 10) : *p;
            text += c < 11 ? "\t" : "\r";
        }
    QStringList fonts{QApplication::font().family()};
    if (QFontDatabase::families().contains("Liberation Sans"))
        fonts << "Liberation Sans";
    for (const QString &family : fonts)
        for (const int size : {8, 11, 15}) {
            SCOPED_TRACE(family.toStdString() + " " + std::to_string(size));
            TFrameModel *frame = NewFrame();
            QApplication::processEvents();
            TGridView &grid = box->FrameOf(frame)->Grid();
            grid.setFont(QFont(family, size));
            frame->Paste(text, 0, 0);
            QApplication::processEvents();
            for (int c = 0; c < frame->Cells().ColCount(); ++c)
                for (int r = 0; r < frame->Cells().RowCount(); ++r) {
                    const QString cell = QString::fromStdString(frame->Cells().Cell(r, c));
                    ASSERT_GE(grid.columnWidth(c), grid.fontMetrics().horizontalAdvance(cell) + 10)
                        << "column " << c << ", row " << r << ": " << cell.toStdString();
                }
        }
}

TEST_F(DesktopViews, LongTitlesAndMessagesAreLaidOutOnlyAsFarAsTheyShow)
{
    TFrameModel *a = NewFrame();
    a->SetTitle(std::string(10 << 20, 't'));
    a->SetMessage(std::string(4 << 20, 'm'));
    QApplication::processEvents();
    TFrame *view = box->FrameOf(a);
    auto *panel = view->findChild<QLabel *>("P2");
    ASSERT_NE(panel, nullptr);
    const auto capacity = [&] {
        // No glyph is narrower than a pixel: at most a character per pixel on
        // every line the page holds, and the ellipsis.
        const QRect area = panel->contentsRect();
        return (area.width() + 1) * (area.height() / panel->fontMetrics().lineSpacing() + 1) + 1;
    };
    const qsizetype small = panel->text().size();
    EXPECT_LE(small, capacity());
    EXPECT_TRUE(panel->text().startsWith("mmm"));
    EXPECT_TRUE(panel->text().endsWith(QChar(0x2026)));
    EXPECT_LE(view->CaptionPanel().ShownTitle().size(), view->CaptionPanel().width() + 2);
    Shot("long-title-and-message");

    // A larger frame shows more of the message.
    a->SetBounds(a->Left(), a->Top(), 600, 500);
    QApplication::processEvents();
    EXPECT_GT(panel->text().size(), small);
    EXPECT_LE(panel->text().size(), capacity());

    // Short texts are shown whole, and a message is plain text.
    a->SetTitle("Product");
    a->SetMessage("<b>No unique solution</b>\nfor equations.");
    EXPECT_EQ(view->CaptionPanel().ShownTitle(), " Product");
    EXPECT_EQ(panel->text(), "<b>No unique solution</b>\nfor equations.");
    EXPECT_EQ(panel->textFormat(), Qt::PlainText);
}

// A frame makes its grid when the grid first shows: an opened project holds
// the grids of the frames in view, not of those under others or beyond the
// view, until they show or a picture of the desktop needs them.
TEST_F(DesktopViews, FramesMakeTheirGridsWhenTheyShow)
{
    const QTemporaryDir folder;
    const std::string file = folder.path().toStdString() + "/three.xml";
    {
        FakeHost otherHost;
        TBoxModel other(otherHost);
        other.CreateFrame(3000, 3000, nullptr); // beyond the view
        other.CreateFrame(10, 10, nullptr);     // under the next
        other.CreateFrame(10, 10, nullptr);     // on top
        std::string error;
        ASSERT_TRUE(WriteProjectFile(other, file, false, error)) << error;
    }
    // The desktop in a scroll area, as in the window.
    QScrollArea area;
    area.resize(800, 600);
    area.setWidget(box.get());
    area.show();
    struct TGiveBack {
        QScrollArea &area;
        ~TGiveBack() { area.takeWidget(); }
    } giveBack{area};
    TProjectMessages messages;
    ASSERT_TRUE(ApplyProjectContent(ReadProjectContent(file), *model, messages));
    QApplication::processEvents();
    TFrame *beyond = box->FrameOf(model->Frames()[0].get());
    TFrame *under = box->FrameOf(model->Frames()[1].get());
    TFrame *top = box->FrameOf(model->Frames()[2].get());
    EXPECT_EQ(under->GridIfMade(), nullptr);
    EXPECT_NE(top->GridIfMade(), nullptr);
    EXPECT_EQ(beyond->GridIfMade(), nullptr);

    // Moved away, the top frame uncovers the one under it.
    model->Frames()[2]->SetBounds(400, 10, 250, 200);
    QApplication::processEvents();
    ASSERT_NE(under->GridIfMade(), nullptr);
    EXPECT_TRUE(under->GridIfMade()->isVisible());
    EXPECT_EQ(under->GridIfMade()->model()->rowCount(), model->Frames()[1]->Cells().RowCount());

    // A picture of every frame shows every grid.
    EXPECT_EQ(beyond->GridIfMade(), nullptr);
    const auto pictures = box->MakeFrameMetafiles();
    ASSERT_NE(beyond->GridIfMade(), nullptr);
    EXPECT_EQ(beyond->GridIfMade()->geometry().size(), top->GridIfMade()->geometry().size());
}

// An opened project's frames are built while the desktop holds its painting
// (the window shows its progress), and paints again at the end: a desktop
// left frozen after opening would never repaint again.
TEST_F(DesktopViews, AnOpenedProjectIsPaintedOnceItsFramesAreBuilt)
{
    const QTemporaryDir folder;
    const std::string file = folder.path().toStdString() + "/two.xml";
    {
        FakeHost otherHost;
        TBoxModel other(otherHost);
        other.CreateFrame(10, 10, nullptr);
        other.CreateFrame(300, 10, nullptr);
        std::string error;
        ASSERT_TRUE(WriteProjectFile(other, file, false, error)) << error;
    }
    std::vector<bool> paintingWhileAdded;
    QObject::connect(model.get(), &TBoxModel::frameAdded, box.get(),
                     [&](TFrameModel *) { paintingWhileAdded.push_back(box->updatesEnabled()); });
    TProjectMessages messages;
    ASSERT_TRUE(ApplyProjectContent(ReadProjectContent(file), *model, messages));
    EXPECT_EQ(paintingWhileAdded, (std::vector<bool>{false, false}));
    EXPECT_TRUE(box->updatesEnabled());

    // Painting resumes too when building stops half-way, between two slices.
    const std::string many = folder.path().toStdString() + "/many.xml";
    {
        FakeHost otherHost;
        TBoxModel other(otherHost);
        for (int i = 0; i < 400; ++i)
            other.CreateFrame(10 + i, 10 + i, nullptr);
        std::string error;
        ASSERT_TRUE(WriteProjectFile(other, many, false, error)) << error;
    }
    // Slices of no time: the building stops at the second, after one frame,
    // whatever the machine's speed.
    int slices = 0;
    bool stopped = false;
    messages.clear();
    EXPECT_THROW(ApplyProjectContent(
                     ReadProjectContent(many), *model, messages,
                     [&] {
                         if (++slices < 2)
                             return;
                         stopped = true;
                         throw std::runtime_error("stopped");
                     },
                     0),
                 std::runtime_error);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(box->updatesEnabled());
}

} // namespace

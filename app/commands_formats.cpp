// The active matrix as another program's text, and text in another
// program's notation pasted into the active grid.
#include "app/outputcommands.h"

#include "app/mainwindow.h"

#include "desktop/views/gridview.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QClipboard>

void TOutputCommands::CopyMatrixAs(TMatrixTextFormat format)
{
    // What is copied is the matrix the grid commits to: its exact values in
    // fraction mode, every digit of its reals, not the rounded display.
    TFrameModel *frame = m_window.ActiveFrame();
    if (frame == nullptr || frame->HasMessage() || !CommitForCommand(*frame))
        return;
    std::vector<std::string> captions;
    for (int c = 0; c < frame->Cells().ColCount(); ++c)
        captions.push_back(frame->Cells().Column(c).Caption);
    QApplication::clipboard()->setText(
        QString::fromStdString(MatrixToText(frame->Matrix(), format, captions)));
}

void TOutputCommands::MPasteSpecialClick()
{
    TFrameModel *frame = m_window.ActiveFrame();
    TGridView *grid = m_window.ActiveGrid();
    if (frame == nullptr || frame->HasMessage() || grid == nullptr)
        return;
    const std::string text = QApplication::clipboard()->text().toStdString();
    if (text.empty()) {
        Dialogs().Message("The clipboard holds no text to paste.");
        return;
    }
    // "1,2" may be two CSV cells or one number with a decimal comma: the
    // user says which notation the text is in.
    // The formats, then CSV whose first row names the columns.
    std::vector<std::string> captions;
    for (const TMatrixTextFormatInfo &info : MatrixTextFormats())
        captions.emplace_back(info.caption);
    const int withNames = static_cast<int>(captions.size());
    captions.emplace_back(PasteWithColumnNames);
    const std::optional<int> chosen =
        Dialogs().Choose("Paste special..", "Which format is the text in ?", captions);
    if (!chosen || *chosen < 0 || *chosen > withNames)
        return;
    const QModelIndex current = grid->currentIndex();
    Tell(frame->Paste(
        text, current.isValid() ? current.row() : 0, current.isValid() ? current.column() : 0,
        *chosen == withNames ? TMatrixTextFormat::Csv
                             : MatrixTextFormats()[static_cast<std::size_t>(*chosen)].format,
        *chosen == withNames));
}

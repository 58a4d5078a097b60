// The Edit menu: its items act on the focused edit control.
#include "app/longrun.h"
#include "app/mainwindow.h"

#include "platform/dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextEdit>

namespace {

// Only the first character of the whole text changes: "hello world" becomes "Hello world". Empty
// text has no position 0 and is returned as it is.
QString FirstToUpper(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Replaces the selection, or the whole text when nothing is selected.
template <typename Edit, typename Transform> void TransformText(Edit *edit, Transform transform)
{
    QTextCursor cursor = edit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::Document);
    // selectedText() marks line breaks with the paragraph separator instead of a newline, and
    // insertText() turns that back into paragraphs, so the lines survive. Inserting over a
    // selection replaces it.
    cursor.insertText(transform(cursor.selectedText()));
}

} // namespace

// Commands are told apart by address, so the argument has to be the very object inside m_actions;
// a copy would match nothing. The menu command comes first, then the desktop's undo and redo, and
// the rest goes to the edit that has the focus.
void TFMain::EditCommand(const TCommand &command)
{
    const TActions &c = m_actions;
    if (&command == &c.menu) {
        if (!menuBar()->actions().isEmpty())
            menuBar()->setActiveAction(menuBar()->actions().first());
        return;
    }
    QWidget *focus = QApplication::focusWidget();
    // Undo and redo act on the text being edited, or else on the desktop.
    if ((&command == &c.undo || &command == &c.redo) && !qobject_cast<QLineEdit *>(focus) &&
        !qobject_cast<QTextEdit *>(focus) && !qobject_cast<QPlainTextEdit *>(focus)) {
        TDesktopHistory &history = m_document.History();
        if (&command == &c.undo)
            history.Undo();
        else
            history.Redo();
        return;
    }
    using Transform = QString (*)(QString);
    // Stays null for commands that are no change of case, which the branches below use to tell the
    // two apart.
    Transform transform = nullptr;
    if (&command == &c.intoLower)
        transform = [](QString s) { return s.toLower(); };
    else if (&command == &c.intoUpper)
        transform = [](QString s) { return s.toUpper(); };
    else if (&command == &c.firstToUpper)
        transform = FirstToUpper;

    // Undo, cut, copy, paste and select all are the same on every kind of edit.
    auto common = [&](auto *edit) {
        // True means that the command was one of these and is done; false leaves it to the caller
        // to try a change of case or a save.
        if (&command == &c.undo)
            edit->undo();
        else if (&command == &c.redo)
            edit->redo();
        else if (&command == &c.cut)
            edit->cut();
        else if (&command == &c.copy)
            edit->copy();
        else if (&command == &c.paste)
            edit->paste();
        else if (&command == &c.selectAll)
            edit->selectAll();
        else
            return false;
        return true;
    };
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        if (common(line) || transform == nullptr)
            return;
        if (line->hasSelectedText()) {
            // The start is read before insert(), which replaces the selection and clears it. The
            // new selection uses the changed text's length, since upper case can be longer:
            // "straße" has 6 characters, "STRASSE" 7.
            const int start = line->selectionStart();
            const QString changed = transform(line->selectedText());
            line->insert(changed);
            line->setSelection(start, static_cast<int>(changed.size()));
        } else {
            line->setText(transform(line->text()));
        }
        return;
    }
    auto apply = [&](auto *edit) {
        if (common(edit))
            return;
        if (transform != nullptr) {
            TransformText(edit, transform);
        } else if (&command == &c.saveIntoFile) {
            // Reached only from the two multi-line edits, as a line edit has returned above.
            TFileDialogRequest request;
            request.caption = "Save into file..";
            request.filter = "Text files (*.txt);;All files (*)";
            request.defaultSuffix = "txt";
            const std::optional<std::string> name = Dialogs().SaveFileName(request);
            if (!name)
                return;
            QSaveFile file(QString::fromStdString(*name));
            // A failed open or write skips commit(), so a file already there keeps its contents.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Text) ||
                file.write(edit->toPlainText().toUtf8()) < 0 || !file.commit())
                Dialogs().Error("The file could not be written: " +
                                file.errorString().toStdString());
        }
    };
    // The two classes are not related, so each needs its own cast. With no focus widget both casts
    // give null and nothing happens.
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        apply(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        apply(plain);
}

bool TFMain::RunFrameWork(std::int64_t cells, const std::function<void()> &work)
{
    // The frame hands over work that sees its data read-only
    // (RunFrameReading); it runs as work on the desktop does.
    return RunReading(cells, "Computing..", work,
                      [](const std::function<void()> &task) {
                          // The work itself returns nothing; the true only gives the run a value
                          // to carry, so that has_value() can tell whether it came through.
                          task();
                          return true;
                      })
        .has_value();
}

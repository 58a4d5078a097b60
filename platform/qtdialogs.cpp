/*
 * Answers the program's dialog calls with modal Qt dialogs. The methods build a dialog on the
 * active window, wait for the user and turn Qt's result into the service's own types. Texts enter
 * as UTF-8 through Q, message boxes pass through Plain before they are shown, and chosen file
 * names leave through Chosen, where an empty name means cancelled.
 */
#include "platform/qtdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QWidget *Parent()
{
    // Null while no window of the program is active; the dialog then opens without a parent.
    return QApplication::activeWindow();
}

QString Q(const std::string &text)
{
    return QString::fromStdString(text);
}

// Every text a box shows may hold what came from outside (a file name from
// a server, a cell's text): it is shown as it is, never read as markup.
void Plain(QMessageBox &box)
{
    // Needed because the default, Qt::AutoText, guesses the format and would render a text that
    // looks like HTML.
    box.setTextFormat(Qt::PlainText);
    // Its text can be selected and copied (an address, a file's name).
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void Show(QMessageBox::Icon icon, const QString &title, const std::string &text)
{
    QMessageBox box(icon, title, Q(text), QMessageBox::Ok, Parent());
    Plain(box);
    box.exec();
}

std::optional<std::string> Chosen(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    return name.toStdString();
}

} // namespace

void TQtDialogService::Message(const std::string &text)
{
    Show(QMessageBox::NoIcon, "Quorvel Calculator", text);
}

void TQtDialogService::Information(const std::string &text)
{
    Show(QMessageBox::Information, "Information", text);
}

void TQtDialogService::Error(const std::string &text)
{
    Show(QMessageBox::Critical, "Error", text);
}

TAnswer TQtDialogService::Ask(const std::string &text, bool withCancel)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, "Confirmation", Q(text), buttons, Parent());
    Plain(box);
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TAnswer::Yes;
    case QMessageBox::No:
        return TAnswer::No;
    // Without a Cancel button, whatever is not Yes counts as No, so a caller that did not ask for
    // Cancel never has to handle it.
    default:
        return withCancel ? TAnswer::Cancel : TAnswer::No;
    }
}

TAnswer TQtDialogService::AskYesNo(const std::string &text, bool &showFlag)
{
    if (!showFlag)
        return TAnswer::NotAsked;
    // Replaced by the program's own confirmation window when it is installed.
    QMessageBox box(QMessageBox::Question, "Confirmation", Q(text),
                    QMessageBox::Yes | QMessageBox::No, Parent());
    Plain(box);
    // The box owns the check box, so its state has to be read before box goes out of scope.
    auto *check = new QCheckBox("Do not show it again", &box);
    box.setCheckBox(check);
    const bool yes = box.exec() == QMessageBox::Yes;
    // The flag follows the check box whichever button ends the box: a tick given together with No
    // also makes the next call with this flag return NotAsked.
    showFlag = !check->isChecked();
    return yes ? TAnswer::Yes : TAnswer::No;
}

std::optional<std::string> TQtDialogService::OpenFileName(const TFileDialogRequest &request)
{
    return Chosen(QFileDialog::getOpenFileName(Parent(), Q(request.caption), Q(request.folder),
                                               Q(request.filter)));
}

std::optional<std::string> TQtDialogService::SaveFileName(const TFileDialogRequest &request)
{
    // Built as an object because the static getSaveFileName has no way to set a default suffix.
    // With the suffix "bmp", a typed name "plot" comes back as "plot.bmp", while a name that has a
    // suffix keeps it.
    QFileDialog dialog(Parent(), Q(request.caption), Q(request.folder), Q(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The commands ask their own overwrite questions where they have one.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.fileName.empty())
        dialog.selectFile(Q(request.fileName));
    if (!request.defaultSuffix.empty())
        dialog.setDefaultSuffix(Q(request.defaultSuffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return Chosen(dialog.selectedFiles().first());
}

std::optional<int> TQtDialogService::Choose(const std::string &caption, const std::string &question,
                                            const std::vector<std::string> &options)
{
    QStringList items;
    for (const std::string &option : options)
        items << Q(option);
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(Parent(), Q(caption), Q(question), items, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    // getItem gives back the chosen text, not its position, so the position is looked up: with
    // options A, B, C and B chosen the answer is 1. Equal options all give the position of the
    // first, so a caller that must tell them apart needs distinct texts.
    const qsizetype index = items.indexOf(chosen);
    return index < 0 ? std::nullopt : std::optional<int>(static_cast<int>(index));
}

#include "platform/mnemonics.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStackedWidget>
#include <QWidget>

#include <optional>
#include <vector>

namespace {

// The letter the text's '&' marks (a "&&" is a plain '&'), if any.
std::optional<QChar> MarkedLetter(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return std::nullopt;
}

bool TakesNone(const QString &text)
{
    return text == "OK" || text == "Cancel";
}

} // namespace

QString ShownText(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

QString WithMnemonic(const QString &text, std::set<QChar> &taken)
{
    if (MarkedLetter(text))
        return text;
    // First the words' first letters, then every other letter.
    for (const bool wordStart : {true, false})
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (!c.isLetterOrNumber() || taken.contains(c.toLower()))
                continue;
            if (wordStart != (i == 0 || !text[i - 1].isLetterOrNumber()))
                continue;
            taken.insert(c.toLower());
            return text.left(i) + '&' + text.mid(i);
        }
    return text;
}

void AssignMnemonics(QWidget &dialog)
{
    // The controls in tab order.
    std::vector<QWidget *> controls;
    for (QWidget *widget = dialog.nextInFocusChain(); widget != &dialog && widget != nullptr;
         widget = widget->nextInFocusChain())
        if (dialog.isAncestorOf(widget))
            controls.push_back(widget);
    // A label stands for the field it names.
    const auto labelOf = [&dialog](QWidget *control) -> QLabel * {
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (label->buddy() == control)
                return label;
        return nullptr;
    };
    // The pages of a notebook show one at a time: each page's letters need
    // only differ from each other and from those of the controls around
    // the notebook.
    std::vector<QWidget *> pages;
    for (QStackedWidget *stack : dialog.findChildren<QStackedWidget *>())
        for (int i = 0; i < stack->count(); ++i)
            pages.push_back(stack->widget(i));
    // The innermost page that holds the control (a notebook may sit on the
    // page of another).
    const auto pageOf = [&pages](QWidget *control) -> QWidget * {
        QWidget *inner = nullptr;
        for (QWidget *page : pages)
            if (page->isAncestorOf(control) && (inner == nullptr || inner->isAncestorOf(page)))
                inner = page;
        return inner;
    };
    const auto text = [&labelOf](QWidget *control) -> std::optional<QString> {
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            return button->text();
        if (QLabel *label = labelOf(control); label && label->textFormat() != Qt::RichText)
            return label->text();
        return std::nullopt;
    };
    const auto setText = [&labelOf](QWidget *control, const QString &value) {
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setText(value);
        else if (QLabel *label = labelOf(control))
            label->setText(value);
    };
    const auto assign = [&](QWidget *page, std::set<QChar> taken) {
        for (QWidget *control : controls)
            if (pageOf(control) == page)
                if (const auto shown = text(control))
                    if (const auto letter = MarkedLetter(*shown))
                        taken.insert(*letter);
        for (QWidget *control : controls)
            if (pageOf(control) == page)
                if (const auto shown = text(control);
                    shown && !shown->isEmpty() && !TakesNone(*shown))
                    setText(control, WithMnemonic(*shown, taken));
        return taken;
    };
    const std::set<QChar> around = assign(nullptr, {});
    for (QWidget *page : pages)
        assign(page, around);
}

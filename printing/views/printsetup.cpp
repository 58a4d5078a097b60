/*
 * Edits a set of print settings in a dialog with three tabs. The constructor builds empty
 * controls, Init fills them and remembers the setting object, and OK writes every control back
 * into that same object; Cancel writes nothing. Init must therefore run before the dialog is
 * shown, and the setting must live until it closes. Input that cannot be read raises no message:
 * it is replaced by the old value or, for whole numbers, by a fixed default.
 */
#include "printing/views/printsetup.h"

#include "platform/colorbox.h"

#include "core/generalhelpers.h"
#include "core/numbers.h"
#include "settings/printsetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <charconv>

namespace {

// The length is passed along because a string view need not end with a null character.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An enumeration's names, each item carrying its value; the item of value is
// selected when the list has it, otherwise none.
template <std::size_t N>
void FillEnumList(QComboBox &box, const std::array<std::string_view, N> &names, int value)
{
    // Emptied first, so filling the same box again does not double its items.
    box.clear();
    for (std::size_t i = 0; i < N; ++i)
        box.addItem(Text(names[i]), static_cast<int>(i));
    // A value beyond the list, such as 7 with five names, selects nothing. SelectedValue then
    // returns the old value, so a setting the list does not know survives OK unless the user picks
    // another.
    box.setCurrentIndex(value < static_cast<int>(N) ? value : -1);
}

// The selected item's value, or the old one when nothing is selected.
std::uint8_t SelectedValue(const QComboBox &box, std::uint8_t old)
{
    return box.currentIndex() < 0 ? old : static_cast<std::uint8_t>(box.currentData().toInt());
}

// Gives the fewest digits that read back as the same double, always with a full stop: 0.1 becomes
// "0.1", not a long row of digits. A setting that is shown and saved unedited thus keeps its exact
// value. The longest such text has 24 characters, so the buffer is large enough.
std::string ShortestText(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no closing null, so the end has to come from its result.
    return std::string(buffer, result.ptr);
}

// A whole number as typed, or fallback.
std::int32_t IntegerOr(const QLineEdit &edit, std::int32_t fallback)
{
    const std::string text = Trim(edit.text().toStdString());
    std::int32_t value = 0;
    const char *end = text.data() + text.size();
    // from_chars accepts a minus but no plus, so a leading plus is stepped over: "+12" gives 12.
    const char *start = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(start, end, value);
    // The whole text must be a number that fits 32 bits. "3.5" stops at the point, before the end,
    // and "99999999999" is out of range; both give the fallback, as does an empty field.
    return result.ec == std::errc() && result.ptr == end && start != end ? value : fallback;
}

// A number with either decimal mark, or the old value.
double RealOr(const QLineEdit &edit, double old)
{
    // The parsed number is used only when the conversion reports success; otherwise the old value
    // goes back unchanged.
    double value = 0;
    return TryStrToFloatEx(edit.text().toStdString(), value) ? value : old;
}

// A number with the program's decimal mark, the full stop, or the old value.
double RealWithStopOr(const QLineEdit &edit, double old)
{
    // RealOr would take a comma as the decimal mark, so it is ruled out beforehand: "2,5" keeps
    // the old value while "2.5" is read.
    if (edit.text().contains(','))
        return old;
    return RealOr(edit, old);
}

} // namespace

// Creates the controls without any values. Each one gets its member's name as object name and a
// parent widget, so Qt deletes them together with the dialog.
TFPrintSetup::TFPrintSetup(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Printing setting");
    auto *layout = new QVBoxLayout(this);
    PC = new QTabWidget(this);
    PC->setObjectName("PC");
    layout->addWidget(PC);

    auto lineEdit = [](const char *name, QWidget *parent) {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(name);
        return edit;
    };
    auto comboBox = [](const char *name, QWidget *parent) {
        auto *box = new QComboBox(parent);
        box->setObjectName(name);
        return box;
    };
    auto checkBox = [](const char *name, const char *caption, QWidget *parent) {
        auto *box = new QCheckBox(caption, parent);
        box->setObjectName(name);
        return box;
    };

    // "Base"
    auto *base = new QWidget(PC);
    auto *baseLayout = new QVBoxLayout(base);
    auto *previewForm = new QFormLayout;
    CPrint_PrintPreviewInit = comboBox("CPrint_PrintPreviewInit", base);
    previewForm->addRow("\"Print preview\" dialog initialization:", CPrint_PrintPreviewInit);
    baseLayout->addLayout(previewForm);
    CHPrint_ShowPrinterDialogBeforePrint = checkBox("CHPrint_ShowPrinterDialogBeforePrint",
                                                    "Show printer setup dialog before print", base);
    CHPrint_PrintPreviewMaximalize =
        checkBox("CHPrint_PrintPreviewMaximalize", "Maximalize \"Print preview\" dialog", base);
    baseLayout->addWidget(CHPrint_ShowPrinterDialogBeforePrint);
    baseLayout->addWidget(CHPrint_PrintPreviewMaximalize);
    // Builds one group of font name and size. The last two parameters are references to the member
    // pointers, so the call itself sets the members that Init and BOKClick use later.
    auto fontGroup = [&](const char *caption, const char *listName, const char *editName,
                         QComboBox *&list, QLineEdit *&edit) {
        auto *group = new QGroupBox(caption, base);
        auto *form = new QFormLayout(group);
        list = comboBox(listName, group);
        edit = lineEdit(editName, group);
        form->addRow("Name:", list);
        form->addRow("Size [millimeters]:", edit);
        baseLayout->addWidget(group);
    };
    fontGroup(" Default font ", "CPrint_FontName", "EPrint_FontHeight", CPrint_FontName,
              EPrint_FontHeight);
    fontGroup(" Header font ", "CPrint_FontNameHeader", "EPrint_FontHeightHeader",
              CPrint_FontNameHeader, EPrint_FontHeightHeader);
    fontGroup(" Footer font ", "CPrint_FontNameFooter", "EPrint_FontHeightFooter",
              CPrint_FontNameFooter, EPrint_FontHeightFooter);
    baseLayout->addStretch();
    PC->addTab(base, "Base");

    // "Common"
    auto *common = new QWidget(PC);
    auto *commonLayout = new QVBoxLayout(common);
    auto *commonForm = new QFormLayout;
    CPrint_HeaderType = comboBox("CPrint_HeaderType", common);
    CPrint_FooterType = comboBox("CPrint_FooterType", common);
    EPrint_CustomHeaderText = lineEdit("EPrint_CustomHeaderText", common);
    CPrint_RightFooterMask = comboBox("CPrint_RightFooterMask", common);
    commonForm->addRow("Header printing:", CPrint_HeaderType);
    commonForm->addRow("Footer printing:", CPrint_FooterType);
    commonForm->addRow("Custom text for header:", EPrint_CustomHeaderText);
    commonForm->addRow("Footer mask for date:", CPrint_RightFooterMask);
    commonLayout->addLayout(commonForm);
    // An inner set of tabs for the two kinds of report. Their order counts: ShowGraphReport picks
    // "Graph report" by its index 1.
    PGPrint = new QTabWidget(common);
    PGPrint->setObjectName("PGPrint");
    auto *text = new QWidget(PGPrint);
    text->setObjectName("ChPrint");
    auto *textForm = new QFormLayout(text);
    EPrint_TextRowGap = lineEdit("EPrint_TextRowGap", text);
    EPrint_TreeLevelIndentSpaceCount = lineEdit("EPrint_TreeLevelIndentSpaceCount", text);
    textForm->addRow("Gap between rows [millimetrers] :", EPrint_TextRowGap);
    textForm->addRow("Ident spaces for next level (in list):", EPrint_TreeLevelIndentSpaceCount);
    PGPrint->addTab(text, "Text report");
    auto *graph = new QWidget(PGPrint);
    graph->setObjectName("TabPrintGraph");
    auto *graphForm = new QFormLayout(graph);
    // These captions are long, so a field may move below its caption instead of forcing the dialog
    // wider.
    graphForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    EPrint_GraphGapFactorWidth = lineEdit("EPrint_GraphGapFactorWidth", graph);
    EPrint_GraphGapFactorHeight = lineEdit("EPrint_GraphGapFactorHeight", graph);
    EPrint_GraphHowManyCol = lineEdit("EPrint_GraphHowManyCol", graph);
    EPrint_GraphHowManyRow = lineEdit("EPrint_GraphHowManyRow", graph);
    graphForm->addRow("Horizontal gap between graphs [as ratio from page width 0-1] :",
                      EPrint_GraphGapFactorWidth);
    graphForm->addRow("Vertical gap between graphs [as ratio from page height 0-1] :",
                      EPrint_GraphGapFactorHeight);
    graphForm->addRow("Graph columns count:", EPrint_GraphHowManyCol);
    graphForm->addRow("Graph rows count:", EPrint_GraphHowManyRow);
    PGPrint->addTab(graph, "Graph report");
    commonLayout->addWidget(PGPrint);
    commonLayout->addStretch();
    // Must stay the second tab, since ShowGraphReport addresses it by index 1.
    PC->addTab(common, "Common");

    // "Graph adjustment"
    auto *adjust = new QWidget(PC);
    auto *adjustLayout = new QVBoxLayout(adjust);
    auto *updates = new QLabel("Optional graph updates before print", adjust);
    // Works on a copy of the label's font, so only the underline differs and the family and size
    // stay.
    QFont underlined = updates->font();
    underlined.setUnderline(true);
    updates->setFont(underlined);
    adjustLayout->addWidget(updates);
    auto *colorForm = new QFormLayout;
    CPrint_GraphColor = comboBox("CPrint_GraphColor", adjust);
    colorForm->addRow("Graph backcolor:", CPrint_GraphColor);
    adjustLayout->addLayout(colorForm);
    CHPrint_Legend = checkBox("CHPrint_Legend", "Legend", adjust);
    CHPrint_Title = checkBox("CHPrint_Title", "Main title", adjust);
    CHPrint_TitleX = checkBox("CHPrint_TitleX", "X axis title (bottom)", adjust);
    CHPrint_TitleY = checkBox("CHPrint_TitleY", "Y axis title (left)", adjust);
    CHPrint_VerticalGrid = checkBox("CHPrint_VerticalGrid", "Vertical grid", adjust);
    CHPrint_HorizontalGrid = checkBox("CHPrint_HorizontalGrid", "Horizontal grid", adjust);
    for (QCheckBox *box : {CHPrint_Legend, CHPrint_Title, CHPrint_TitleX, CHPrint_TitleY,
                           CHPrint_VerticalGrid, CHPrint_HorizontalGrid})
        adjustLayout->addWidget(box);
    adjustLayout->addStretch();
    PC->addTab(adjust, "Graph adjustment");

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("BOK");
    // Enter presses OK from the input fields.
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("BCancel");
    // OK goes to BOKClick rather than straight to accept, because the fields have to be stored
    // before the dialog closes. Cancel needs no such step.
    connect(ok, &QPushButton::clicked, this, &TFPrintSetup::BOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The dialog starts on the first tabs; a caller that wants others calls ShowGraphReport after
    // construction.
    PC->setCurrentIndex(0);
    PGPrint->setCurrentIndex(0);
}

// Opens the dialog at the graph report's fields: index 1 is "Common" outside and "Graph report"
// inside. Only the visible tabs change, no values.
void TFPrintSetup::ShowGraphReport()
{
    PC->setCurrentIndex(1);
    PGPrint->setCurrentIndex(1);
}

// Keeps the address of the setting, not a copy, and only reads from it here. It may be called
// again, as texts are replaced and lists emptied before they are filled.
void TFPrintSetup::Init(TPrintSetting &setting, const std::vector<std::string> &fontNames)
{
    EditedSetting = &setting;
    FillEnumList(*CPrint_HeaderType, HeaderTypeNames, setting.HeaderType());
    FillEnumList(*CPrint_FooterType, FooterTypeNames, setting.FooterType());
    FillEnumList(*CPrint_RightFooterMask, RightFooterMaskNames, setting.RightFooterMask());
    FillEnumList(*CPrint_PrintPreviewInit, PrintPreviewInitNames, setting.PrintPreviewInit());
    EPrint_CustomHeaderText->setText(QString::fromStdString(setting.CustomHeaderText()));
    EPrint_TextRowGap->setText(QString::number(setting.TextRowGap()));
    EPrint_GraphHowManyCol->setText(QString::number(setting.GraphHowManyCol()));
    EPrint_GraphHowManyRow->setText(QString::number(setting.GraphHowManyRow()));
    EPrint_TreeLevelIndentSpaceCount->setText(QString::number(setting.TreeLevelIndentSpaceCount()));
    // Real numbers go through ShortestText so that the digits shown read back as the same value;
    // whole numbers need no such care.
    auto real = [](QLineEdit *edit, double value) {
        edit->setText(QString::fromStdString(ShortestText(value)));
    };
    real(EPrint_GraphGapFactorWidth, setting.GraphGapFactorWidth());
    real(EPrint_GraphGapFactorHeight, setting.GraphGapFactorHeight());
    real(EPrint_FontHeight, setting.FontHeight());
    real(EPrint_FontHeightHeader, setting.FontHeightHeader());
    real(EPrint_FontHeightFooter, setting.FontHeightFooter());
    QStringList fonts;
    for (const std::string &name : fontNames)
        fonts.append(QString::fromStdString(name));
    auto fontList = [&fonts](QComboBox *box, const std::string &name) {
        box->clear();
        box->addItems(fonts);
        // A font missing from the list gives index -1 and so no selection; BOKClick then leaves
        // the stored name alone.
        box->setCurrentIndex(fonts.indexOf(QString::fromStdString(name)));
    };
    fontList(CPrint_FontName, setting.FontName());
    fontList(CPrint_FontNameHeader, setting.FontNameHeader());
    fontList(CPrint_FontNameFooter, setting.FontNameFooter());
    CHPrint_ShowPrinterDialogBeforePrint->setChecked(setting.ShowPrinterDialogBeforePrint());
    CHPrint_PrintPreviewMaximalize->setChecked(setting.PrintPreviewMaximalize());
    CHPrint_Legend->setChecked(setting.Legend());
    CHPrint_Title->setChecked(setting.Title());
    CHPrint_TitleX->setChecked(setting.TitleX());
    CHPrint_TitleY->setChecked(setting.TitleY());
    CHPrint_VerticalGrid->setChecked(setting.VerticalGrid());
    CHPrint_HorizontalGrid->setChecked(setting.HorizontalGrid());
    // The named colours, and the setting's own when it is none of them.
    CPrint_GraphColor->clear();
    // The list has to be complete before SelectColor looks for the setting's colour in it.
    FillColorNames(*CPrint_GraphColor);
    SelectColor(*CPrint_GraphColor, setting.GraphColor());
}

// Copies each control into the setting and then closes with success. If Init was never called
// there is nothing to write to, and the dialog just closes.
void TFPrintSetup::BOKClick()
{
    if (EditedSetting == nullptr) {
        accept();
        return;
    }
    TPrintSetting &s = *EditedSetting;
    s.SetHeaderType(SelectedValue(*CPrint_HeaderType, s.HeaderType()));
    s.SetFooterType(SelectedValue(*CPrint_FooterType, s.FooterType()));
    s.SetCustomHeaderText(EPrint_CustomHeaderText->text().toStdString());
    s.SetRightFooterMask(SelectedValue(*CPrint_RightFooterMask, s.RightFooterMask()));
    // Whole numbers fall back to a fixed default, not to the old value: "abc" as the column count
    // stores 2 even if it was 3 before. The real numbers below keep their old value instead.
    s.SetTextRowGap(IntegerOr(*EPrint_TextRowGap, 1));
    s.SetGraphGapFactorWidth(RealOr(*EPrint_GraphGapFactorWidth, s.GraphGapFactorWidth()));
    s.SetGraphGapFactorHeight(RealOr(*EPrint_GraphGapFactorHeight, s.GraphGapFactorHeight()));
    s.SetGraphHowManyCol(IntegerOr(*EPrint_GraphHowManyCol, 2));
    s.SetGraphHowManyRow(IntegerOr(*EPrint_GraphHowManyRow, 2));
    s.SetTreeLevelIndentSpaceCount(IntegerOr(*EPrint_TreeLevelIndentSpaceCount, 0));
    // An empty selection means the stored font is not in the list, so its name is kept rather than
    // replaced by an empty text.
    auto font = [](const QComboBox *box, const std::string &old) {
        return box->currentIndex() < 0 ? old : box->currentText().toStdString();
    };
    s.SetFontName(font(CPrint_FontName, s.FontName()));
    // Font sizes accept only the full stop, while the gap ratios above accept a comma too.
    s.SetFontHeight(RealWithStopOr(*EPrint_FontHeight, s.FontHeight()));
    s.SetFontNameHeader(font(CPrint_FontNameHeader, s.FontNameHeader()));
    s.SetFontHeightHeader(RealWithStopOr(*EPrint_FontHeightHeader, s.FontHeightHeader()));
    s.SetFontNameFooter(font(CPrint_FontNameFooter, s.FontNameFooter()));
    s.SetFontHeightFooter(RealWithStopOr(*EPrint_FontHeightFooter, s.FontHeightFooter()));
    s.SetShowPrinterDialogBeforePrint(CHPrint_ShowPrinterDialogBeforePrint->isChecked());
    s.SetPrintPreviewMaximalize(CHPrint_PrintPreviewMaximalize->isChecked());
    // With nothing selected the current value is passed in and written back, so the setting does
    // not change.
    s.SetPrintPreviewInit(SelectedValue(*CPrint_PrintPreviewInit, s.PrintPreviewInit()));
    s.SetGraphColor(SelectedColor(*CPrint_GraphColor, s.GraphColor()));
    s.SetLegend(CHPrint_Legend->isChecked());
    s.SetTitle(CHPrint_Title->isChecked());
    s.SetTitleX(CHPrint_TitleX->isChecked());
    s.SetTitleY(CHPrint_TitleY->isChecked());
    s.SetVerticalGrid(CHPrint_VerticalGrid->isChecked());
    s.SetHorizontalGrid(CHPrint_HorizontalGrid->isChecked());
    // Comes last, as callers act on the setting as soon as exec returns.
    accept();
}

// True means OK was pressed and setting has been updated in place, which does not imply that any
// value differs. On false it is untouched. The dialog is modal, so the reference needs to hold
// only for this call.
bool EditPrintSettings(QWidget *parent, TPrintSetting &setting,
                       const std::vector<std::string> &fontNames)
{
    TFPrintSetup dialog(parent);
    dialog.Init(setting, fontNames);
    return dialog.exec() == QDialog::Accepted;
}

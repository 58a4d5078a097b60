/*
 * Edits one TPrintSetting in a dialog of tabs. Init fills the controls from the setting and keeps
 * a pointer to it; nothing is written until OK, when BOKClick lets RefusesAField check the numbers
 * and then stores all fields in one go. The check and the storing read the text through the same
 * small functions, so both accept the same input. Cancel leaves the setting as it was. Init has to
 * come before exec, and the setting has to outlive the dialog; EditPrintSettings wraps these steps
 * for a caller.
 */
#include "printing/views/printsetup.h"

#include "platform/mnemonics.h"

#include "platform/dialogs.h"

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
#include <limits>

namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An enumeration's names, each item carrying its value; the item of value is
// selected when the list has it, otherwise none.
template <std::size_t N>
void FillEnumList(QComboBox &box, const std::array<std::string_view, N> &names, int value)
{
    // The position in names is the stored value, so the order of the names must follow those
    // values. A value past the end selects nothing: with 3 names, 5 gives -1, and SelectedValue
    // then hands the old 5 back on OK, so an unknown value survives the dialog.
    box.clear();
    for (std::size_t i = 0; i < N; ++i)
        box.addItem(Text(names[i]), static_cast<int>(i));
    box.setCurrentIndex(value < static_cast<int>(N) ? value : -1);
}

// The selected item's value, or the old one when nothing is selected.
std::uint8_t SelectedValue(const QComboBox &box, std::uint8_t old)
{
    return box.currentIndex() < 0 ? old : static_cast<std::uint8_t>(box.currentData().toInt());
}

std::string ShortestText(double value)
{
    // The shortest digits that read back as the same double are written, 0.1 as "0.1" and 4.0 as
    // "4", with a full stop whatever the locale, which is the mark RealWithStopOr demands. No null
    // character is added, so the string ends at result.ptr. The longest such text is 24
    // characters, so 32 are enough.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A whole number as typed, or fallback.
std::int32_t IntegerOr(const QLineEdit &edit, std::int32_t fallback)
{
    const std::string text = Trim(edit.text().toStdString());
    std::int32_t value = 0;
    const char *end = text.data() + text.size();
    // from_chars takes a minus but no plus, so one leading plus is skipped by hand: "+5" gives 5.
    const char *start = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(start, end, value);
    // All of the text has to be used up: "5x" stops early, "+" has no digits and 99999999999
    // overflows, so each of them returns the fallback.
    return result.ec == std::errc() && result.ptr == end && start != end ? value : fallback;
}

// A number with either decimal mark, or the old value.
double RealOr(const QLineEdit &edit, double old)
{
    double value = 0;
    // On failure old is returned whatever the parser left in value, so a caller can pass a marker
    // such as NaN to learn of it.
    return TryStrToFloatEx(edit.text().toStdString(), value) ? value : old;
}

// A number with the program's decimal mark, the full stop, or the old value.
double RealWithStopOr(const QLineEdit &edit, double old)
{
    // RealOr would take the comma as a decimal mark, so it is turned away first: "3,5" returns
    // old, "3.5" returns 3.5.
    if (edit.text().contains(','))
        return old;
    return RealOr(edit, old);
}

} // namespace

TFPrintSetup::TFPrintSetup(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Printing setting");
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("PC");
    layout->addWidget(m_pages);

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
    auto *base = new QWidget(m_pages);
    auto *baseLayout = new QVBoxLayout(base);
    auto *previewForm = new QFormLayout;
    m_printPreviewInit = comboBox("CPrint_PrintPreviewInit", base);
    previewForm->addRow("\"Print preview\" dialog initialization:", m_printPreviewInit);
    baseLayout->addLayout(previewForm);
    m_showPrinterDialogBeforePrint = checkBox("CHPrint_ShowPrinterDialogBeforePrint",
                                              "Show printer setup dialog before print", base);
    m_printPreviewMaximalize =
        checkBox("CHPrint_PrintPreviewMaximalize", "Maximalize \"Print preview\" dialog", base);
    baseLayout->addWidget(m_showPrinterDialogBeforePrint);
    baseLayout->addWidget(m_printPreviewMaximalize);
    // list and edit are references to the member pointers, so each call both builds a group and
    // sets the two members that Init and BOKClick use. The groups stand on the page in the order
    // of the calls.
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
    fontGroup(" Default font ", "CPrint_FontName", "EPrint_FontHeight", m_fontName, m_fontHeight);
    fontGroup(" Header font ", "CPrint_FontNameHeader", "EPrint_FontHeightHeader", m_fontNameHeader,
              m_fontHeightHeader);
    fontGroup(" Footer font ", "CPrint_FontNameFooter", "EPrint_FontHeightFooter", m_fontNameFooter,
              m_fontHeightFooter);
    baseLayout->addStretch();
    m_pages->addTab(base, "Base");

    // "Common"
    auto *common = new QWidget(m_pages);
    auto *commonLayout = new QVBoxLayout(common);
    auto *commonForm = new QFormLayout;
    m_headerType = comboBox("CPrint_HeaderType", common);
    m_footerType = comboBox("CPrint_FooterType", common);
    m_customHeaderText = lineEdit("EPrint_CustomHeaderText", common);
    m_rightFooterMask = comboBox("CPrint_RightFooterMask", common);
    commonForm->addRow("Header printing:", m_headerType);
    commonForm->addRow("Footer printing:", m_footerType);
    commonForm->addRow("Custom text for header:", m_customHeaderText);
    commonForm->addRow("Footer mask for date:", m_rightFooterMask);
    commonLayout->addLayout(commonForm);
    m_commonPages = new QTabWidget(common);
    m_commonPages->setObjectName("PGPrint");
    auto *text = new QWidget(m_commonPages);
    text->setObjectName("ChPrint");
    auto *textForm = new QFormLayout(text);
    m_textRowGap = lineEdit("EPrint_TextRowGap", text);
    m_treeLevelIndentSpaceCount = lineEdit("EPrint_TreeLevelIndentSpaceCount", text);
    textForm->addRow("Gap between rows [millimetrers] :", m_textRowGap);
    textForm->addRow("Ident spaces for next level (in list):", m_treeLevelIndentSpaceCount);
    m_commonPages->addTab(text, "Text report");
    auto *graph = new QWidget(m_commonPages);
    graph->setObjectName("TabPrintGraph");
    auto *graphForm = new QFormLayout(graph);
    graphForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    m_graphGapFactorWidth = lineEdit("EPrint_GraphGapFactorWidth", graph);
    m_graphGapFactorHeight = lineEdit("EPrint_GraphGapFactorHeight", graph);
    m_graphHowManyCol = lineEdit("EPrint_GraphHowManyCol", graph);
    m_graphHowManyRow = lineEdit("EPrint_GraphHowManyRow", graph);
    graphForm->addRow("Horizontal gap between graphs [as ratio from page width 0-1] :",
                      m_graphGapFactorWidth);
    graphForm->addRow("Vertical gap between graphs [as ratio from page height 0-1] :",
                      m_graphGapFactorHeight);
    graphForm->addRow("Graph columns count:", m_graphHowManyCol);
    graphForm->addRow("Graph rows count:", m_graphHowManyRow);
    // ShowGraphReport selects this tab, and "Common" around it, by index 1, so both have to stay
    // second in their rows of tabs.
    m_commonPages->addTab(graph, "Graph report");
    commonLayout->addWidget(m_commonPages);
    commonLayout->addStretch();
    m_pages->addTab(common, "Common");

    // "Graph adjustment"
    auto *adjust = new QWidget(m_pages);
    auto *adjustLayout = new QVBoxLayout(adjust);
    auto *updates = new QLabel("Optional graph updates before print", adjust);
    QFont underlined = updates->font();
    underlined.setUnderline(true);
    updates->setFont(underlined);
    adjustLayout->addWidget(updates);
    auto *colorForm = new QFormLayout;
    m_graphColor = comboBox("CPrint_GraphColor", adjust);
    colorForm->addRow("Graph backcolor:", m_graphColor);
    adjustLayout->addLayout(colorForm);
    m_legend = checkBox("CHPrint_Legend", "Legend", adjust);
    m_title = checkBox("CHPrint_Title", "Main title", adjust);
    m_titleX = checkBox("CHPrint_TitleX", "X axis title (bottom)", adjust);
    m_titleY = checkBox("CHPrint_TitleY", "Y axis title (left)", adjust);
    m_verticalGrid = checkBox("CHPrint_VerticalGrid", "Vertical grid", adjust);
    m_horizontalGrid = checkBox("CHPrint_HorizontalGrid", "Horizontal grid", adjust);
    for (QCheckBox *box : {m_legend, m_title, m_titleX, m_titleY, m_verticalGrid, m_horizontalGrid})
        adjustLayout->addWidget(box);
    adjustLayout->addStretch();
    m_pages->addTab(adjust, "Graph adjustment");

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("BOK");
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("BCancel");
    // Connected to BOKClick and not to accept, so that a refused field keeps the dialog open.
    connect(ok, &QPushButton::clicked, this, &TFPrintSetup::BOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    m_pages->setCurrentIndex(0);
    m_commonPages->setCurrentIndex(0);
    AssignMnemonics(*this);
}

void TFPrintSetup::ShowGraphReport()
{
    // The outer index is "Common", the inner one "Graph report". Only the tabs are turned and no
    // value changes, so it can be called before or after Init.
    m_pages->setCurrentIndex(1);
    m_commonPages->setCurrentIndex(1);
}

void TFPrintSetup::Init(TPrintSetting &setting, const std::vector<std::string> &fontNames)
{
    // Keeps the address, not a copy: BOKClick writes to this very object. A second call to Init
    // replaces it and refills the controls.
    m_editedSetting = &setting;
    FillEnumList(*m_headerType, HeaderTypeNames, setting.HeaderType());
    FillEnumList(*m_footerType, FooterTypeNames, setting.FooterType());
    FillEnumList(*m_rightFooterMask, RightFooterMaskNames, setting.RightFooterMask());
    FillEnumList(*m_printPreviewInit, PrintPreviewInitNames, setting.PrintPreviewInit());
    m_customHeaderText->setText(QString::fromStdString(setting.CustomHeaderText()));
    m_textRowGap->setText(QString::number(setting.TextRowGap()));
    m_graphHowManyCol->setText(QString::number(setting.GraphHowManyCol()));
    m_graphHowManyRow->setText(QString::number(setting.GraphHowManyRow()));
    m_treeLevelIndentSpaceCount->setText(QString::number(setting.TreeLevelIndentSpaceCount()));
    auto real = [](QLineEdit *edit, double value) {
        // The digits shown have to identify the stored double exactly; with fewer of them, OK
        // would change a value the user did not touch.
        edit->setText(QString::fromStdString(ShortestText(value)));
    };
    real(m_graphGapFactorWidth, setting.GraphGapFactorWidth());
    real(m_graphGapFactorHeight, setting.GraphGapFactorHeight());
    real(m_fontHeight, setting.FontHeight());
    real(m_fontHeightHeader, setting.FontHeightHeader());
    real(m_fontHeightFooter, setting.FontHeightFooter());
    QStringList fonts;
    for (const std::string &name : fontNames)
        fonts.append(QString::fromStdString(name));
    auto fontList = [&fonts](QComboBox *box, const std::string &name) {
        box->clear();
        box->addItems(fonts);
        // A font missing from the list gives indexOf -1 and so no selection; BOKClick then keeps
        // the stored name instead of swapping it for another.
        box->setCurrentIndex(fonts.indexOf(QString::fromStdString(name)));
    };
    fontList(m_fontName, setting.FontName());
    fontList(m_fontNameHeader, setting.FontNameHeader());
    fontList(m_fontNameFooter, setting.FontNameFooter());
    m_showPrinterDialogBeforePrint->setChecked(setting.ShowPrinterDialogBeforePrint());
    m_printPreviewMaximalize->setChecked(setting.PrintPreviewMaximalize());
    m_legend->setChecked(setting.Legend());
    m_title->setChecked(setting.Title());
    m_titleX->setChecked(setting.TitleX());
    m_titleY->setChecked(setting.TitleY());
    m_verticalGrid->setChecked(setting.VerticalGrid());
    m_horizontalGrid->setChecked(setting.HorizontalGrid());
    // The named colours, and the setting's own when it is none of them.
    m_graphColor->clear();
    FillColorNames(*m_graphColor);
    SelectColor(*m_graphColor, setting.GraphColor());
}

// Goes through the number fields in table order and stops at the first bad one, after telling the
// user and moving to it. True means that BOKClick must not store anything; because the checks run
// before the first setter, the setting is not left half changed.
bool TFPrintSetup::RefusesAField()
{
    // Every number as the print can use it; one that is not is refused
    // where it was typed, with what the field takes, never dropped in
    // silence (a font of "-2" mm printed its footer in a 1-pixel font).
    struct TField {
        // whole picks IntegerOr; otherwise eitherMark picks between RealOr and RealWithStopOr. The
        // choice has to match the reader BOKClick uses for that field, or a text could pass here
        // and be dropped there. low and high are themselves allowed values.
        QLineEdit *edit;
        const char *name;
        bool whole;
        double low;
        double high;
        bool eitherMark = false;
    };
    // With two bad fields the one higher up is reported. A new numeric field of the dialog needs a
    // row here, or BOKClick would put its fallback in place of bad text without a word.
    const TField fields[] = {
        {m_fontHeight, "The default font's size", false, 0.5, 50},
        {m_fontHeightHeader, "The header font's size", false, 0.5, 50},
        {m_fontHeightFooter, "The footer font's size", false, 0.5, 50},
        {m_textRowGap, "The gap between rows", true, 0, 50},
        {m_treeLevelIndentSpaceCount, "The indent spaces", true, 0, 20},
        {m_graphGapFactorWidth, "The horizontal gap between graphs", false, 0, 0.45, true},
        {m_graphGapFactorHeight, "The vertical gap between graphs", false, 0, 0.45, true},
        {m_graphHowManyCol, "The graph columns count", true, 1, 20},
        {m_graphHowManyRow, "The graph rows count", true, 1, 20},
    };
    for (const TField &field : fields) {
        const std::string text = Trim(field.edit->text().toStdString());
        bool usable = false;
        if (field.whole) {
            // The smallest int stands for unreadable text; it lies below every low in the table,
            // so no valid entry is lost. "2.5" and "abc" both end up as it.
            const std::int32_t value = IntegerOr(*field.edit, std::numeric_limits<int>::min());
            usable = value != std::numeric_limits<int>::min() && value >= field.low &&
                     value <= field.high;
        } else {
            // NaN stands for unreadable text. Ordered comparisons with NaN are false, so usable
            // turns out false with no separate test.
            constexpr double None = std::numeric_limits<double>::quiet_NaN();
            const double value =
                field.eitherMark ? RealOr(*field.edit, None) : RealWithStopOr(*field.edit, None);
            usable = value >= field.low && value <= field.high;
        }
        if (usable)
            continue;
        // Gives the limits as short as they stand in the table, "0.5 to 50" for a font. A row
        // count of 0 is answered with: The graph rows count: "0" is not a whole number from 1 to
        // 20.
        const std::string range = ShortestText(field.low) + " to " + ShortestText(field.high);
        Dialogs().Message(std::string(field.name) + ": \"" + text + "\" is not " +
                          (field.whole        ? "a whole number"
                           : field.eitherMark ? "a number"
                                              : "a number (with a full stop)") +
                          " from " + range + ".");
        // The field's page, and the field, for the correction.
        for (QTabWidget *pages : {m_pages, m_commonPages})
            for (int i = 0; i < pages->count(); ++i)
                if (pages->widget(i)->isAncestorOf(field.edit))
                    pages->setCurrentIndex(i);
        // Focus comes after the tabs are turned, so the field is visible by then. A field of
        // "Graph report" turned both rows of tabs, a font size only the outer one. With its text
        // selected, typing replaces it.
        field.edit->setFocus();
        field.edit->selectAll();
        return true;
    }
    return false;
}

void TFPrintSetup::BOKClick()
{
    // Without Init there is nothing to write to, so OK simply closes the dialog.
    if (m_editedSetting == nullptr) {
        accept();
        return;
    }
    if (RefusesAField())
        return;
    TPrintSetting &s = *m_editedSetting;
    s.SetHeaderType(SelectedValue(*m_headerType, s.HeaderType()));
    s.SetFooterType(SelectedValue(*m_footerType, s.FooterType()));
    s.SetCustomHeaderText(m_customHeaderText->text().toStdString());
    s.SetRightFooterMask(SelectedValue(*m_rightFooterMask, s.RightFooterMask()));
    // RefusesAField has just read the same texts with the same readers, so the second arguments of
    // the number readers below do not come into play on this path.
    s.SetTextRowGap(IntegerOr(*m_textRowGap, 1));
    // RealOr here matches eitherMark in the table: "0,1" and "0.1" are both stored as 0.1. The
    // font sizes below take the full stop only.
    s.SetGraphGapFactorWidth(RealOr(*m_graphGapFactorWidth, s.GraphGapFactorWidth()));
    s.SetGraphGapFactorHeight(RealOr(*m_graphGapFactorHeight, s.GraphGapFactorHeight()));
    s.SetGraphHowManyCol(IntegerOr(*m_graphHowManyCol, 2));
    s.SetGraphHowManyRow(IntegerOr(*m_graphHowManyRow, 2));
    s.SetTreeLevelIndentSpaceCount(IntegerOr(*m_treeLevelIndentSpaceCount, 0));
    auto font = [](const QComboBox *box, const std::string &old) {
        // With nothing selected the current text would be empty and wipe the stored font name.
        return box->currentIndex() < 0 ? old : box->currentText().toStdString();
    };
    s.SetFontName(font(m_fontName, s.FontName()));
    s.SetFontHeight(RealWithStopOr(*m_fontHeight, s.FontHeight()));
    s.SetFontNameHeader(font(m_fontNameHeader, s.FontNameHeader()));
    s.SetFontHeightHeader(RealWithStopOr(*m_fontHeightHeader, s.FontHeightHeader()));
    s.SetFontNameFooter(font(m_fontNameFooter, s.FontNameFooter()));
    s.SetFontHeightFooter(RealWithStopOr(*m_fontHeightFooter, s.FontHeightFooter()));
    s.SetShowPrinterDialogBeforePrint(m_showPrinterDialogBeforePrint->isChecked());
    s.SetPrintPreviewMaximalize(m_printPreviewMaximalize->isChecked());
    s.SetPrintPreviewInit(SelectedValue(*m_printPreviewInit, s.PrintPreviewInit()));
    s.SetGraphColor(SelectedColor(*m_graphColor, s.GraphColor()));
    s.SetLegend(m_legend->isChecked());
    s.SetTitle(m_title->isChecked());
    s.SetTitleX(m_titleX->isChecked());
    s.SetTitleY(m_titleY->isChecked());
    s.SetVerticalGrid(m_verticalGrid->isChecked());
    s.SetHorizontalGrid(m_horizontalGrid->isChecked());
    // Comes last, so that a caller who gets Accepted from exec finds the setting already updated;
    // the preview renders its pages again at that point.
    accept();
}

bool EditPrintSettings(QWidget *parent, TPrintSetting &setting,
                       const std::vector<std::string> &fontNames)
{
    TFPrintSetup dialog(parent);
    dialog.Init(setting, fontNames);
    // True means that OK was pressed, not that a value differs; on false the setting is unchanged.
    return dialog.exec() == QDialog::Accepted;
}

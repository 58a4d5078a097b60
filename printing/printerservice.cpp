/*
 * Decides which font names count as printable and holds the printer that jobs are laid out for.
 * Both font methods of the service go through the free functions here, so a name in the list and a
 * single name are judged by the same test. The dialogs work directly on the shared QPrinter, so
 * what the user picks there affects later layouts.
 */
#include "printing/printerservice.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <array>

namespace {

// Names the stored settings use and the families that print with the same
// metrics on this platform (from fonts-liberation2 and the Croscore fonts).
struct TMetricAlias {
    const char *name;
    std::array<const char *, 2> families;
};
constexpr std::array<TMetricAlias, 3> MetricAliases = {{
    {"Courier New", {"Liberation Mono", "Cousine"}},
    {"Arial", {"Liberation Sans", "Arimo"}},
    {"Times New Roman", {"Liberation Serif", "Tinos"}},
}};

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool InDatabase(const QString &family)
{
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.begin(), families.end(),
                       [&](const QString &f) { return SameName(f, family); });
}

} // namespace

bool FontOffered(const std::string &name)
{
    const QString family = QString::fromStdString(name);
    if (family.trimmed().isEmpty())
        return false;
    if (InDatabase(family))
        return true;
    for (const TMetricAlias &alias : MetricAliases) {
        // The first alias that matches settles the answer. For "arial" without such a family
        // installed, the name is resolved by the font system: "Liberation Sans" or "Arimo" gives
        // true, any other substitute gives false, because its widths could differ.
        if (!SameName(family, alias.name))
            continue;
        const QString resolved = QFontInfo(QFont(family)).family();
        return std::any_of(alias.families.begin(), alias.families.end(),
                           [&](const char *f) { return SameName(resolved, f); });
    }
    return false;
}

std::vector<std::string> PrinterFontNames()
{
    QStringList names = QFontDatabase::families();
    for (const TMetricAlias &alias : MetricAliases) {
        // An installed family is in the list already, so only names that resolve to a metric twin
        // are added.
        if (!InDatabase(alias.name) && FontOffered(alias.name))
            names.append(alias.name);
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    names.removeDuplicates();
    std::vector<std::string> result;
    result.reserve(names.size());
    for (const QString &name : names)
        result.push_back(name.toStdString());
    return result;
}

bool TPrinterService::HasFont(const std::string &name) const
{
    return FontOffered(name);
}

std::vector<std::string> TPrinterService::FontNames() const
{
    return PrinterFontNames();
}

TSystemPrinter::TSystemPrinter() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Without a printer the job still prints: into a PDF file on A4.
    m_pdfOnly = QPrinterInfo::availablePrinters().isEmpty();
    // The output format and paper are set here, before a print object can measure the printer.
    if (m_pdfOnly) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setPageSize(QPageSize(QPageSize::A4));
    }
}

TSystemPrinter::~TSystemPrinter() = default;

QPrinter &TSystemPrinter::Printer()
{
    return *m_printer;
}

void TPrinterService::PageSetupDialog(QWidget *parent)
{
    QPageSetupDialog dialog(&Printer(), parent);
    dialog.exec();
}

bool TSystemPrinter::PrintDialog(QWidget *parent)
{
    QPrintDialog dialog(m_printer.get(), parent);
    // The dialog writes its choices into the printer itself, so pages built earlier may no longer
    // match its paper or resolution.
    return dialog.exec() == QDialog::Accepted;
}

#pragma once

#include <QString>
#include <QStringList>

namespace quellin::testing {

/// What the lines --print-menu prints become elsewhere, derived from the printed lines
/// alone: the rows at the top of the status menu, and the lines of the copied report.
namespace PrintedMenu {

/// The report's rows of the status menu, as ExportedMenu::rows gives them: the verdict, an
/// empty row for each divider, the headings, the checks' and the steps' titles.
QStringList menuRows(const QStringList& printed);

/// The verified-on line that ends the printout.
QString verifiedOn(const QStringList& printed);

/// The lines of the copied report other than details and fixes, in order: the verdict, an
/// empty line and "■ " with the heading for each group, each check's mark and title, and
/// each step's mark and title indented by three spaces.
QStringList reportLines(const QStringList& printed);

} // namespace PrintedMenu

} // namespace quellin::testing

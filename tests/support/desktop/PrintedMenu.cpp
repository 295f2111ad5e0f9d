#include "tests/support/desktop/PrintedMenu.h"

namespace quellin::testing::PrintedMenu {

namespace {

// The report's part: everything before the empty line and the verified-on line.
QStringList reportPart(const QStringList& printed) {
    return printed.size() < 2 ? QStringList() : printed.mid(0, printed.size() - 2);
}

bool isHeading(const QString& line) {
    return line.startsWith(QStringLiteral("-- ")) && line.endsWith(QStringLiteral(" --"));
}

QString heading(const QString& line) {
    return line.mid(3, line.size() - 6);
}

// A check or step line without its mark: what follows the first space after the indent.
QString withoutMark(const QString& line) {
    const auto text = line.trimmed();
    return text.mid(text.indexOf(u' ') + 1);
}

// The verdict line: "[level] " and the sentence.
QString verdict(const QString& line) {
    return line.mid(line.indexOf(u']') + 2);
}

} // namespace

QStringList menuRows(const QStringList& printed) {
    const auto lines = reportPart(printed);
    QStringList rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        if (i == 0) {
            rows << verdict(line);
        } else if (line.isEmpty()) {
            rows << QString();
        } else if (isHeading(line)) {
            rows << heading(line);
        } else {
            rows << withoutMark(line);
        }
    }
    return rows;
}

QString verifiedOn(const QStringList& printed) {
    return printed.isEmpty() ? QString() : printed.last();
}

QStringList reportLines(const QStringList& printed) {
    const auto lines = reportPart(printed);
    QStringList report;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        if (i == 0) {
            report << verdict(line);
        } else if (isHeading(line)) {
            report << QStringLiteral("■ ") + heading(line);
        } else if (line.startsWith(u' ')) {
            report << QStringLiteral("   ") + line.trimmed(); // a step
        } else {
            report << line; // an empty line, or a check's mark and title
        }
    }
    return report;
}

} // namespace quellin::testing::PrintedMenu

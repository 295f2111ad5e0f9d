/*
 * Prepares one simulated Mac and the desktop its programs run on. The constructor copies the
 * example tree, sets the session's variables, then brings up locale, bus and display in that
 * order, stopping at the first failure and keeping its reason in m_problem. Programs are then run
 * through the session, while the tool methods read and rewrite files in the copied tree, so a
 * later program run meets the changed Mac.
 */
#include "tests/support/desktop/MacDesktop.h"

#include <QFile>
#include <filesystem>
#include <system_error>

namespace quellin::testing {

namespace fs = std::filesystem;

MacDesktop::MacDesktop(const QString& example, const QString& lang) {
    std::error_code failed;
    fs::copy(fs::path(QUELLIN_SOURCE_DIR) / "examples" / "macs" / example.toStdString(),
             m_mac.root(), fs::copy_options::recursive, failed);
    if (failed) {
        m_problem = QStringLiteral("no copy of ") + example + QStringLiteral(": ") +
                    QString::fromStdString(failed.message());
        return;
    }
    // Set only once the copy exists, and before the bus, the display or any program is started.
    m_session.setVariable(QStringLiteral("QUELLIN_SYSTEM_ROOT"),
                          QString::fromStdString(m_mac.root().string()));
    m_session.setVariable(QStringLiteral("TZ"), QStringLiteral("UTC"));
    // The tests follow the application by its log lines, in the toolkit's own format.
    m_session.setVariable(QStringLiteral("QT_LOGGING_RULES"),
                          QStringLiteral("com.doravik.check.*.info=true"));
    m_session.setVariable(QStringLiteral("QT_MESSAGE_PATTERN"), {});
    // Each step is tried only when the one before it succeeded, so m_problem names the first
    // failure and stays empty when all three work.
    if (!m_session.setLocale(lang)) {
        m_problem = QStringLiteral("the locale ") + lang +
                    QStringLiteral(" is not there and could not be built (package locales)");
    } else if (m_session.startBus().isEmpty()) {
        m_problem = QStringLiteral("no session bus");
    } else if (m_session.startDisplay().isEmpty()) {
        m_problem = QStringLiteral("no display");
    }
}

QProcess* MacDesktop::startProgram(const QStringList& arguments) {
    return m_session.start(QStringLiteral(DORAVIK_CHECK_PROGRAM), arguments);
}

std::optional<QByteArray> MacDesktop::runProgram(const QStringList& arguments) const {
    return m_session.run(QStringLiteral(DORAVIK_CHECK_PROGRAM), arguments);
}

bool MacDesktop::waitForFirstCheck(QProcess& application, QByteArray& said) {
    // Text gathers in `said` across rounds, so a marker split between two reads is still found. A
    // program that exits ends the wait early, and the last condition then turns the result into
    // false even if the marker had come.
    return QTest::qWaitFor(
               [&] {
                   application.waitForReadyRead(100);
                   said += application.readAllStandardError();
                   return said.contains("backup: ") || application.state() == QProcess::NotRunning;
               },
               DesktopSession::patienceMs) &&
           application.state() == QProcess::Running;
}

QStringList MacDesktop::printedMenu() const {
    auto lines =
        QString::fromUtf8(runProgram({QStringLiteral("--print-menu")}).value_or(QByteArray()))
            .split(u'\n');
    // "a\nb\n" splits into "a", "b" and "", and becomes two lines. A failed run leaves one empty
    // string, which is dropped here as well, so the caller gets an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast(); // the last line ends with a line break too
    }
    return lines;
}

std::optional<QByteArray> MacDesktop::toolBody(const QString& path) const {
    // The leading slash has to go: joining a path with an absolute one would discard the root and
    // reach the real system's file.
    QFile file(QString::fromStdString((m_mac.root() / path.mid(1).toStdString()).string()));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray script = file.readAll();
    const auto firstLineEnd = script.indexOf('\n');
    // A script of a single line without a line break has an empty body, which differs from
    // nothing, the answer for a file that can't be opened.
    return firstLineEnd < 0 ? QByteArray() : script.mid(firstLineEnd + 1);
}

bool MacDesktop::replaceTool(const QString& path, const QByteArray& body) const {
    const auto target = m_mac.root() / path.mid(1).toStdString();
    // The new script lies in the target's own folder, so the rename stays within one file system
    // and can replace the tool in a single step.
    const auto temporary = target.parent_path() / (target.filename().string() + ".new");
    QFile file(QString::fromStdString(temporary.string()));
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body) < 0 ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                             QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                             QFile::ExeOther)) {
        return false;
    }
    // Closing writes out what is still buffered before the script takes the tool's name.
    file.close();
    std::error_code failed;
    fs::rename(temporary, target, failed);
    return !failed;
}

} // namespace quellin::testing

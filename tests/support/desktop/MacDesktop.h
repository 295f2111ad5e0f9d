#pragma once

#include "tests/support/SimulatedMac.h"
#include "tests/support/desktop/DesktopSession.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>

namespace quellin::testing {

/// The world of one end-to-end test: a desktop of its own, with its bus and display
/// running, whose programs see a copy of one of the simulated Macs (examples/macs), speak
/// one language and keep UTC.
class MacDesktop {
  public:
    /// `example` names a folder of examples/macs; `lang` is a LANG value.
    MacDesktop(const QString& example, const QString& lang);

    /// Why the desktop is not ready (no copy of the Mac, no locale, bus or display); empty
    /// when it is.
    const QString& problem() const { return m_problem; }
    DesktopSession& session() { return m_session; }
    /// Where the simulated Mac's files are.
    const std::filesystem::path& root() const { return m_mac.root(); }
    const DesktopSession& session() const { return m_session; }

    /// Starts doravik-check with `arguments` (none: the menu-bar application); stopped
    /// with the desktop. Nothing when it could not be started.
    QProcess* startProgram(const QStringList& arguments = {});
    /// Runs doravik-check with `arguments` to its end; its standard output, or nothing
    /// when it did not end with 0.
    std::optional<QByteArray> runProgram(const QStringList& arguments) const;
    /// Waits until the application has applied its first check, which it logs before it
    /// builds its menu; false when that did not come. `said` gathers what it wrote to
    /// standard error meanwhile.
    static bool waitForFirstCheck(QProcess& application, QByteArray& said);
    /// What --print-menu prints for this Mac now, line by line.
    QStringList printedMenu() const;

    /// Replaces the Mac's tool at `path` (e.g. "/usr/bin/pmset") with a shell script of
    /// `body`, in one step, so that a check running meanwhile sees one or the other.
    bool replaceTool(const QString& path, const QByteArray& body) const;
    /// The body of the Mac's shell-script tool at `path`: what follows its first line.
    std::optional<QByteArray> toolBody(const QString& path) const;

  private:
    // Declared first, so the Mac is removed after the desktop stopped its programs.
    SimulatedMac m_mac;
    DesktopSession m_session;
    QString m_problem;
};

} // namespace quellin::testing

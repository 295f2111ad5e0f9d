#pragma once

// Locales for the programs of a test desktop. A desktop set to a language runs its programs
// in that language's locale; a test machine often has none but C generated, and in the C
// locale the window system garbles every window title past ASCII.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace quellin::testing::LocaleFolder {

/// Where programs find the locale `name` (e.g. "ja_JP.UTF-8"): an empty path when the
/// system has generated it, else a folder beside the test program (the value for
/// LOCPATH) where it is built once from the system's definitions; nothing when it is
/// neither there nor buildable. `patienceMs` bounds each program run.
inline std::optional<QString> find(const QString& name, int patienceMs) {
    const auto simplified = [](QString locale) { return locale.toLower().remove(u'-'); };
    QProcess listing;
    listing.start(QStringLiteral("locale"), {QStringLiteral("-a")});
    listing.waitForFinished(patienceMs);
    for (const auto& locale :
         QString::fromUtf8(listing.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        if (simplified(locale) == simplified(name)) {
            return QString();
        }
    }
    const QDir built(QCoreApplication::applicationDirPath() + QStringLiteral("/locales"));
    const auto compiled = [&] {
        return QFile::exists(built.filePath(name + QStringLiteral("/LC_CTYPE")));
    };
    if (!compiled()) {
        // Built aside and moved in whole, as another suite may build the same at once.
        built.mkpath(QStringLiteral("."));
        QTemporaryDir aside(built.filePath(QStringLiteral("building-XXXXXX")));
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), name.section(u'.', 0, 0), QStringLiteral("-c"),
                         QStringLiteral("-f"), name.section(u'.', 1),
                         QDir(aside.path()).filePath(name)});
        localedef.waitForFinished(patienceMs);
        QDir().rename(QDir(aside.path()).filePath(name), built.filePath(name));
    }
    return compiled() ? std::optional(built.path()) : std::nullopt;
}

} // namespace quellin::testing::LocaleFolder

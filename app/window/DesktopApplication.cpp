#include "app/window/DesktopApplication.h"

#include "core/icon/BackupMark.h"
#include "core/platform/ChildReaper.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace quellin {

std::string shortTimeOfDay(Time time) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    const auto local = QDateTime::fromSecsSinceEpoch(seconds).time();
    const auto locale = QLocale::system();
    if (locale.language() == QLocale::C) {
        return local.toString(QStringLiteral("HH:mm")).toStdString();
    }
    return locale.toString(local, QLocale::ShortFormat).toStdString();
}

DesktopApplication::DesktopApplication(Clock& clock, const Settings& settings)
    : preferenceWriter(std::make_unique<FilePreferenceStore>(FilePreferenceStore::defaultPath())),
      os(live.system().osVersion()), checks([this](Lang checkLang, Time now) {
          auto taken = worker.snapshot(checkLang, now);
          // The desktop's animation setting decides only whether the backup mark beats, and
          // asking for it starts a program (gsettings): it is read when a check shows the mark.
          if (BackupMark::isOn(taken.report.results)) {
              desktop.readAnimationSetting();
          }
          // A tool's child that outlived it came to this process; once ended, it goes here.
          ChildReaper::reapOrphans();
          return taken;
      }),
      notifier(log), scripts(settings.lang),
      recovery(std::shared_ptr<const System>(makeSystem()), log),
      loginItems(settings.executablePath), guide(clock, clipboard, opener, dialogs, settings.lang),
      controller(AppPorts{checks,
                          clock,
                          statusItem,
                          dialogs,
                          notifier,
                          clipboard,
                          opener,
                          scripts,
                          recovery,
                          loginItems,
                          guide,
                          desktop,
                          log,
                          live.preferences(),
                          preferenceWriter,
                          shortTimeOfDay,
                          os,
                          settings.out,
                          settings.err,
                          settings.debug},
                 settings.lang) {}

} // namespace quellin

#pragma once

#include "tests/support/desktop/StatusNotifierWatcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QString>

namespace quellin::testing {

/// A panel's host side of the items a `StatusNotifierWatcher` registers, written down as it
/// happens: it fetches what a real panel fetches when an item changes (IconPixmap on
/// NewIcon, ToolTip on NewToolTip, the whole menu layout on LayoutUpdated), so every change
/// costs the item what a panel makes it cost, and writes one line per event to standard
/// output, stamped with CLOCK_MONOTONIC seconds (Python's time.monotonic()) and flushed:
///
///   ready      T
///   registered T SERVICE PID
///   tooltip    T SERVICE TITLE         (the fetched title, to the end of the line)
///   icon       T SERVICE BYTES IMAGES  (the fetched pixmaps)
///   layout     T SERVICE REVISION      (the fetched layout)
///   gone       T SERVICE
class StatusNotifierEventLog : public QObject {
    Q_OBJECT

  public:
    /// Follows the items `watcher` registers on `bus`; with `quietIcons` the icon lines are
    /// left out (the fetches stay).
    StatusNotifierEventLog(QDBusConnection bus, StatusNotifierWatcher& watcher, bool quietIcons);

    /// Writes the "ready" line.
    static void ready();

  private slots:
    void changed(const QDBusMessage& signal);
    void layoutUpdated(const QDBusMessage& signal);

  private:
    void registered(const QString& item);
    void unregistered(const QString& item);
    /// The registered service behind a signal's sender (a unique name).
    QString serviceOf(const QString& sender) const { return m_owners.value(sender); }
    template <typename Answered> void call(const QDBusMessage& message, Answered answered);
    void fetch(const QString& service, const QString& property);
    void fetchMenu(const QString& service);
    void getLayout(const QString& service, const QString& path);

    QDBusConnection m_bus;
    bool m_quietIcons;
    QHash<QString, QString> m_paths;  // service -> item path
    QHash<QString, QString> m_menus;  // service -> menu path
    QHash<QString, QString> m_owners; // unique name -> service
};

} // namespace quellin::testing

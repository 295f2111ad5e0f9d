#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace quellin::testing {

/// A menu a program exports over com.canonical.dbusmenu, seen as a panel sees it: its
/// layout read whole, the events a panel sends when the owner opens it and picks an item,
/// and the signals that tell a panel to read it again.
class ExportedMenu : public QObject {
    Q_OBJECT

  public:
    struct Item {
        int id = 0;
        /// "separator" for a divider, else empty (a standard item).
        QString type;
        /// The label with its mnemonic marks taken out, as a panel shows it.
        QString label;
        bool enabled = true;
        bool visible = true;
        /// For switches ("toggle-type" checkmark): whether it shows its mark.
        std::optional<bool> toggled;
        /// Whether a panel would show a keyboard shortcut beside it.
        bool hasShortcut = false;
        QList<Item> children;
    };

    ExportedMenu(QDBusConnection bus, QString service, QString path);

    /// The items of the top level, in order; nothing when the program did not answer.
    std::optional<QList<Item>> items() const;
    /// The top level as rows of text: a divider as an empty row, an item as its label
    /// trimmed of the spaces that indent it.
    static QStringList rows(const QList<Item>& items);

    /// What a panel sends as the owner opens the menu and as it closes; true when the
    /// program took it.
    bool open();
    bool close();
    /// What a panel sends when the owner picks the item `id`.
    bool click(int id);

    /// How many times the program said its layout or some items' properties changed.
    int updates() const { return m_updates; }

  private slots:
    void changed();

  private:
    bool event(int id, const QString& name);

    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
    int m_updates = 0;
};

} // namespace quellin::testing

#include "app/tray/StatusMenu.h"

#include "app/tray/MenuItemImage.h"

#include <QAction>
#include <QKeySequence>
#include <QStyleOptionMenuItem>

namespace quellin {

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// Some styles draw a section as a bare line without its title, so a heading is a disabled
// item in bold; the verdict stands out a little less.
QFont weighted(const QFont& base, QFont::Weight weight) {
    QFont font = base;
    font.setWeight(weight);
    return font;
}

// What an informational item is, kept on its action.
constexpr const char* roleProperty = "quellin.role";
constexpr int headingRole = 1;
constexpr int verdictRole = 2;

QColor blended(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(static_cast<float>(a.redF() * share + b.redF() * (1 - share)),
                            static_cast<float>(a.greenF() * share + b.greenF() * (1 - share)),
                            static_cast<float>(a.blueF() * share + b.blueF() * (1 - share)));
}

} // namespace

void StatusMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    const int role = action ? action->property(roleProperty).toInt() : 0;
    if (role == 0) {
        return;
    }
    const auto text = option->palette.color(QPalette::Active, QPalette::Text);
    const auto background = option->palette.color(QPalette::Active, QPalette::Window);
    const auto colour = role == verdictRole ? text : blended(text, background, 0.62);
    for (const auto group : {QPalette::Disabled, QPalette::Inactive, QPalette::Active}) {
        option->palette.setColor(group, QPalette::Text, colour);
        option->palette.setColor(group, QPalette::ButtonText, colour);
        option->palette.setColor(group, QPalette::WindowText, colour);
    }
}

StatusMenu::StatusMenu(QWidget* parent) : QMenu(parent) {
    setSeparatorsCollapsible(false);
    setToolTipsVisible(false);
}

void StatusMenu::show(const std::vector<MenuItem>& items, Chosen chosen) {
    m_chosen = std::move(chosen);
    clear();
    for (const auto& item : items) {
        add(item);
    }
}

QAction* StatusMenu::add(const MenuItem& item) {
    if (item.kind == MenuItem::Kind::separator) {
        return addSeparator();
    }
    // Indented items (the steps under their check) are set in by spaces, as menus have no
    // indentation of their own.
    const QString indent = item.indent > 0 ? QString(item.indent * 4, QChar(u'\u2002')) : QString();
    auto* action = addAction(indent + qt(item.title));
    action->setEnabled(item.enabled);
    switch (item.kind) {
    case MenuItem::Kind::header:
        action->setFont(weighted(font(), QFont::Bold));
        action->setEnabled(false);
        action->setProperty(roleProperty, headingRole);
        break;
    case MenuItem::Kind::text:
        if (item.emphasised) {
            action->setFont(weighted(font(), QFont::DemiBold));
            action->setProperty(roleProperty, verdictRole);
        }
        break;
    case MenuItem::Kind::command:
    case MenuItem::Kind::separator:
        break;
    }
    if (item.checked) {
        action->setCheckable(true);
        action->setChecked(*item.checked);
    }
    if (item.key) {
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(QChar(*item.key).toUpper().unicode())));
    }
    action->setIcon(MenuItemImage::icon(item.image, palette()));
    action->setIconVisibleInMenu(item.image != MenuItem::Image::none);
    if (item.action != MenuItem::Action::none) {
        connect(action, &QAction::triggered, this, [this, action, item] {
            // A switch shows what is stored, not what the click toggled: the logic may ask
            // first, and the next menu shows the outcome.
            if (item.checked) {
                action->setChecked(*item.checked);
            }
            if (m_chosen) {
                m_chosen(item);
            }
        });
    }
    return action;
}

} // namespace quellin

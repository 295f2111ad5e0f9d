#include "app/tray/StatusMenu.h"

#include "app/tray/MenuItemImage.h"

#include <QAction>
#include <QEvent>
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
    auto shown = actions();
    while (static_cast<std::size_t>(shown.size()) > items.size()) {
        QAction* last = shown.takeLast();
        removeAction(last);
        delete last;
    }
    for (std::size_t index = 0; index < items.size(); ++index) {
        const MenuItem& item = items[index];
        if (index >= static_cast<std::size_t>(shown.size())) {
            addAction(make(item, index));
            continue;
        }
        const MenuItem* before = index < m_items.size() ? &m_items[index] : nullptr;
        if (before && *before == item) {
            continue;
        }
        QAction* action = shown[static_cast<qsizetype>(index)];
        if (before && before->kind == item.kind && before->emphasised == item.emphasised &&
            before->action == MenuItem::Action::none && item.action == MenuItem::Action::none) {
            update(action, item);
        } else {
            // Another kind of line (its font and role are set only on a new action), or one
            // that can be picked: a panel may still show the menu from before, and a pick
            // there names the action's id, which must never come to mean another item.
            insertAction(action, make(item, index));
            removeAction(action);
            delete action;
        }
    }
    m_items = items;
}

void StatusMenu::changeEvent(QEvent* event) {
    QMenu::changeEvent(event);
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) &&
        !m_items.empty()) {
        m_pictures.clear();
        const auto items = std::move(m_items);
        m_items.clear();
        clear();
        show(items, m_chosen);
    }
}

QAction* StatusMenu::make(const MenuItem& item, std::size_t index) {
    auto* action = new QAction(this);
    switch (item.kind) {
    case MenuItem::Kind::separator:
        action->setSeparator(true);
        break;
    case MenuItem::Kind::header:
        action->setFont(weighted(font(), QFont::Bold));
        action->setProperty(roleProperty, headingRole);
        break;
    case MenuItem::Kind::text:
        if (item.emphasised) {
            action->setFont(weighted(font(), QFont::DemiBold));
            action->setProperty(roleProperty, verdictRole);
        }
        break;
    case MenuItem::Kind::command:
        break;
    }
    update(action, item);
    connect(action, &QAction::triggered, this, [this, action, index] { picked(action, index); });
    return action;
}

void StatusMenu::update(QAction* action, const MenuItem& item) {
    if (item.kind == MenuItem::Kind::separator) {
        return;
    }
    // Indented items (the steps under their check) are set in by spaces, as menus have no
    // indentation of their own.
    const QString indent = item.indent > 0 ? QString(item.indent * 4, QChar(u'\u2002')) : QString();
    action->setText(indent + qt(item.title));
    action->setEnabled(item.kind != MenuItem::Kind::header && item.enabled);
    action->setCheckable(item.checked.has_value());
    action->setChecked(item.checked.value_or(false));
    action->setShortcut(item.key
                            ? QKeySequence(Qt::CTRL | Qt::Key(QChar(*item.key).toUpper().unicode()))
                            : QKeySequence());
    action->setIcon(picture(item.image));
    action->setIconVisibleInMenu(item.image != MenuItem::Image::none);
}

void StatusMenu::picked(QAction* action, std::size_t index) {
    if (index >= m_items.size() || m_items[index].action == MenuItem::Action::none) {
        return;
    }
    // A copy: what the logic does with it may show a new menu.
    const MenuItem item = m_items[index];
    // A switch shows what is stored, not what the click toggled: the logic may ask first,
    // and the next menu shows the outcome.
    if (item.checked) {
        action->setChecked(*item.checked);
    }
    if (m_chosen) {
        m_chosen(item);
    }
}

const QIcon& StatusMenu::picture(MenuItem::Image image) {
    auto drawn = m_pictures.find(image);
    if (drawn == m_pictures.end()) {
        drawn = m_pictures.emplace(image, MenuItemImage::icon(image, palette())).first;
    }
    return drawn->second;
}

} // namespace quellin

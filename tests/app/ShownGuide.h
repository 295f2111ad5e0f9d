#pragma once

// The guide's column on the offscreen screen, fed by a model on fake ports.

#include "app/guide/GuideContentView.h"
#include "tests/app/fakes/GuideBench.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <algorithm>
#include <memory>

namespace quellin::testing {

/// The column on screen (offscreen), fed by a model on fake ports.
struct ShownGuide {
    explicit ShownGuide(std::optional<UnlockGuide> guide, Lang lang = Lang::en) : bench(lang) {
        if (guide) {
            bench.model.setGuide(*guide);
        }
        view = std::make_unique<GuideContentView>(bench.model);
        view->resize(612, 800);
        view->show();
    }

    template <typename T = QWidget> T* find(const QString& name) const {
        return view->findChild<T*>(name);
    }
    QString text(const QString& name) const {
        const auto* label = find<QLabel>(name);
        // As it reads: the invisible joiners that keep a Japanese tail together are left out.
        return label ? QString(label->text()).remove(QChar(0x2060)) : QString("<no %1>").arg(name);
    }
    QAbstractButton* button(const QString& name) const { return find<QAbstractButton>(name); }

    /// The column's elements in order, each by its name or the first name inside it.
    QStringList order() const {
        QStringList names;
        for (int i = 0; i < view->layout()->count(); ++i) {
            const QWidget* widget = view->layout()->itemAt(i)->widget();
            if (!widget->objectName().isEmpty()) {
                names << widget->objectName();
                continue;
            }
            const auto named = widget->findChildren<QWidget*>();
            const auto first = std::find_if(named.begin(), named.end(), [](const QWidget* w) {
                return !w->objectName().isEmpty();
            });
            names << (first != named.end() ? (*first)->objectName() : QString("?"));
        }
        return names;
    }

    GuideBench bench;
    std::unique_ptr<GuideContentView> view;
};

/// `guide` with its steps done or not, in order.
inline UnlockGuide withStepsDone(UnlockGuide guide, std::vector<bool> done) {
    for (std::size_t i = 0; i < done.size(); ++i) {
        guide.steps[i].done = done[i];
    }
    return guide;
}

} // namespace quellin::testing

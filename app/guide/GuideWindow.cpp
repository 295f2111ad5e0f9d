/*
 * Sets up the top-level window, with its title taken from the model's language once at
 * construction, and fills it edge to edge with the guide view.
 */
#include "app/guide/GuideWindow.h"

#include "app/guide/GuideModel.h"
#include "app/guide/GuideView.h"
#include "core/model/Text.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace quellin {

GuideWindow::GuideWindow(GuideModel& model, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("guideWindow");
    setWindowTitle(QString::fromStdString(Text::guideTitle(model.lang())));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GuideView(model, this));
}

void GuideWindow::closeEvent(QCloseEvent* event) {
    // Listeners run while the window is still visible; accepting the event then hides it without
    // deleting it, as delete-on-close is not set here.
    emit closing();
    event->accept();
}

} // namespace quellin
